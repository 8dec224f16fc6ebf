// Search, Go to line: its dialog, where each entry puts the cursor, what an entry that
// is not a number does, and its key, its menu entry and its history.
#include <gtest/gtest.h>

#include <string>

#include "app/editdialogs.h"
#include "editors/editors.h"
#include "framework/dialog.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "support/app/app_fixture.h"
#include "support/editors/editor_support.h"
#include "support/platform/tempdir.h"

namespace {

class GoToLine : public quilltest::AppTest {
 protected:
  // Quill with a text of lines "line 1" to "line 100", each with its line end (so the
  // text has 101 lines, the last one empty), its window in front.
  void startWithText() {
    std::string text;
    for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
    const std::string path = tmp.write("lines.txt", text);
    start<TEditorApp>(std::vector<std::string>{path});
    editor = dynamic_cast<TEditWindow*>(desktop->current)->editor;
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->limit.y, 101);
  }
  // Go to line by its key, with this entry.
  void goTo(const std::string& entry) {
    host.pushKey(kbCtrlQ);
    host.pushText("g");
    host.pushText(entry + "\r");
  }

  TempDir tmp;
  TEditor* editor = nullptr;
};

TEST_F(GoToLine, TheDialogAsGiven) {
  const auto d = createGoToLineDialog();
  EXPECT_EQ(d->getBounds(), TRect(0, 0, 30, 9));
  EXPECT_EQ(d->title, "Go to line");
  EXPECT_EQ(d->dataSize(), sizeof(TGoToLineRec));

  startWithText();
  host.pushKey(kbCtrlQ);
  host.pushKey(kbCtrlG);  // the second key of a prefix may come with Ctrl
  at([&] {
    // 30 x 9, centred on the desktop.
    // clang-format off
    const std::vector<std::string> box = {
        "╔═[■]════ Go to line ════════╗",
        "║                            ║",
        "║  Line number               ║",
        "║                       ▐↓▌  ║",
        "║                            ║",
        "║                            ║",
        "║      OK    ▄   Cancel  ▄   ║",
        "║    ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀   ║",
        "╚════════════════════════════╝",
    };
    // clang-format on
    EXPECT_EQ(block(25, 8, 30, 9), box);
  });
  host.pushKey(kbEsc);
  runApp();
}

TEST_F(GoToLine, EachEntryPutsTheCursorAtTheStartOfItsLine) {
  const struct {
    const char* entry;
    int line;   // curPos.y
    int delta;  // the first line shown
  } cases[] = {
      {"1", 0, 0},               //
      {"15", 14, 0},             // in view: nothing scrolls
      {"50", 49, 39},            // out of view: centred, as a match is
      {"101", 100, 80},          // the last line, the empty one after the last line end
      {"1000", 100, 80},         // past the end: the last line
      {"99999999999", 100, 80},  //
      {" 7 ", 6, 0},             // blanks around the number
      {"0", 0, 0},               // before the first: the first
  };
  startWithText();
  for (const auto& c : cases) {
    host.pushKey(kbCtrlPgUp);
    host.pushKey(kbRight);  // the cursor away from the start of its line
    goTo(c.entry);
    at([&] {
      SCOPED_TRACE(c.entry);
      EXPECT_EQ(editor->curPos.y, c.line);
      EXPECT_EQ(editor->curPos.x, 0);
      EXPECT_FALSE(editor->hasSelection());
      EXPECT_EQ(editor->delta.y, c.delta);
    });
  }
  goTo("50");
  at([&] {
    EXPECT_EQ(text(0, 12, 10), "║line 50  ");  // the middle of the window's 21 rows
    EXPECT_NE(row(23).find(" 50:1 "), std::string::npos) << row(23);
  });
  runApp();
}

TEST_F(GoToLine, AnEntryThatIsNotANumberSaysSoAndChangesNothing) {
  startWithText();
  host.pushKey(kbCtrlPgDn);
  for (int i = 0; i < 3; ++i) host.pushKey(kbUp);
  for (int i = 0; i < 3; ++i) host.pushKey(kbRight, kbLeftShift);  // "lin" of line 98 selected
  for (const char* entry : {"abc", "", "-5", "+5", "12a", "1 2", "3.5"}) {
    goTo(entry);
    at([&, entry] {
      SCOPED_TRACE(entry);
      EXPECT_EQ(messageBoxText(), "Not a line number. OK    ▄ ▀▀▀▀▀▀▀▀▀");
    });
    host.pushKey(kbEnter);
    at([&, entry] {
      SCOPED_TRACE(entry);
      EXPECT_EQ(editor->curPos, (TPoint{3, 97}));
      EXPECT_EQ(editor->selEnd - editor->selStart, 3);
      EXPECT_EQ(editor->delta.y, 80);
    });
  }
  runApp();
}

TEST_F(GoToLine, TheMenuEntryAndTheHistoryOfEntries) {
  startWithText();
  host.pushKey(kbAltS);
  host.pushText("g");  // Search, Go to line... by its hot letter
  host.pushText("12\r");
  at([&] { EXPECT_EQ(editor->curPos.y, 11); });
  goTo("40");
  // A cancelled entry goes nowhere and is not remembered.
  host.pushKey(kbCtrlQ);
  host.pushText("g77");
  host.pushKey(kbEsc);
  at([&] {
    EXPECT_EQ(editor->curPos.y, 39);
    ASSERT_EQ(historyCount(102), 2);
    EXPECT_EQ(historyStr(102, 0), "40");
    EXPECT_EQ(historyStr(102, 1), "12");
  });
  // The history drops down below the line and gives an earlier entry back.
  host.pushKey(kbCtrlQ);
  host.pushText("g");
  host.pushKey(kbDown);
  host.pushKey(kbDown);
  host.pushKey(kbEnter);  // "12" into the line
  host.pushKey(kbEnter);  // OK
  runApp();
  EXPECT_EQ(editor->curPos.y, 11);
  EXPECT_EQ(historyStr(102, 0), "12");
}

}  // namespace
