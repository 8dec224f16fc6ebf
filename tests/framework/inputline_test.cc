// The input line: editing keys, selection by keys and mouse, scrolling with its
// arrows, the maximum length (typed and pasted) and its data record.
#include "framework/inputline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "platform/unicode.h"
#include "support/framework/framework_fixture.h"
#include "support/framework/panel.h"

namespace {

using platform::MouseAction;
using A = std::vector<uint8_t>;

constexpr uint8_t kNormal = 0x1F, kSelected = 0x2F, kArrow = 0x1A;

struct Key {
  uint16_t code;
  uint8_t shift = 0;
};

// The keys that type a text.
std::vector<Key> typed(std::string_view s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back({platform::charKeyCode(static_cast<uint8_t>(c))});
  return keys;
}

using Keys = std::vector<Key>;

Keys operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class InputLines : public quilltest::ScreenTest {
 protected:
  // A panel at screen (10, 6) with two input lines at its row 1 (screen row 7): the
  // first one at screen columns 11 to 22 (12 cells, 10 of text), focused.
  TInputLine* place(int maxLen, int width = 12) {
    start();
    panel = new quilltest::Panel(TRect(10, 5, 60, 10));
    line = new TInputLine(TRect(1, 1, 1 + width, 2), maxLen);
    other = new TInputLine(TRect(1, 3, 21, 4), 40);
    panel->insert(line);
    panel->insert(other);
    desktop->insert(panel);
    return line;
  }
  void keys(const std::vector<Key>& ks) {
    for (const Key& k : ks) send(keyEvent(k.code, k.shift));
  }
  std::string shown() const { return text(11, 7, line->size.x); }

  quilltest::Panel* panel = nullptr;
  TInputLine* line = nullptr;
  TInputLine* other = nullptr;
};

TEST_F(InputLines, EditingKeys) {
  constexpr uint8_t S = kbLeftShift;
  // clang-format off
  struct Case {
    const char* name;
    const char* before;  // set with setText, so selected as on gaining the focus
    std::vector<Key> keys;
    const char* after;
    int cursor, selStart, selEnd;
  } cases[] = {
      {"typing replaces the fresh selection", "hello", typed("ab"), "ab", 2, 0, 0},
      {"an arrow drops the selection", "hello", Keys{{kbLeft}} + typed("X"), "hellXo", 5, 0, 0},
      {"backspace deletes the selection", "hello", {{kbBack}}, "", 0, 0, 0},
      {"del and backspace one character", "hello", {{kbHome}, {kbRight}, {kbDel}, {kbBack}}, "llo", 0, 0, 0},
      {"nothing before the start or after the end", "ab", {{kbHome}, {kbBack}, {kbEnd}, {kbDel}}, "ab", 2, 0, 0},
      {"ctrl+y clears", "hello", {{kbHome}, {kbCtrlY}}, "", 0, 0, 0},
      {"words leftwards", "ab cd  ef", {{kbEnd}, {kbCtrlLeft}, {kbCtrlLeft}}, "ab cd  ef", 3, 0, 0},
      {"words rightwards", "ab cd  ef", {{kbHome}, {kbCtrlRight}, {kbCtrlRight}}, "ab cd  ef", 7, 0, 0},
      {"the last word ends at the end", "ab cd", {{kbHome}, {kbCtrlRight}, {kbCtrlRight}}, "ab cd", 5, 0, 0},
      {"shift+left selects back from the end", "hello", {{kbEnd}, {kbLeft, S}, {kbLeft, S}}, "hello", 3, 3, 5},
      {"shift+arrows grow and shrink a selection", "hello",
       {{kbHome}, {kbRight, S}, {kbRight, S}, {kbLeft, S}}, "hello", 1, 0, 1},
      {"shift+ctrl+left selects a word, typing replaces it", "one two",
       Keys{{kbEnd}, {kbCtrlLeft, S}} + typed("six"), "one six", 7, 0, 0},
      {"shift+home then del", "hello", {{kbEnd}, {kbLeft}, {kbHome, S}, {kbDel}}, "o", 0, 0, 0},
      {"overwrite mode types over", "hello", Keys{{kbHome}, {kbIns}} + typed("HE"), "HEllo", 2, 0, 0},
      {"overwrite mode appends at the end", "hi", Keys{{kbIns}, {kbEnd}} + typed("!!"), "hi!!", 4, 0, 0},
      {"typing stops at the maximum", "", typed("0123456789ABC"), "0123456789", 10, 0, 0},
      {"overwrite still works when full", "0123456789", Keys{{kbIns}, {kbHome}} + typed("ab"), "ab23456789", 2, 0, 0},
      {"a control key is not typed", "", {{kbCtrlB}, {kbEsc}, {kbCtrlBack}}, "", 0, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place(10);
    line->setText(c.before);
    keys(c.keys);
    EXPECT_EQ(line->data, c.after);
    EXPECT_EQ(line->curPos, c.cursor);
    EXPECT_EQ(line->selStart == line->selEnd ? 0 : line->selStart, c.selStart);
    EXPECT_EQ(line->selStart == line->selEnd ? 0 : line->selEnd, c.selEnd);
  }
}

TEST_F(InputLines, TakesOnlyItsKeys) {
  place(10);
  keys({{kbEnter}, {kbEsc}, {kbF3}, {kbAltC}, {kbDown}});
  EXPECT_EQ(panel->unhandledKeys, (std::vector<uint16_t>{kbEnter, kbEsc, kbF3, kbAltC, kbDown}));
}

TEST_F(InputLines, InsToggleShowsTheCursorShape) {
  place(10);
  runApp();
  EXPECT_EQ(host.cursor().shape, platform::CursorShape::Underline);
  EXPECT_TRUE(host.cursor().visible);
  EXPECT_EQ(host.cursor().x, 11 + 1);  // empty: at the first text column
  host.pushKey(kbIns);
  runApp();
  EXPECT_EQ(host.cursor().shape, platform::CursorShape::Block);
}

TEST_F(InputLines, ScrollsWithArrowMarks) {
  place(30);
  keys(typed("abcdefghijkl"));
  // At the end: the last ten characters, ◄ for the hidden start, the cursor after the text.
  EXPECT_EQ(shown(), "◄cdefghijkl ");
  EXPECT_EQ(attrs(11, 7, 3), (A{kArrow, kNormal, kNormal}));
  runApp();
  EXPECT_EQ(host.cursor().x, 22);
  keys({{kbHome}});
  EXPECT_EQ(shown(), " abcdefghij►");
  EXPECT_EQ(attr(22, 7), kArrow);
  // Walking right scrolls one character at a time once the cursor reaches the edge.
  // clang-format off
  keys({{kbHome}, {kbRight}, {kbRight}, {kbRight}, {kbRight}, {kbRight}, {kbRight}, {kbRight}, {kbRight},
        {kbRight}, {kbRight}});
  // clang-format on
  EXPECT_EQ(line->curPos, 10);
  EXPECT_EQ(shown(), "◄bcdefghijk►");
  // Deleting at the end scrolls back so that no room is wasted.
  keys({{kbEnd}, {kbBack}, {kbBack}, {kbBack}});
  EXPECT_EQ(shown(), " abcdefghi  ");
}

TEST_F(InputLines, FocusSelectsAllAndTypingReplacesIt) {
  place(40);
  other->setText("old text");
  EXPECT_EQ(other->selEnd, 0) << "not selected while it has no focus";
  keys({{kbTab}});
  ASSERT_TRUE(other->getState(sfFocused));
  EXPECT_EQ(text(11, 9, 10), " old text ");
  EXPECT_EQ(attrs(11, 9, 10), (A{kNormal, kSelected, kSelected, kSelected, kSelected, kSelected, kSelected,
                                 kSelected, kSelected, kNormal}));
  keys(typed("new"));
  EXPECT_EQ(other->data, "new");
  // Leaving drops the selection from the screen; coming back selects all again.
  keys({{kbShiftTab}});
  EXPECT_EQ(attrs(12, 9, 3), (A{kNormal, kNormal, kNormal}));
  keys({{kbTab}});
  EXPECT_EQ(other->selEnd, 3);
}

TEST_F(InputLines, PasteKeepsToTheMaximumAndDropsLineEnds) {
  place(6);
  host.pushPaste("12\r34\t5678");
  runApp();
  EXPECT_EQ(line->data, "123456");
  EXPECT_TRUE(panel->unhandledKeys.empty()) << "a pasted Enter must not reach the dialog";
}

TEST_F(InputLines, MouseClickDragAndDoubleClick) {
  place(40, 14);  // text columns 12 to 23
  line->setText("hello world");
  host.pushClick(12 + 6, 7);  // on the "w"
  host.pushCall([&] {
    EXPECT_EQ(line->curPos, 6);
    EXPECT_EQ(line->selStart, line->selEnd);
  });
  host.pushDrag(12, 7, 12 + 5, 7);  // "hello"
  host.pushCall([&] {
    EXPECT_EQ(line->selStart, 0);
    EXPECT_EQ(line->selEnd, 5);
    EXPECT_EQ(attrs(12, 7, 6), (A{kSelected, kSelected, kSelected, kSelected, kSelected, kNormal}));
  });
  host.pushClick(12 + 8, 7, platform::mbLeftButton, kbLeftShift);  // extends from the anchor
  host.pushCall([&] {
    EXPECT_EQ(line->selStart, 0);
    EXPECT_EQ(line->selEnd, 8);
  });
  host.pushDoubleClick(12 + 2, 7);
  runApp();
  EXPECT_EQ(line->selStart, 0);
  EXPECT_EQ(line->selEnd, 11);
  EXPECT_EQ(line->curPos, 11);
}

TEST_F(InputLines, ClickOnAnUnfocusedLineFocusesAndPlacesTheCursor) {
  place(40);
  other->setText("second");
  host.pushClick(12 + 3, 9);
  runApp();
  EXPECT_TRUE(other->getState(sfFocused));
  EXPECT_EQ(other->curPos, 3);
}

TEST_F(InputLines, DragPastTheEdgeScrolls) {
  place(40);
  line->setText("abcdefghijklmnopqrst");  // 20 characters in 10 columns
  host.pushKey(kbHome);
  // From the start to beyond the right edge, then held there.
  host.pushMouse(MouseAction::Press, 12, 7);
  host.pushMouse(MouseAction::Move, 25, 7);
  host.pushWait(2000);
  host.pushMouse(MouseAction::Release, 25, 7, 0);
  runApp();
  EXPECT_EQ(line->selStart, 0);
  EXPECT_EQ(line->selEnd, 20);
  EXPECT_EQ(line->firstPos, 10);
  EXPECT_EQ(shown(), "◄klmnopqrst ");
}

TEST_F(InputLines, HeldArrowScrolls) {
  place(40);
  line->setText("abcdefghijklmnopqrst");
  host.pushKey(kbHome);
  host.pushMouse(MouseAction::Press, 22, 7);  // on ►
  host.pushCall([&] { EXPECT_EQ(line->firstPos, 1); });
  host.pushWait(3000);
  host.pushMouse(MouseAction::Release, 22, 7, 0);
  host.pushCall([&] { EXPECT_EQ(line->firstPos, 10) << "stops when the end is in view"; });
  host.pushMouse(MouseAction::Press, 11, 7);  // on ◄, one step
  host.pushMouse(MouseAction::Release, 11, 7, 0);
  runApp();
  EXPECT_EQ(line->firstPos, 9);
  EXPECT_EQ(line->curPos, 0) << "the arrows scroll without moving the cursor";
}

TEST_F(InputLines, DataRecordIsALengthByteAndMaxLenCharacters) {
  place(5);
  EXPECT_EQ(line->dataSize(), 6u);
  const unsigned char in[6] = {3, 'a', 'b', 'c', 'x', 'y'};
  line->setData(in);
  EXPECT_EQ(line->data, "abc");
  EXPECT_EQ(shown(), " abc        ");
  EXPECT_EQ(attrs(12, 7, 3), (A{kSelected, kSelected, kSelected}));
  unsigned char out[7] = {9, 9, 9, 9, 9, 9, 0xEE};
  line->getData(out);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 7),
            (std::vector<unsigned char>{3, 'a', 'b', 'c', 0, 0, 0xEE}));
  // A length byte above the maximum is cut to it.
  const unsigned char tooLong[6] = {200, '1', '2', '3', '4', '5'};
  line->setData(tooLong);
  EXPECT_EQ(line->data, "12345");
}

}  // namespace

// --- UTF-8 ---------------------------------------------------------------------------

class Utf8InputLines : public InputLines {
 protected:
  // The key events that type each character of a UTF-8 text.
  void type(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
      const platform::Utf8Char c = platform::decodeUtf8(text.substr(i));
      i += c.length;
      TEvent e = keyEvent(0);
      e.unicode = c.ch;
      if (const std::optional<uint8_t> byte = platform::unicodeToCp437(c.ch))
        e.keyCode = platform::charKeyCode(*byte);
      send(e);
    }
  }
};

TEST_F(Utf8InputLines, EditsByWholeCharacters) {
  // clang-format off
  struct Case {
    const char* name;
    const char* before;
    const char* typing;  // typed after the keys
    std::vector<Key> keys;
    const char* after;
    int cursor;
  } cases[] = {
      {"typed characters go in as UTF-8", "", "é日😀", {}, "é日😀", 9},
      {"backspace takes a whole character", "a日😀", "", {{kbEnd}, {kbBack}, {kbBack}}, "a", 1},
      {"and a letter with its mark", "xe\u0301", "", {{kbEnd}, {kbBack}}, "x", 1},
      {"del likewise", "日本", "", {{kbHome}, {kbDel}}, "本", 0},
      {"the arrows step over whole characters", "日本", "x", {{kbHome}, {kbRight}}, "日x本", 4},
      {"overwrite replaces a whole character", "日本", "é", {{kbHome}, {kbIns}}, "é本", 2},
      {"a character that would pass the maximum is not taken", "", "日日日日", {}, "日日日", 9},
      {"not even partly", "0123456789", "", {}, "0123456789", 10},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place(10);
    line->setText(c.before);
    keys(c.keys);
    type(c.typing);
    EXPECT_EQ(line->data, c.after);
    EXPECT_EQ(line->curPos, c.cursor);
  }
}

TEST_F(Utf8InputLines, ShowsCharactersInTheirCellsAndNamesThatAreNotUtf8AsTheirBytes) {
  place(40);
  line->setText("日本 e\u0301 \xFF\x82");
  EXPECT_EQ(shown(), " 日本 e\u0301 \u00A0é  ");
  // The bytes stay as they were.
  unsigned char out[41] = {};
  line->getData(out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "日本 e\u0301 \xFF\x82");
  // Scrolled, a wide character is never cut: the text starts with a whole one.
  line->setText("abc日本語日本語");
  keys({{kbEnd}});
  EXPECT_EQ(shown(), "◄本語日本語 ");  // ten cells of text: the last five wide characters
  runApp();
  EXPECT_EQ(host.cursor().x, 11 + 1 + 10);
  // A text cut to the maximum is cut between whole characters.
  place(4);
  line->setText("ab日");
  EXPECT_EQ(line->data, "ab");
}

TEST_F(Utf8InputLines, AClickOnEitherHalfOfAWideCharacterLandsBeforeIt) {
  place(40);
  line->setText("a日b");
  host.pushClick(12 + 1, 7);  // the first half of 日
  host.pushCall([&] { EXPECT_EQ(line->curPos, 1); });
  host.pushClick(12 + 2, 7);  // its second half
  host.pushCall([&] { EXPECT_EQ(line->curPos, 1); });
  host.pushClick(12 + 3, 7);  // b
  runApp();
  EXPECT_EQ(line->curPos, 4);
}

TEST_F(Utf8InputLines, APasteGoesInAsUtf8) {
  place(20);
  host.pushPaste("Übersicht 日本");
  runApp();
  EXPECT_EQ(line->data, "Übersicht 日本");
}
