// The editor over UTF-8 texts on the headless screen, by character: what a line of
// accents, wide characters, emoji, marks and tabs shows (scrolled and selected too),
// the keys that move and delete over each kind, the indicator's column, the mouse on
// either half of a wide character, and typing into either kind of text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editors/editors.h"
#include "framework/scrollbar.h"
#include "framework/window.h"
#include "platform/keycodes.h"
#include "platform/screen.h"
#include "support/editors/editor_support.h"
#include "support/framework/framework_fixture.h"

namespace {

using quilltest::invariantsHold;
using quilltest::loadMarked;
using quilltest::loadText;
using quilltest::markedText;
using quilltest::textOf;

// One of each kind of character, by its bytes.
constexpr std::string_view eMark = "e\xCC\x81";  // e and a combining acute: one character
constexpr std::string_view flag = "🇫🇷";          // two regional indicators: one wide character

struct Key {
  uint16_t code;
  uint8_t shift = 0;
};

struct KeyCase {
  const char* name;
  std::string before;
  std::vector<Key> keys;
  std::string after;
};

class Utf8Editor : public quilltest::EditorScreenTest {
 protected:
  // A window of w x 12 at the desktop's top left with its indicator, and an editor in
  // its interior: editor cell (x, y) is screen cell (x + 1, y + 2).
  void open(std::string_view text, int w = 40) {
    start();
    auto* win = new TWindow(TRect(0, 0, w, 12), "Edit", 1);
    auto* hbar = new TScrollBar(TRect(18, 11, w - 2, 12));
    auto* vbar = new TScrollBar(TRect(w - 1, 1, w, 11));
    ind = new TIndicator(TRect(2, 11, 16, 12));
    for (TView* v : {static_cast<TView*>(hbar), static_cast<TView*>(vbar), static_cast<TView*>(ind)}) {
      v->hide();
      win->insert(v);
    }
    TRect r = win->getExtent();
    r.grow(-1, -1);
    editor = new TEditor(r, hbar, vbar, ind, 8192);
    win->insert(editor);
    loadText(*editor, text);
    desktop->insert(win);
  }
  // Editor row y as UTF-8 without its trailing blanks, a '+' for each second half of a
  // wide character, so that every cell shows where it stands.
  std::string shown(int y) const {
    std::string out;
    for (int x = 1; x <= editor->size.x; ++x)
      out += platform::isWideTail(host.screen().at(x, y + 2)) ? std::string("+") : text(x, y + 2, 1);
    return quilltest::trimmed(out);
  }
  void keys(const std::vector<Key>& ks) {
    for (const Key& k : ks) host.pushKey(k.code, k.shift);
  }
  static constexpr uint8_t normal = 0x1E;
  static constexpr uint8_t selected = 0x71;

  TIndicator* ind = nullptr;
  TEditor* editor = nullptr;

  // Each case: its text (| the cursor, [ ] the selection) in a UTF-8 text, given the
  // keys, becomes what the case says, with the editor's invariants holding.
  template <size_t N>
  void runKeyCases(const KeyCase (&cases)[N]) {
    for (const KeyCase& c : cases) {
      open("");
      loadMarked(*editor, c.before);
      EXPECT_TRUE(editor->isUtf8()) << c.name;
      keys(c.keys);
      runApp();
      EXPECT_EQ(markedText(*editor), c.after) << c.name;
      EXPECT_TRUE(invariantsHold(*editor)) << c.name;
    }
  }
};

TEST_F(Utf8Editor, ALineShowsEachCharacterInItsCells) {
  struct Case {
    const char* name;
    std::string line;
    std::string row;
  };
  const Case cases[] = {
      {"accents", "naïve café — “quotes”", "naïve café — “quotes”"},
      {"CJK in two cells each", "日本語 text", "日+本+語+ text"},
      {"emoji", "a😀b", "a😀+b"},
      {"a flag is one wide character", std::string(flag) + "!", std::string(flag) + "+!"},
      {"marks on their base", std::string(eMark) + "t" + std::string(eMark) + "!",
       std::string(eMark) + "t" + std::string(eMark) + "!"},
      {"a tab after a wide character", "日\tx", "日+      x"},
      {"a tab after a mark", std::string(eMark) + "\tx", std::string(eMark) + "       x"},
      {"an emoji sequence joined by ZWJ is one wide character", "👨‍👩‍👧!",
       "👨‍👩‍👧+!"},
      {"a mark that starts the line shows on a blank",
       "\xCC\x81"
       "b",
       " \xCC\x81"
       "b"},
      {"a mark after a tab is a character of its own",
       "\t\xCC\x81"
       "b",
       "         \xCC\x81"
       "b"},
      {"a C1 control shows as the replacement character",
       "a\xC2\x85"
       "b",
       "a\uFFFD"
       "b"},
      {"a tab after an emoji at a tab stop's edge", "abcdef😀\tx", "abcdef😀+        x"},
  };
  for (const Case& c : cases) {
    open(c.line);
    ASSERT_TRUE(editor->isUtf8()) << c.name;
    EXPECT_EQ(shown(0), c.row) << c.name;
  }
}

TEST_F(Utf8Editor, AWideCharacterCutByAnEdgeShowsAsABlank) {
  open("a日本語z\r\n" + std::string(37, 'x') + "日y");  // the view is 38 cells wide
  // Scrolled by one, 日 starts the view whole; by two, its second half is at the
  // left edge and shows blank, the rest in their cells.
  editor->scrollTo(1, 0);
  EXPECT_EQ(shown(0), "日+本+語+z");
  editor->scrollTo(2, 0);
  EXPECT_EQ(shown(0), " 本+語+z");
  EXPECT_FALSE(platform::isWideTail(host.screen().at(1, 2)));
  EXPECT_EQ(attr(1, 2), normal);
  // Unscrolled, the second line's 日 has only the last cell: a blank there.
  editor->scrollTo(0, 0);
  EXPECT_EQ(text(1, 3, 38), std::string(38, 'x').replace(37, 1, " "));
  EXPECT_FALSE(platform::isWideTail(host.screen().at(38, 3)));
  // Scrolled so that it shows whole again.
  editor->scrollTo(2, 0);
  EXPECT_EQ(shown(1), std::string(35, 'x') + "日+y");
}

TEST_F(Utf8Editor, TheSelectionColoursBothHalvesOfAWideCharacter) {
  open("a日b😀c");
  const uint8_t N = normal, S = selected;
  editor->setSelect(1, 4, false);  // 日
  EXPECT_EQ(attrs(1, 2, 7), (std::vector<uint8_t>{N, S, S, N, N, N, N}));
  editor->setSelect(4, 9, false);  // b😀
  EXPECT_EQ(attrs(1, 2, 7), (std::vector<uint8_t>{N, N, N, S, S, S, N}));
  EXPECT_EQ(shown(0), "a日+b😀+c");
  // Scrolled so that the selected 日 is cut: its blank half keeps the selection's colour.
  editor->setSelect(1, 4, false);
  editor->scrollTo(2, 0);
  EXPECT_EQ(shown(0), " b😀+c");
  EXPECT_EQ(attrs(1, 2, 2), (std::vector<uint8_t>{S, N}));
}

TEST_F(Utf8Editor, KeysMoveAndDeleteByWholeCharacters) {
  const uint8_t S = kbLeftShift;
  const std::string m(eMark), f(flag);
  const KeyCase cases[] = {
      {"Right over é", "|éx", {{kbRight}}, "é|x"},
      {"Right over a letter and its mark", "|" + m + "x", {{kbRight}}, m + "|x"},
      {"Right over 日", "|日x", {{kbRight}}, "日|x"},
      {"Right over 😀", "|😀x", {{kbRight}}, "😀|x"},
      {"Right over a flag", "|" + f + "x", {{kbRight}}, f + "|x"},
      {"Left over é", "xé|", {{kbLeft}}, "x|é"},
      {"Left over a letter and its mark", "x" + m + "|", {{kbLeft}}, "x|" + m},
      {"Left over 日", "x日|", {{kbLeft}}, "x|日"},
      {"Left over 😀", "x😀|", {{kbLeft}}, "x|😀"},
      {"Left over a flag", "x" + f + "|", {{kbLeft}}, "x|" + f},
      {"Right over an emoji sequence", "|👨‍👩‍👧x", {{kbRight}}, "👨‍👩‍👧|x"},
      {"Shift+Down selects to the same display column",
       "abc|def\r\n日本語",
       {{kbDown, S}},
       "abc[def\r\n日]|本語"},
      {"Shift+Right selects a whole character", "|日x", {{kbRight, S}}, "[日]|x"},
      {"Home", "x\r\n日本|語", {{kbHome}}, "x\r\n|日本語"},
      {"End", "日|本語\r\nx", {{kbEnd}}, "日本語|\r\nx"},
      {"Ctrl+Right over accented words", "|café naïve", {{kbCtrlRight}}, "café |naïve"},
      {"Ctrl+Right over CJK words", "|日本 語", {{kbCtrlRight}}, "日本 |語"},
      {"Ctrl+Right over Greek", "|Σοφία, λόγος", {{kbCtrlRight}}, "Σοφία, |λόγος"},
      {"Ctrl+Right: a mark stays with its word",
       "|" + m + "t" + m + " x",
       {{kbCtrlRight}},
       m + "t" + m + " |x"},
      {"Ctrl+Left over accented words", "café naïve|", {{kbCtrlLeft}}, "café |naïve"},
      {"Ctrl+Left over Cyrillic", "привет мир|", {{kbCtrlLeft}, {kbCtrlLeft}}, "|привет мир"},
      {"Down keeps the display column", "abcd|ef\r\n日本語", {{kbDown}}, "abcdef\r\n日本|語"},
      {"Down into a wide character lands before it", "abc|def\r\n日本語", {{kbDown}}, "abcdef\r\n日|本語"},
      {"Up from after two wide characters", "abcdef\r\n日本|語", {{kbUp}}, "abcd|ef\r\n日本語"},
      {"Up: a mark takes no column", "x" + m + m + "y\r\nab|cd", {{kbUp}}, "x" + m + "|" + m + "y\r\nabcd"},
      {"Down past a tab after a wide character", "日\t|x\r\n123456789", {{kbDown}}, "日\tx\r\n12345678|9"},
      {"Backspace after é", "xé|y", {{kbBack}}, "x|y"},
      {"Backspace after a letter and its mark", "x" + m + "|y", {{kbBack}}, "x|y"},
      {"Backspace after 日", "x日|y", {{kbBack}}, "x|y"},
      {"Backspace after 😀", "x😀|y", {{kbBack}}, "x|y"},
      {"Backspace after a flag", "x" + f + "|y", {{kbBack}}, "x|y"},
      {"Delete before é", "x|éy", {{kbDel}}, "x|y"},
      {"Delete before a letter and its mark", "x|" + m + "y", {{kbDel}}, "x|y"},
      {"Delete before 日", "x|日y", {{kbDel}}, "x|y"},
      {"Delete before 😀", "x|😀y", {{kbDel}}, "x|y"},
      {"Delete before a flag", "x|" + f + "y", {{kbDel}}, "x|y"},
      {"Backspace that brings a mark to a letter steps past both",
       "a\r\n|" + m.substr(1) + "b",
       {{kbBack}},
       "a\xCC\x81|b"},
      {"Delete before a mark's base takes the mark", "|" + m, {{kbDel}}, "|"},
      {"Ctrl+T: accented letters are word characters", "na|ïve x", {{kbCtrlT}}, "na|x"},
      {"Ctrl+T in CJK", "日|本 語", {{kbCtrlT}}, "日|語"},
      {"Ctrl+T over an emoji, which is no word character", "a|😀😀 b", {{kbCtrlT}}, "a|b"},
      {"Ctrl+Y deletes a line of wide characters", "one\r\n日|本😀\r\nsix", {{kbCtrlY}}, "one\r\n|six"},
      {"Ctrl+Q Y deletes to the line end", "日|本😀" + m + "\r\nx", {{kbCtrlQ}, {'y'}}, "日|\r\nx"},
      {"Ctrl+Q H deletes back to the line start", "x\r\n日本|😀", {{kbCtrlQ}, {'h'}}, "x\r\n|😀"},
  };
  runKeyCases(cases);
}

TEST_F(Utf8Editor, TypingOverwritingMarkingAndIndentingByWholeCharacters) {
  const uint8_t S = kbLeftShift;
  const std::string m(eMark);
  const KeyCase cases[] = {
      {"overwrite replaces a whole wide character", "|日x", {{kbIns}, {'a'}}, "a|x"},
      {"overwrite replaces a letter with its mark", "|" + m + "x", {{kbIns}, {'a'}}, "a|x"},
      {"overwrite replaces an emoji", "a|😀b", {{kbIns}, {'c'}}, "ac|b"},
      {"Ctrl+K B marks whole characters", "a|日😀b", {{kbCtrlK}, {'b'}, {kbRight}, {kbRight}}, "a[日😀]|b"},
      {"Shift+End and Delete", "a|日" + m + "\r\nx", {{kbEnd, S}, {kbDel}}, "a|\r\nx"},
      {"Shift+Ctrl+Left selects a word of Greek", "α βγδ|", {{kbCtrlLeft, S}}, "α |[βγδ]"},
      {"auto-indent copies the blanks before a wide character",
       "\t 日本|",
       {{kbCtrlO}, {kbEnter}, {'x'}},
       "\t 日本\r\n\t x|"},
  };
  runKeyCases(cases);

  // A mark typed after its letter joins it: the cursor goes after the whole, and one
  // Backspace takes the whole.
  open("e");
  editor->setCurPtr(1, 0);
  host.pushEvent(platform::InputEvent::key(0, 0, U'\u0301'));
  runApp();
  EXPECT_EQ(markedText(*editor), m + "|");
  EXPECT_EQ(editor->curPos.x, 1);
  host.pushKey(kbBack);
  runApp();
  EXPECT_EQ(markedText(*editor), "|");
}

TEST_F(Utf8Editor, TheCursorStandsAtTheDisplayColumnOfALongLine) {
  std::string line;
  for (int i = 0; i < 30; ++i) line += i % 2 ? "日" : "é";  // 45 cells
  open(line + "\r\nx");
  host.pushKey(kbEnd);
  runApp();
  EXPECT_EQ(editor->curPos.x, 45);
  EXPECT_EQ(editor->delta.x, 45 - 38 + 1);
  EXPECT_EQ(host.cursor().x, 1 + 45 - editor->delta.x);
  // Column 8 of the line is the second half of a 日: it shows blank at the left edge.
  EXPECT_EQ(shown(0).substr(0, std::string_view(" é日+").size()), " é日+");
  host.pushKey(kbHome);
  runApp();
  EXPECT_EQ(editor->delta.x, 0);
  EXPECT_EQ(host.cursor().x, 1);
  host.pushKey(kbRight);
  host.pushKey(kbRight);
  runApp();
  EXPECT_EQ(host.cursor().x, 1 + 3);
}

// Stepping back over a character finds where it begins however far back that is: a
// letter under a pile of marks, the flags of a long run of regional indicators (which
// pair from the run's start).
TEST_F(Utf8Editor, LongCharactersAreSteppedOverWhole) {
  std::string marks;
  for (int i = 0; i < 200; ++i) marks += "\xCC\x81";
  std::string flags;
  for (int i = 0; i < 40; ++i) flags += std::string(flag);
  const std::string lone = "🇫";
  const KeyCase cases[] = {
      {"Backspace after a letter with 200 marks", "x" + ("a" + marks) + "|", {{kbBack}}, "x|"},
      {"Left over it", "x" + ("a" + marks) + "|", {{kbLeft}}, "x|a" + marks},
      {"Left over a lone indicator after 40 flags",
       "😀" + flags + lone + "|",
       {{kbLeft}},
       "😀" + flags + "|" + lone},
      {"Backspace after it", "😀" + flags + lone + "|", {{kbBack}}, "😀" + flags + "|"},
      {"Left over the last of 40 flags",
       "😀" + flags + "|",
       {{kbLeft}},
       "😀" + flags.substr(0, flags.size() - 8) + "|" + std::string(flag)},
  };
  runKeyCases(cases);
}

TEST_F(Utf8Editor, TheIndicatorShowsTheDisplayColumn) {
  struct Case {
    std::string marked;
    int column;  // 1-based, in display cells
  };
  const std::string m(eMark);
  const Case cases[] = {
      {"é|", 2},        {"日本|", 5}, {"a日b|", 5},   {"😀|", 3},          {std::string(flag) + "|", 3},
      {m + m + "|", 3}, {"日\t|", 9}, {m + "\t|", 9}, {"日本語\tx|", 10},
  };
  for (const Case& c : cases) {
    open("");
    loadMarked(*editor, c.marked);
    host.pushKey(kbEnd);  // the cursor is at the end already: the indicator is drawn
    runApp();
    EXPECT_EQ(editor->curPos.x + 1, c.column) << c.marked;
    const std::string want = " 1:" + std::to_string(c.column) + " ";
    EXPECT_NE(text(2, 12, 14).find(want), std::string::npos) << c.marked << ": " << text(2, 12, 14);
  }
}

TEST_F(Utf8Editor, AClickOnEitherHalfOfAWideCharacterLandsBeforeIt) {
  open("a日b😀c\r\nsecond");
  struct Case {
    int x;
    TextPos pos;
  };
  // a 0, 日 1-2, b 3, 😀 4-5, c 6
  const Case clicks[] = {{0, 0}, {1, 1}, {2, 1}, {3, 4}, {4, 5}, {5, 5}, {6, 9}, {7, 10}};
  for (const Case& c : clicks) {
    host.pushClick(1 + c.x, 2);
    runApp();
    EXPECT_EQ(editor->curPtr, c.pos) << "column " << c.x;
    EXPECT_FALSE(editor->hasSelection()) << "column " << c.x;
  }
  // A drag to the second half of 😀 ends before it; one from the second half of 日
  // starts before it.
  host.pushDrag(1 + 0, 2, 1 + 5, 2);
  runApp();
  EXPECT_EQ(markedText(*editor), "[a日b]|😀c\r\nsecond");
  host.pushDrag(1 + 2, 2, 1 + 6, 2);
  runApp();
  EXPECT_EQ(markedText(*editor), "a[日b😀]|c\r\nsecond");
  // Backwards, from the second half of 😀 to the second half of 日.
  host.pushDrag(1 + 5, 2, 1 + 2, 2);
  runApp();
  EXPECT_EQ(markedText(*editor), "a|[日b]😀c\r\nsecond");
  EXPECT_TRUE(invariantsHold(*editor));
}

TEST_F(Utf8Editor, TypedCharactersGoInAsTheTextsOwnBytes) {
  // UTF-8: each character as its UTF-8, the cursor after it, the screen showing it.
  open("");
  host.pushText("é日😀");
  runApp();
  EXPECT_EQ(textOf(*editor), "é日😀");
  EXPECT_EQ(editor->curPtr, editor->bufLen);
  EXPECT_EQ(shown(0), "é日+😀+");
  EXPECT_EQ(editor->curPos.x, 5);

  // Code page 437: é is 0x82 there; 日 has no form, so it is refused with the bell
  // and the box, and the text is as it was.
  open("\xB0\xB1");
  ASSERT_FALSE(editor->isUtf8());
  quilltest::DialogRecorder boxes;
  const int bells = host.bellCount;
  host.pushText("aé");
  runApp();
  EXPECT_EQ(textOf(*editor), "a\x82\xB0\xB1");
  EXPECT_EQ(host.bellCount, bells);
  EXPECT_EQ(boxes.count(edNotInCodePage), 0);
  EXPECT_EQ(shown(0), "aé░▒");
  host.pushText("日");
  runApp();
  EXPECT_EQ(textOf(*editor), "a\x82\xB0\xB1");
  EXPECT_EQ(editor->curPtr, 2u);
  EXPECT_EQ(host.bellCount, bells + 1);
  EXPECT_EQ(boxes.count(edNotInCodePage), 1);
  // In overwrite mode a refused character leaves the one under the cursor alone.
  host.pushKey(kbIns);
  host.pushText("😀");
  runApp();
  EXPECT_EQ(textOf(*editor), "a\x82\xB0\xB1");
  EXPECT_FALSE(editor->hasSelection());
  EXPECT_EQ(boxes.count(edNotInCodePage), 2);
  host.pushText("ñ");  // 0xA4 in code page 437, over ░
  runApp();
  EXPECT_EQ(textOf(*editor), "a\x82\xA4\xB1");
}

// The PC's glyphs of the control bytes (☺ is 0x01, § 0x15, ↓ 0x19) are characters to
// type like any other, never the Ctrl keys of those bytes (Ctrl+A, Ctrl+U, Ctrl+Y).
TEST_F(Utf8Editor, GlyphsOfControlBytesAreTypedNotRunAsKeys) {
  const std::string glyphs = "☺§¶↓•◄←⌂";
  open("ab");
  editor->setCurPtr(1, 0);
  host.pushText(glyphs);
  runApp();
  EXPECT_EQ(textOf(*editor), "a" + glyphs + "b");
  EXPECT_EQ(editor->keyState, 0);
  // In a code page 437 text each goes in as its byte.
  open("\xB0");
  host.pushText(glyphs);
  runApp();
  EXPECT_EQ(textOf(*editor), "\x01\x15\x14\x19\x07\x11\x1B\x7F\xB0");
  EXPECT_EQ(host.bellCount, 0);
}

TEST_F(Utf8Editor, ACodePage437TextStaysOneByteACharacter) {
  // The bytes of a UTF-8 é in a text that is not UTF-8 are two characters there.
  open("\xC3\xA9\xFF");
  ASSERT_FALSE(editor->isUtf8());
  EXPECT_EQ(shown(0), "├⌐\u00A0");  // 0xFF is the PC's no-break space
  keys({{kbRight}, {kbBack}});
  runApp();
  EXPECT_EQ(markedText(*editor), "|\xA9\xFF");
  keys({{kbEnd}});
  runApp();
  EXPECT_EQ(editor->curPos.x, 2);
}

// --- Search and replace by character.

struct SearchCase {
  const char* name;
  std::string text;
  std::string find;
  uint16_t opts;
  std::string found;  // the text marked with the match, or "" when there is none
};

TEST_F(Utf8Editor, SearchMatchesWholeCharactersAndFoldsEveryScript) {
  const std::string m(eMark);
  const uint16_t C = efCaseSensitive, W = efWholeWordsOnly;
  const SearchCase cases[] = {
      {"É finds é", "x éclair Éclair", "Éclair", 0, "x [éclair]| Éclair"},
      {"é finds É", "x Éclair éclair", "éclair", 0, "x [Éclair]| éclair"},
      {"Ä finds ä", "ärger ÄRGER", "ÄRGER", 0, "[ärger]| ÄRGER"},
      {"case sensitive keeps them apart", "x éclair Éclair", "Éclair", C, "x éclair [Éclair]|"},
      {"σ finds Σ", "ΟΔΟΣ", "σ", 0, "ΟΔΟ[Σ]|"},
      {"Σ finds ς, the final sigma", "λόγος", "Σ", 0, "λόγο[ς]|"},
      {"ς finds σ", "s σ", "ς", 0, "s [σ]|"},
      {"a whole Greek word in another case", "Σίσυφος ΣΊΣΥΦΟΣ", "ΣΊΣΥΦΟΣ", 0, "[Σίσυφος]| ΣΊΣΥΦΟΣ"},
      {"Cyrillic", "x Привет", "пРИВЕТ", 0, "x [Привет]|"},
      {"the Kelvin sign folds to k", "ok \u212A", "K", C, ""},
      {"k finds the Kelvin sign", "\u212A", "k", 0, "[\u212A]|"},
      {"a letter beyond ASCII after ASCII ones", "CAFÉ", "café", 0, "[CAFÉ]|"},
      {"e is not the start of e with a mark", m + "x", "e", 0, ""},
      {"nor is it, case sensitive", m + "x", "e", C, ""},
      {"e with its mark finds itself", "a" + m, m, 0, "a[" + m + "]|"},
      {"a mark alone never matches inside a character", m, "\xCC\x81", 0, ""},
      {"the start of a flag is no match", std::string(flag), "🇫", C, ""},
      {"CJK", "日本語の本", "本", 0, "日[本]|語の本"},
      {"whole words: CJK letters are word characters", "日本語 日本", "日本", W, "日本語 [日本]|"},
      {"whole words: an accented letter joins its word", "naïve na", "na", W, "naïve [na]|"},
      {"whole words: and ends it", "naïve ve", "ve", W, "naïve [ve]|"},
      {"whole words: a letter with its mark is a word character", m + "t t", "t", W, m + "t [t]|"},
      {"whole words: an emoji is not a word character", "😀word😀", "word", W, "😀[word]|😀"},
      {"whole words, folded, in Greek", "ΣΟΦΊΑ σοφία", "σοφία", W, "[ΣΟΦΊΑ]| σοφία"},
  };
  for (const SearchCase& c : cases) {
    open(c.text);
    const bool found = editor->search(c.find, c.opts);
    EXPECT_EQ(found, !c.found.empty()) << c.name;
    if (found) {
      EXPECT_EQ(markedText(*editor), c.found) << c.name;
    } else {
      EXPECT_EQ(editor->curPtr, 0u) << c.name;
    }
    EXPECT_TRUE(invariantsHold(*editor)) << c.name;
  }
}

TEST_F(Utf8Editor, SearchInACodePage437TextLooksForItsBytes) {
  // "été café" in code page 437 (é is 0x82), which is not UTF-8.
  const SearchCase cases[] = {
      {"é finds 0x82", "\x82t\x82 caf\x82", "caf\xC3\xA9", 0, "\x82t\x82 [caf\x82]|"},
      {"ASCII folds", "\x82t\x82 CAF\x82", "caf\xC3\xA9", 0, "\x82t\x82 [CAF\x82]|"},
      {"a box-drawing character", "ab\xC9\xCD\xBB", "═", 0, "ab\xC9[\xCD]|\xBB"},
      {"日 has no form there: never found", "\x82t\x82 ?", "日", 0, ""},
      {"nor its bytes read as glyphs", "\xE6\x97\xA5\xFF", "日", efCaseSensitive, ""},
  };
  for (const SearchCase& c : cases) {
    open(c.text);
    ASSERT_FALSE(editor->isUtf8()) << c.name;
    const bool found = editor->search(c.find, c.opts);
    EXPECT_EQ(found, !c.found.empty()) << c.name;
    if (found) {
      EXPECT_EQ(markedText(*editor), c.found) << c.name;
    }
  }
}

TEST_F(Utf8Editor, ReplaceAllAcrossScriptsAndIntoACodePage437Text) {
  quilltest::DialogRecorder boxes;
  open("ΟΔΟΣ οδός σ");
  findStr.assign("ς");
  replaceStr.assign("s");
  editorFlags = efDoReplace | efReplaceAll;
  editor->doSearchReplace();
  EXPECT_EQ(textOf(*editor), "ΟΔΟs οδόs s");

  // A replacement grows and shrinks the characters: 日 for ä, ä for 日.
  open("häuser HÄUSER");
  findStr.assign("Ä");
  replaceStr.assign("日");
  editor->doSearchReplace();
  EXPECT_EQ(textOf(*editor), "h日user H日USER");
  EXPECT_TRUE(invariantsHold(*editor));

  // Into code page 437 a replacement goes as its bytes; one with no form there is
  // refused with the bell and the box, and the text stays as it was.
  open("caf\x82 caf\x82");
  findStr.assign("café");
  replaceStr.assign("thé");
  editor->doSearchReplace();
  EXPECT_EQ(textOf(*editor), "th\x82 th\x82");
  const int bells = host.bellCount;
  findStr.assign("thé");
  replaceStr.assign("茶");
  editor->setCurPtr(0, 0);
  editor->doSearchReplace();
  EXPECT_EQ(textOf(*editor), "th\x82 th\x82");
  EXPECT_EQ(host.bellCount, bells + 1);
  EXPECT_EQ(boxes.count(edNotInCodePage), 1);
}

// --- The clipboard between the two kinds of text.

TEST_F(Utf8Editor, TheClipboardKeepsEachCharactersMeaningBothWays) {
  quilltest::DialogRecorder boxes;
  TEditor clip(TRect(0, 0, 10, 2), nullptr, nullptr, nullptr, 1000);
  clip.canUndo = false;
  clipboard = &clip;
  TEditor utf8(TRect(0, 0, 10, 2), nullptr, nullptr, nullptr, 1000);
  loadText(utf8, "x");
  open("\xB0\x82\x9C\t\xE3\r\n");  // ░é£, a tab, π and a line break, in code page 437
  ASSERT_FALSE(editor->isUtf8());

  // From code page 437 into UTF-8: each byte as its character, ASCII as it is.
  editor->setSelect(0, editor->bufLen, false);
  ASSERT_TRUE(editor->clipCopy());
  EXPECT_EQ(textOf(clip), "░é£\tπ\r\n");
  EXPECT_EQ(host.clipboardTexts.back(), "░é£\tπ\n");
  utf8.setCurPtr(1, 0);
  utf8.clipPaste();
  EXPECT_EQ(textOf(utf8), "x░é£\tπ\r\n");

  // From UTF-8 into code page 437: what has a form there as its byte (e with a mark
  // composes to é first); the rest left out, with the bell and the box, once.
  loadText(utf8, "é" + std::string(eMark) + "日Σ😀");
  utf8.setSelect(0, utf8.bufLen, false);
  ASSERT_TRUE(utf8.clipCopy());
  EXPECT_EQ(host.clipboardTexts.back(), "é" + std::string(eMark) + "日Σ😀");
  const int bells = host.bellCount;
  editor->setSelect(0, editor->bufLen, false);
  editor->clipPaste();
  EXPECT_EQ(textOf(*editor), "\x82\x82\xE4");
  EXPECT_EQ(host.bellCount, bells + 1);
  ASSERT_EQ(boxes.count(edNotInCodePage), 1);

  // Nothing with a form there: the selection stays, and the text.
  loadText(utf8, "日本");
  utf8.setSelect(0, utf8.bufLen, false);
  ASSERT_TRUE(utf8.clipCopy());
  editor->setSelect(1, 2, false);
  editor->clipPaste();
  EXPECT_EQ(textOf(*editor), "\x82\x82\xE4");
  EXPECT_EQ(editor->selStart, 1u);
  EXPECT_EQ(editor->selEnd, 2u);
  EXPECT_EQ(boxes.count(edNotInCodePage), 2);
}

TEST_F(Utf8Editor, APasteIntoACodePage437TextTellsOfWhatItLeftOutOnce) {
  quilltest::DialogRecorder boxes;
  open("\xB0");
  ASSERT_FALSE(editor->isUtf8());
  host.pushPaste("né 日本 ü\r😀");
  runApp();
  EXPECT_EQ(textOf(*editor), "n\x82  \x81\r\n\xB0");
  EXPECT_EQ(host.bellCount, 1);
  ASSERT_EQ(boxes.count(edNotInCodePage), 1);
  // A paste into a UTF-8 text goes in as it is.
  open("");
  host.pushPaste("né 日本\r😀" + std::string(eMark));
  runApp();
  EXPECT_EQ(textOf(*editor), "né 日本\r\n😀" + std::string(eMark));
  EXPECT_EQ(boxes.count(edNotInCodePage), 1);
}

TEST_F(Utf8Editor, AMarkComposesWithTheLetterBeforeItInACodePage437Text) {
  // Decomposed text (a letter, then its mark) is what many programs copy: pasted or
  // typed into a code page 437 text, the pair becomes the one character it composes
  // to, as the clipboard's conversion makes it.
  quilltest::DialogRecorder boxes;
  open("\xB0");
  host.pushPaste("caf" + std::string(eMark) + " a\xCC\x88");  // café ä
  runApp();
  EXPECT_EQ(textOf(*editor), "caf\x82 \x84\xB0");
  EXPECT_EQ(host.bellCount, 0);
  EXPECT_EQ(boxes.count(edNotInCodePage), 0);
  host.pushText("E\xCC\x81");  // É, typed as its letter and a combining key
  runApp();
  EXPECT_EQ(textOf(*editor), "caf\x82 \x84\x90\xB0");
  EXPECT_EQ(editor->curPtr, 7u);
  EXPECT_TRUE(invariantsHold(*editor));
  // The letters a mark replaced were the run's own: undo takes the run back whole.
  editor->undo();
  EXPECT_EQ(textOf(*editor), "\xB0");
  editor->setCurPtr(0, 0);
  // A pair with no composed form there is refused as any character is: x stays.
  host.pushPaste("x\xCC\x81");
  runApp();
  EXPECT_EQ(textOf(*editor), "x\xB0");
  EXPECT_EQ(host.bellCount, 1);
  EXPECT_EQ(boxes.count(edNotInCodePage), 1);
}

}  // namespace
