// The editor on the headless screen, in a window with two scroll bars and an
// indicator: drawing with tabs and selections, scrolling, what a keystroke redraws,
// the key maps, the mouse, the wheel, pasted text and the enabled commands.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "framework/scrollbar.h"
#include "framework/window.h"
#include "platform/keycodes.h"
#include "support/editors/editor_support.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::MouseAction;
using quilltest::invariantsHold;
using quilltest::loadMarked;
using quilltest::loadText;
using quilltest::markedText;
using quilltest::textOf;

// Records the events convertEvent hands on, to see the commands that keys become.
class RecordingEditor : public TEditor {
 public:
  using TEditor::TEditor;
  void convertEvent(TEvent& event) override {
    TEditor::convertEvent(event);
    if (event.what == evCommand) commands.push_back(event.command);
  }
  std::vector<uint16_t> commands;
};

struct Key {
  uint16_t code;
  uint8_t shift = 0;
};

class EditorScreen : public quilltest::EditorScreenTest {
 protected:
  // A window of w x h at the desktop's top left (screen row 1), its frame holding the
  // scroll bars and the indicator where an edit window puts them, and an editor in
  // its interior: editor cell (x, y) is screen cell (x + 1, y + 2).
  void open(std::string_view text, int w = 40, int h = 12, uint16_t bufSize = 8192) {
    start();
    win = new TWindow(TRect(0, 0, w, h), "Edit", 1);
    hbar = new TScrollBar(TRect(18, h - 1, w - 2, h));
    vbar = new TScrollBar(TRect(w - 1, 1, w, h - 1));
    ind = new TIndicator(TRect(2, h - 1, 16, h));
    for (TView* v : {static_cast<TView*>(hbar), static_cast<TView*>(vbar), static_cast<TView*>(ind)}) {
      v->hide();
      win->insert(v);
    }
    TRect r = win->getExtent();
    r.grow(-1, -1);
    editor = new RecordingEditor(r, hbar, vbar, ind, bufSize);
    win->insert(editor);
    loadText(*editor, text);
    desktop->insert(win);
  }
  std::string editorRow(int y) const { return text(1, y + 2, editor->size.x); }
  // The editor's colours in a blue window: yellow on blue, and blue on gray selected.
  static constexpr uint8_t normal = 0x1E;
  static constexpr uint8_t selected = 0x71;
  void keys(std::initializer_list<Key> ks) {
    for (const Key& k : ks) host.pushKey(k.code, k.shift);
  }
  // Fills the editor's area of the screen with a marker, to see what is rewritten.
  void markEditorArea() {
    for (int y = 0; y < editor->size.y; ++y)
      for (int x = 0; x < editor->size.x; ++x) host.screen().at(x + 1, y + 2) = platform::makeCell('#', 0x07);
  }
  bool rowMarked(int y) const { return editorRow(y) == std::string(editor->size.x, '#'); }

  TWindow* win = nullptr;
  TScrollBar* hbar = nullptr;
  TScrollBar* vbar = nullptr;
  TIndicator* ind = nullptr;
  RecordingEditor* editor = nullptr;
};

TEST_F(EditorScreen, DrawsTabsControlCharactersAndBlankRowsBelowTheText) {
  open("abc\tX\r\na\nb\x01\r\n\tlast");
  EXPECT_EQ(editorRow(0).substr(0, 10), "abc     X ");
  EXPECT_EQ(host.charAt(1 + 1, 3), 0x0A);  // a lone LF is a character of its line
  EXPECT_EQ(host.charAt(1 + 3, 3), 0x01);
  EXPECT_EQ(editorRow(2).substr(0, 13), "        last ");
  for (int y = 3; y < editor->size.y; ++y) EXPECT_EQ(editorRow(y), std::string(editor->size.x, ' ')) << y;
  EXPECT_EQ(attrs(1, 2, 10), std::vector<uint8_t>(10, normal));
}

TEST_F(EditorScreen, SelectionColoursFollowTheLineBreaksItCovers) {
  // line 0 "zero", line 1 "one two", line 2 "three", line 3 "four five", line 4 "x"
  open("zero\r\none two\r\nthree\r\nfour five\r\nx");
  const int w = editor->size.x;
  const uint8_t N = normal, S = selected;
  editor->setSelect(10, 26, false);  // from "two" to the blank in "four five"
  auto row = [&](int y) { return attrs(1, y + 2, w); };
  std::vector<uint8_t> line1(w, S);
  for (int x = 0; x < 4; ++x) line1[x] = N;
  std::vector<uint8_t> line3(w, N);
  for (int x = 0; x < 4; ++x) line3[x] = S;
  EXPECT_EQ(row(0), std::vector<uint8_t>(w, N));
  EXPECT_EQ(row(1), line1);
  EXPECT_EQ(row(2), std::vector<uint8_t>(w, S));
  EXPECT_EQ(row(3), line3);

  // Ending at a CR leaves the rest of the row normal; taking the CR paints it.
  editor->setSelect(6, 13, false);
  std::vector<uint8_t> toCR(w, N);
  for (int x = 0; x < 7; ++x) toCR[x] = S;
  EXPECT_EQ(row(1), toCR);
  editor->setSelect(6, 15, false);
  EXPECT_EQ(row(1), std::vector<uint8_t>(w, S));
  EXPECT_EQ(row(2), std::vector<uint8_t>(w, N));

  // A tab takes the colour of its run.
  editor->setCurPtr(0, 0);
  loadText(*editor, "ab\tc");
  editor->setSelect(2, 3, true);
  EXPECT_EQ(attrs(1, 2, 9), (std::vector<uint8_t>{N, N, S, S, S, S, S, S, N}));
  EXPECT_EQ(editorRow(0).substr(0, 9), "ab      c");
}

// A line laid out into cells, against a model that takes the text a character at a
// time: random texts of tabs, CRs, LFs and long runs, the gap and the selection
// anywhere, every width up to the widest view, from line starts and from inside lines;
// and the line drawn in the view scrolled sideways, which lays out only what it shows.
TEST_F(EditorScreen, ALineIsLaidOutAsTheTextSaysWhereverTheGapAndTheSelectionAre) {
  open("");
  std::mt19937 rng(3);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  const uint16_t colors = editor->getColor(0x0201);
  ASSERT_EQ(colors, selected << 8 | normal);
  std::vector<platform::Cell> cells(maxViewWidth), expected(maxViewWidth);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int i = pick(300); i > 0; --i) text += pick(4) ? "abc d\t\r\n\x01\xB0"[pick(10)] : 'w';
    if (pick(3) == 0) text += std::string(static_cast<size_t>(pick(250)), 'x');
    const auto size = static_cast<uint16_t>(text.size());
    loadText(*editor, text);
    const auto a = static_cast<uint16_t>(pick(size + 1)), b = static_cast<uint16_t>(pick(size + 1));
    editor->setSelect(std::min(a, b), std::max(a, b), pick(2) == 0);
    const auto from = static_cast<uint16_t>(pick(size + 1));
    const uint16_t linePtr = pick(2) ? editor->lineStart(from) : from;
    // The model, as wide as the widest view.
    int column = 0;
    auto put = [&](char c, uint8_t attr) {
      expected[static_cast<size_t>(column++)] = platform::makeCell(static_cast<uint8_t>(c), attr);
    };
    bool ended = false;
    for (size_t p = linePtr; p < text.size() && column < maxViewWidth && !ended; ++p) {
      const uint8_t attr = p >= editor->selStart && p < editor->selEnd ? selected : normal;
      if (text[p] == '\r') {
        while (column < maxViewWidth) put(' ', attr);
        ended = true;
      } else if (text[p] == '\t') {
        do put(' ', attr);
        while ((column & 7) != 0 && column < maxViewWidth);
      } else {
        put(text[p], attr);
      }
    }
    while (column < maxViewWidth) put(' ', normal);
    const std::string where = "round " + std::to_string(round) + ", line from " + std::to_string(linePtr) +
                              ", gap at " + std::to_string(editor->curPtr);
    const int width = 1 + pick(maxViewWidth);
    editor->formatLine(cells.data(), linePtr, width, colors);
    ASSERT_TRUE(std::equal(cells.begin(), cells.begin() + width, expected.begin()))
        << where << ", width " << width;
    editor->delta.x = pick(maxViewWidth - editor->size.x + 1);
    editor->drawLines(0, 1, linePtr);
    for (int x = 0; x < editor->size.x; ++x)
      ASSERT_EQ(host.screen().at(x + 1, 2), expected[static_cast<size_t>(editor->delta.x + x)])
          << where << ", scrolled by " << editor->delta.x << ", column " << x;
  }
}

TEST_F(EditorScreen, AShortTextCannotBeScrolledAndItsBarHasNoRange) {
  open("one\r\ntwo\r\nthree", 40, 12);
  ASSERT_EQ(editor->size.y, 10);
  editor->scrollTo(0, 5);
  EXPECT_EQ(editor->delta.y, 0);
  EXPECT_EQ(vbar->maxVal, 0);
  EXPECT_EQ(hbar->maxVal, maxLineLength - editor->size.x);
  EXPECT_EQ(vbar->pgStep, editor->size.y - 1);
  EXPECT_EQ(hbar->pgStep, editor->size.x / 2);
  EXPECT_EQ(editorRow(2).substr(0, 6), "three ");
  EXPECT_EQ(editorRow(3), std::string(editor->size.x, ' '));
}

TEST_F(EditorScreen, ColumnsPastTheLastScrollableOneStayHidden) {
  open(std::string(300, 'q') + "\r\nend", 80, 12);
  editor->setCurPtr(290, 0);
  editor->trackCursor(false);
  EXPECT_EQ(editor->delta.x, maxLineLength - editor->size.x);
  EXPECT_EQ(hbar->value, editor->delta.x);
  runApp();
  EXPECT_FALSE(host.cursor().visible);
  EXPECT_EQ(editorRow(0), std::string(editor->size.x, 'q'));
}

TEST_F(EditorScreen, TheScrollBarMovesTheViewAndTheNextMoveBringsTheCursorBack) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  open(text);
  vbar->setValue(20);
  EXPECT_EQ(editor->delta.y, 20);
  EXPECT_EQ(editor->curPos.y, 0);
  EXPECT_EQ(editorRow(0).substr(0, 8), "line 20 ");
  keys({{kbRight}});
  runApp();
  EXPECT_EQ(editor->curPtr, 1);
  EXPECT_EQ(editor->delta.y, 0);  // centred on line 0: the top of the text
  // A cursor line scrolled out of view comes back to the middle row.
  editor->setCurPtr(editor->lineMove(0, 25), 0);
  vbar->setValue(0);
  keys({{kbRight}});
  runApp();
  EXPECT_EQ(editor->curPos.y, 25);
  EXPECT_EQ(editor->delta.y, 25 - editor->size.y / 2);
  // One still in view scrolls no more than needed.
  keys({{kbCtrlPgDn}});
  runApp();
  EXPECT_EQ(editor->curPos.y, 50);
  EXPECT_EQ(editor->delta.y, 50 - editor->size.y + 1);
}

TEST_F(EditorScreen, TypingRewritesOneRowAndEnterTheWholeView) {
  open("first\r\nsecond\r\nthird");
  editor->setCurPtr(10, 0);  // inside "second"
  runApp();
  markEditorArea();
  keys({{'x'}});
  runApp();
  EXPECT_EQ(editorRow(1).substr(0, 8), "secxond ");
  for (int y : {0, 2, 3, 9}) EXPECT_TRUE(rowMarked(y)) << y;

  // So does deleting within the line, forwards and backwards.
  markEditorArea();
  keys({{kbBack}, {kbDel}});
  runApp();
  EXPECT_EQ(editorRow(1).substr(0, 6), "secnd ");
  for (int y : {0, 2, 3, 9}) EXPECT_TRUE(rowMarked(y)) << y;

  markEditorArea();
  keys({{kbEnter}});
  runApp();
  for (int y = 0; y < editor->size.y; ++y) EXPECT_FALSE(rowMarked(y)) << y;
  EXPECT_EQ(editorRow(1).substr(0, 4), "sec ");
  EXPECT_EQ(editorRow(2).substr(0, 3), "nd ");
}

TEST_F(EditorScreen, LockedUpdatesWaitForTheOutermostUnlock) {
  open("abc\r\ndef");
  markEditorArea();
  editor->lock();
  editor->lock();
  for (int i = 0; i < 10; ++i) editor->insertText("x", 1, false);
  editor->setCurPtr(17, 0);  // "de|f"
  editor->unlock();
  EXPECT_TRUE(rowMarked(0));
  EXPECT_EQ(ind->location, (TPoint{0, 0}));
  editor->unlock();
  EXPECT_EQ(editorRow(0).substr(0, 14), "xxxxxxxxxxabc ");
  EXPECT_EQ(ind->location, (TPoint{2, 1}));
  EXPECT_EQ(editor->updateFlags, 0);

  // An unlock too many changes nothing: later updates still show at once.
  editor->unlock();
  EXPECT_EQ(editor->lockCount, 0);
  editor->insertText("y", 1, false);
  EXPECT_EQ(editorRow(1).substr(0, 5), "deyf ");
}

TEST_F(EditorScreen, AnEditorBuiltLockedShowsWhenItIsExposed) {
  open("");
  auto* other = new TEditor(TRect(1, 1, 20, 5), nullptr, nullptr, nullptr, 100);
  other->lock();
  loadText(*other, "later");
  EXPECT_EQ(other->lockCount, 1);
  auto* w = new TWindow(TRect(30, 5, 60, 15), "Second", 2);
  w->insert(other);
  desktop->insert(w);
  EXPECT_EQ(other->lockCount, 0);
  EXPECT_EQ(text(31, 7, 6), "later ");
}

TEST_F(EditorScreen, TheIndicatorShowsLineAndColumnWithTheColonOnCellSeven) {
  open("");
  const int y = 12;  // the window's bottom line
  EXPECT_EQ(text(2, y, 14), "═════ 1:1 ════");
  EXPECT_EQ(host.charAt(2 + 7, y), ':');
  EXPECT_EQ(host.attrAt(2, y), 0x1F);  // white on blue, as the frame

  ind->setValue({9, 999}, true);
  EXPECT_EQ(text(2, y, 14), "☼═ 1000:10 ═══");
  EXPECT_EQ(host.charAt(2 + 7, y), ':');

  ind->setState(sfDragging, true);
  EXPECT_EQ(text(2, y, 14), "☼─ 1000:10 ───");
  EXPECT_EQ(host.attrAt(3, y), 0x1A);  // light green on blue, as the icons of a dragged frame
  ind->setState(sfDragging, false);
  EXPECT_EQ(text(2, y, 14), "☼═ 1000:10 ═══");
  EXPECT_EQ(host.attrAt(3, y), 0x1F);
}

TEST_F(EditorScreen, TheIndicatorFollowsTheCursorAndTheModifiedMark) {
  open("ab\r\ncd");
  keys({{kbDown}, {kbEnd}});
  runApp();
  EXPECT_EQ(text(2, 12, 14), "═════ 2:3 ════");
  keys({{'!'}});
  runApp();
  EXPECT_EQ(text(2, 12, 14), "☼════ 2:4 ════");
}

TEST_F(EditorScreen, CompanionsAndCommandsFollowTheActiveEditor) {
  open("some text");
  EXPECT_TRUE(hbar->getState(sfVisible) && vbar->getState(sfVisible) && ind->getState(sfVisible));
  TEditor clip(TRect(0, 0, 10, 2), nullptr, nullptr, nullptr, 100);
  clip.canUndo = false;
  clipboard = &clip;

  editor->setSelect(0, 4, false);
  for (uint16_t c : {cmCut, cmCopy, cmClear, cmFind, cmReplace, cmSearchAgain, cmGoToLine})
    EXPECT_TRUE(TView::commandEnabled(c)) << c;
  EXPECT_FALSE(TView::commandEnabled(cmPaste));
  EXPECT_FALSE(TView::commandEnabled(cmUndo));
  keys({{kbCtrlIns}, {'Z'}});
  runApp();
  EXPECT_TRUE(TView::commandEnabled(cmPaste));
  EXPECT_TRUE(TView::commandEnabled(cmUndo));
  EXPECT_FALSE(TView::commandEnabled(cmCopy));

  // Another window takes the focus: every editing command goes off, and the companions
  // of the passive editor hide.
  desktop->insert(new TWindow(TRect(30, 5, 60, 15), "Other", 2));
  for (uint16_t c : {cmCut, cmCopy, cmPaste, cmUndo, cmClear, cmFind, cmReplace, cmSearchAgain, cmGoToLine})
    EXPECT_FALSE(TView::commandEnabled(c)) << c;
  EXPECT_FALSE(hbar->getState(sfVisible) || vbar->getState(sfVisible) || ind->getState(sfVisible));
}

TEST_F(EditorScreen, AfterEveryStepTheScreenIsWhatAFullRedrawShows) {
  // Random keys, scroll bar moves, direct calls and resizes over a text of tabs, lone
  // LFs and lines longer than the view; after each, redrawing the whole editor changes
  // no cell, and the bars, the indicator and the commands follow the editor.
  std::string start;
  for (int i = 0; i < 40; ++i)
    start += std::string(i % 7, '\t') + "row " + std::to_string(i) + std::string(i % 5 == 0 ? 120 : 0, 'w') +
             (i % 9 == 3 ? "\n" : "") + "\r\n";
  open(start, 50, 14, 4000);
  TEditor clip(TRect(0, 0, 10, 2), nullptr, nullptr, nullptr, 2000);
  clip.canUndo = false;
  clipboard = &clip;
  std::mt19937 rng(6);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  auto screen = [this] {
    std::vector<platform::Cell> cells;
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 80; ++x) cells.push_back(host.screen().at(x, y));
    return cells;
  };
  const uint16_t keyCodes[] = {'a',        ' ',        kbTab,   kbEnter,    kbBack,     kbDel,     kbLeft,
                               kbRight,    kbUp,       kbDown,  kbPgUp,     kbPgDn,     kbHome,    kbEnd,
                               kbCtrlPgUp, kbCtrlPgDn, kbCtrlY, kbCtrlT,    kbCtrlU,    kbCtrlIns, kbShiftIns,
                               kbShiftDel, kbCtrlDel,  kbIns,   kbCtrlLeft, kbCtrlRight};
  constexpr int nKeys = sizeof keyCodes / sizeof keyCodes[0];
  for (int step = 0; step < 4000; ++step) {
    const int r = pick(nKeys + 16);
    if (r < nKeys) {
      send(keyEvent(keyCodes[r], pick(4) == 0 ? kbLeftShift : 0));
    } else if (r < nKeys + 2) {
      send(keyEvent(kbCtrlQ));
      send(keyEvent("YHSDRC"[pick(6)]));
    } else if (r < nKeys + 4) {
      send(keyEvent(kbCtrlK));
      send(keyEvent("BHKYC"[pick(5)]));
    } else if (r < nKeys + 6) {
      vbar->setValue(pick(60));
    } else if (r < nKeys + 7) {
      hbar->setValue(pick(200));
    } else if (r < nKeys + 8) {
      win->growTo(20 + pick(50), 5 + pick(15));
    } else {
      std::string s;
      for (int i = pick(40); i > 0; --i) s += "abcdefgh \t\r\n\r"[pick(13)];
      editor->insertText(s.data(), static_cast<uint16_t>(s.size()), pick(2));
    }
    SCOPED_TRACE("step " + std::to_string(step));
    const std::vector<platform::Cell> shown = screen();
    editor->drawView();
    ASSERT_TRUE(screen() == shown);
    ASSERT_TRUE(invariantsHold(*editor));
    ASSERT_EQ(editor->updateFlags, 0);
    ASSERT_EQ(ind->location, editor->curPos);
    ASSERT_EQ(ind->modified, editor->modified);
    ASSERT_EQ(vbar->value, editor->delta.y);
    ASSERT_EQ(vbar->maxVal, std::max(0, editor->limit.y - editor->size.y));
    ASSERT_EQ(hbar->value, editor->delta.x);
    ASSERT_EQ(TView::commandEnabled(cmUndo), editor->delCount + editor->insCount > 0);
    ASSERT_EQ(TView::commandEnabled(cmCut), editor->hasSelection());
    ASSERT_EQ(TView::commandEnabled(cmPaste), clip.hasSelection());
  }
}

// The texts are marked: '|' is the cursor, [ and ] the ends of the selection.
struct KeyCase {
  const char* name;
  const char* before;
  std::vector<Key> keys;
  const char* after;
};

TEST_F(EditorScreen, KeysAndTheirPrefixes) {
  const uint8_t S = kbLeftShift;
  const KeyCase cases[] = {
      {"Ctrl+K B starts marking", "a|bcd", {{kbCtrlK}, {'B'}, {kbRight}, {kbRight}}, "a[bc]|d"},
      {"Ctrl+K b", "a|bcd", {{kbCtrlK}, {'b'}, {kbRight}}, "a[b]|cd"},
      {"Ctrl+K Ctrl+B", "a|bcd", {{kbCtrlK}, {kbCtrlB}, {kbRight}}, "a[b]|cd"},
      {"Ctrl+K X inserts X", "a|b", {{kbCtrlK}, {'X', S}}, "aX|b"},
      {"Ctrl+K x inserts x", "a|b", {{kbCtrlK}, {'x'}}, "ax|b"},
      {"Ctrl+K then an unknown control key passes", "a|b", {{kbCtrlK}, {kbCtrlX}, {kbLeft}}, "|ab"},
      {"Ctrl+Q Left does nothing, then Left moves", "ab|c", {{kbCtrlQ}, {kbLeft}, {kbLeft}}, "a|bc"},
      {"Ctrl+Q c goes to the text's end", "a|b\r\ncd", {{kbCtrlQ}, {'c'}}, "ab\r\ncd|"},
      {"Ctrl+Q s", "ab\r\nc|d", {{kbCtrlQ}, {'s'}}, "ab\r\n|cd"},
      {"Ctrl+Q Ctrl+D", "ab\r\n|cd", {{kbCtrlQ}, {kbCtrlD}}, "ab\r\ncd|"},
      {"Enter and Backspace", "a|b", {{kbEnter}, {kbBack}, {kbBack}}, "|b"},
      {"Tab inserts a tab", "a|b", {{kbTab}}, "a\t|b"},
      {"Esc and Ctrl+Enter pass", "a|b", {{kbEsc}, {kbCtrlEnter}}, "a|b"},
      {"Ctrl+Backspace is a character", "a|b", {{kbCtrlBack}}, "a\x7F|b"},
      {"Shift+Left selects", "ab|c", {{kbLeft, S}}, "a|[b]c"},
      {"Shift+Home selects to the line start", "xy\r\nab|c", {{kbHome, S}}, "xy\r\n|[ab]c"},
      {"Shift with grey plus and minus types nothing", "a|b", {{kbGrayPlus, S}, {kbGrayMinus, S}}, "a|b"},
      {"Ctrl+Y deletes the line and its break", "one\r\nt|wo\r\nsix", {{kbCtrlY}}, "one\r\n|six"},
      {"Ctrl+Y on the last line", "one\r\nt|wo", {{kbCtrlY}}, "one\r\n|"},
      {"Ctrl+T deletes to the next word", "o|ne two", {{kbCtrlT}}, "o|two"},
      {"Ctrl+Q Y keeps the CR", "o|ne\r\ntwo", {{kbCtrlQ}, {'Y'}}, "o|\r\ntwo"},
      {"Ctrl+Q H deletes back to the line start", "one\r\ntw|o", {{kbCtrlQ}, {'h'}}, "one\r\n|o"},
      {"Backspace deletes the selection", "abc|d", {{kbLeft, S}, {kbLeft, S}, {kbBack}}, "a|d"},
      {"Del deletes the selection", "a|bcd", {{kbRight, S}, {kbRight, S}, {kbDel}}, "a|d"},
      {"Ctrl+T drops the selection", "ab| cd", {{kbLeft, S}, {kbCtrlT}}, "a|cd"},
      {"overwrite replaces a letter", "a|bc", {{kbIns}, {'X', S}}, "aX|c"},
      {"overwrite inserts before the CR", "ab|\r\nc", {{kbIns}, {'X', S}, {'Y', S}}, "abXY|\r\nc"},
      {"overwrite replaces only a selection", "a|bcd", {{kbIns}, {kbRight, S}, {'X', S}}, "aX|cd"},
      {"Ctrl+U after typing", "a|b", {{'x'}, {'y'}, {kbCtrlU}}, "a|b"},
      {"Ctrl+U after a move does nothing", "a|b", {{'x'}, {kbRight}, {kbCtrlU}}, "axb|"},
      {"Ctrl+K Y cuts into nothing without a clipboard", "|ab", {{kbRight, S}, {kbCtrlK}, {'Y'}}, "[a]|b"},
  };
  for (const KeyCase& c : cases) {
    open("");
    loadMarked(*editor, c.before);
    for (const Key& k : c.keys) host.pushKey(k.code, k.shift);
    runApp();
    EXPECT_EQ(markedText(*editor), c.after) << c.name;
    EXPECT_EQ(editor->keyState, 0) << c.name;
    EXPECT_TRUE(invariantsHold(*editor)) << c.name;
  }
}

TEST_F(EditorScreen, AnOverwriteThatDoesNotFitLeavesNothingSelected) {
  open("abcdefgh", 40, 12, 8);
  editor->setCurPtr(3, 0);
  // The hook stands in for the message box, whose closing redraws the editor under it.
  static TEditor* underBox;
  underBox = editor;
  const TEditorDialog saved = editorDialog;
  editorDialog = [](int, void*) -> uint16_t {
    underBox->drawView();
    return cmOK;
  };
  keys({{kbIns}, {'X', kbLeftShift}});
  runApp();
  editorDialog = saved;
  EXPECT_EQ(textOf(*editor), "abcdefgh");
  EXPECT_FALSE(editor->hasSelection());
  EXPECT_EQ(attrs(1, 2, 8), std::vector<uint8_t>(8, normal));
  keys({{kbBack}});
  runApp();
  EXPECT_EQ(textOf(*editor), "abdefgh");
}

TEST_F(EditorScreen, KeysTheEditorDoesNotKnowReachItsOwners) {
  open("ab");
  for (uint16_t code : {kbEsc, kbCtrlEnter, kbF3, kbAltX, kbShiftTab, kbCtrlW}) {
    TEvent e = keyEvent(code);
    editor->handleEvent(e);
    EXPECT_EQ(e.what, evKeyDown) << code;
    EXPECT_EQ(e.keyCode, code);
  }
  for (uint16_t command : {cmSave, cmSaveAs, cmUpdateTitle, cmQuit}) {
    TEvent e = commandEvent(command);
    editor->handleEvent(e);
    EXPECT_EQ(e.what, evCommand) << command;
  }
}

TEST_F(EditorScreen, APrefixSurvivesAClickAndStillTakesTheNextKey) {
  open("abc\r\ndef");
  keys({{kbCtrlQ}});
  host.pushClick(1 + 2, 2 + 1);
  keys({{'F', kbLeftShift}, {kbCtrlK}, {kbCtrlL}});
  runApp();
  EXPECT_EQ(editor->curPtr, 7);  // the click placed the cursor
  EXPECT_EQ(editor->commands, (std::vector<uint16_t>{cmFind}));
  EXPECT_EQ(textOf(*editor), "abc\r\ndef");  // Ctrl+K Ctrl+L is no command and no text
}

TEST_F(EditorScreen, PageDownMovesAPageAndScrollsOnlyWhatIsNeeded) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "row" + std::to_string(i) + "\r\n";
  open(text, 40, 22);
  ASSERT_EQ(editor->size.y, 20);
  editor->setCurPtr(editor->lineMove(0, 3), 0);
  keys({{kbPgDn}});
  runApp();
  EXPECT_EQ(editor->curPos.y, 22);
  EXPECT_EQ(editor->delta.y, 3);
  EXPECT_EQ(editor->curPos.y - editor->delta.y, editor->size.y - 1);
}

TEST_F(EditorScreen, AClickPlacesTheCursorAndADragSelects) {
  open("first line\r\nsecond line\r\n\tthird");
  host.pushClick(1 + 3, 2 + 1);  // "second", column 3
  runApp();
  EXPECT_EQ(editor->curPtr, 15);
  EXPECT_FALSE(editor->hasSelection());

  host.pushClick(1 + 30, 2 + 0);  // right of the first line: its end
  runApp();
  EXPECT_EQ(editor->curPtr, 10);
  host.pushClick(1 + 4, 2 + 2);  // inside the tab's expansion: the tab
  runApp();
  EXPECT_EQ(editor->curPtr, 25);
  host.pushClick(1 + 4, 2 + 8);  // below the text: its end
  runApp();
  EXPECT_EQ(editor->curPtr, editor->bufLen);

  host.pushDrag(1 + 2, 2 + 0, 1 + 4, 2 + 1);
  runApp();
  EXPECT_EQ(editor->selStart, 2);
  EXPECT_EQ(editor->selEnd, 16);
  EXPECT_EQ(editor->curPtr, 16);

  host.pushClick(1 + 8, 2 + 0, platform::mbLeftButton, kbLeftShift);  // Shift extends
  runApp();
  EXPECT_EQ(editor->selStart, 2);
  EXPECT_EQ(editor->selEnd, 8);
  EXPECT_EQ(editor->curPtr, 8);
}

TEST_F(EditorScreen, ADoubleClickSelectsALineAndADragAfterItWholeLines) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "line" + std::to_string(i) + "\r\n";
  open(text);
  auto lineAt = [](int n) { return static_cast<uint16_t>(7 * n); };
  host.pushDoubleClick(1 + 2, 2 + 5);
  runApp();
  EXPECT_EQ(editor->selStart, lineAt(5));
  EXPECT_EQ(editor->selEnd, lineAt(6));

  host.pushMouse(MouseAction::Press, 1 + 2, 2 + 5);
  host.pushMouse(MouseAction::Release, 1 + 2, 2 + 5, 0);
  host.pushMouse(MouseAction::Press, 1 + 2, 2 + 5);
  host.pushMouse(MouseAction::Move, 1 + 3, 2 + 6);
  host.pushMouse(MouseAction::Move, 1 + 1, 2 + 7);
  host.pushMouse(MouseAction::Release, 1 + 1, 2 + 7, 0);
  host.pushWait(1000);
  runApp();
  EXPECT_EQ(editor->selStart, lineAt(5));
  EXPECT_EQ(editor->selEnd, lineAt(8));
}

TEST_F(EditorScreen, DraggingBelowTheViewScrollsALinePerRepeat) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "l" + std::to_string(i) + "\r\n";
  open(text);
  std::vector<int> seen;
  host.pushMouse(MouseAction::Press, 1 + 1, 2 + 2);
  host.pushMouse(MouseAction::Move, 1 + 1, 2 + editor->size.y + 3);
  host.pushWait(500);  // the first repeat comes after repeatDelay
  for (int i = 0; i < 4; ++i) {
    host.pushCall([&] { seen.push_back(editor->delta.y); });
    host.pushWait(55);
  }
  host.pushCall([&] { seen.push_back(editor->delta.y); });
  host.pushMouse(MouseAction::Release, 1 + 1, 2 + editor->size.y + 3, 0);
  runApp();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_GT(seen[0], 0);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1) << i;
  // The selection runs from the press to the line on the bottom row.
  EXPECT_EQ(editor->selStart, editor->lineMove(0, 2) + 1);
  EXPECT_EQ(editor->curPos.y, editor->delta.y + editor->size.y - 1);
  EXPECT_EQ(editor->curPtr, editor->selEnd);

  // Dragging above the top scrolls back up.
  const int top = editor->delta.y;
  host.pushMouse(MouseAction::Press, 1 + 1, 2 + 2);
  host.pushMouse(MouseAction::Move, 1 + 1, 0);
  host.pushWait(500 + 3 * 55);
  host.pushMouse(MouseAction::Release, 1 + 1, 0, 0);
  runApp();
  EXPECT_LT(editor->delta.y, top);
  EXPECT_EQ(editor->curPos.y, editor->delta.y);
}

TEST_F(EditorScreen, DraggingPastTheSidesScrollsAColumnPerRepeat) {
  open(std::string(200, 'h') + "\r\nnext");
  const int right = 1 + editor->size.x;  // the first screen column right of the view
  host.pushMouse(MouseAction::Press, 1 + 10, 2);
  host.pushMouse(MouseAction::Move, right, 2);
  host.pushWait(500 + 3 * 55);
  host.pushMouse(MouseAction::Release, right, 2, 0);
  runApp();
  const int scrolled = editor->delta.x;
  EXPECT_GE(scrolled, 3);
  EXPECT_EQ(editor->selStart, 10);
  EXPECT_EQ(editor->curPos.x, scrolled + editor->size.x - 1);  // under the last column

  host.pushMouse(MouseAction::Press, 1 + 10, 2);
  host.pushMouse(MouseAction::Move, 0, 2);  // the first column left of the view
  host.pushWait(500 + 55);
  host.pushMouse(MouseAction::Release, 0, 2, 0);
  runApp();
  EXPECT_LT(editor->delta.x, scrolled);
  EXPECT_EQ(editor->curPos.x, editor->delta.x);
  EXPECT_EQ(editor->selEnd, scrolled + 10);
}

TEST_F(EditorScreen, TheWheelScrollsTheViewAndLeavesTheCursor) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "w" + std::to_string(i) + "\r\n";
  open(text);
  host.pushMouse(MouseAction::WheelDown, 5, 5, 0);
  host.pushMouse(MouseAction::WheelDown, 5, 5, 0);
  runApp();
  EXPECT_EQ(editor->delta.y, 6);
  EXPECT_EQ(vbar->value, 6);
  EXPECT_EQ(editor->curPtr, 0);
  EXPECT_EQ(editorRow(0).substr(0, 3), "w6 ");
  host.pushMouse(MouseAction::WheelUp, 5, 5, 0);
  runApp();
  EXPECT_EQ(editor->delta.y, 3);
}

TEST_F(EditorScreen, PastedTextLandsAsItWas) {
  // No indentation, nothing typed over, and a waiting prefix does not take the first
  // pasted letter.
  open("    indented");
  editor->autoIndent = true;
  editor->overwrite = true;
  editor->setCurPtr(4, 0);
  keys({{kbCtrlK}});
  host.pushPaste("bob\rx\t");
  runApp();
  EXPECT_EQ(textOf(*editor), "    bob\r\nx\tindented");
  EXPECT_FALSE(editor->selecting);
  EXPECT_EQ(editor->keyState, 0);

  // Typed, Enter indents.
  editor->setCurPtr(4, 0);
  keys({{kbEnter}});
  runApp();
  EXPECT_EQ(textOf(*editor), "    \r\n    bob\r\nx\tindented");
}

TEST_F(EditorScreen, ResizingTheWindowKeepsTheScrollWithinTheText) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "r" + std::to_string(i) + "\r\n";
  open(text);
  editor->scrollTo(0, 21);
  EXPECT_EQ(editor->delta.y, 21);
  win->growTo(40, 20);
  EXPECT_EQ(editor->size.y, 18);
  EXPECT_EQ(editor->delta.y, editor->limit.y - editor->size.y);
  EXPECT_EQ(editorRow(0).substr(0, 4), "r13 ");
}

}  // namespace
