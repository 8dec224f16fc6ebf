// Undo and redo in the application: the Edit menu's entries and their keys, enabled
// only when there is something to undo or redo; a save between edits and undos; a
// replace-all taken back by one Ctrl+U; the clipboard window, which keeps no history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/editors.h"
#include "support/app/app_fixture.h"
#include "support/editors/editor_support.h"
#include "support/platform/tempdir.h"

namespace {

using quilltest::textOf;

class AppUndo : public quilltest::AppTest {
 protected:
  TFileEditor* startWith(const std::string& text) {
    path = tmp.write("t.txt", text);
    start<TEditorApp>(std::vector<std::string>{path});
    return dynamic_cast<TEditWindow*>(desktop->current)->editor;
  }
  // Whether Undo and Redo are enabled, as the menu shows them.
  void expectCommands(bool undo, bool redo, const char* when) {
    at([=] {
      EXPECT_EQ(TView::commandEnabled(cmUndo), undo) << when;
      EXPECT_EQ(TView::commandEnabled(cmRedo), redo) << when;
    });
  }
  void type(std::string_view s) { host.pushText(std::string(s)); }

  TempDir tmp;
  std::string path;
};

TEST_F(AppUndo, UndoAndRedoAreEnabledOnlyWithSomethingToTakeBackOrBringForward) {
  startWith("one\n");
  expectCommands(false, false, "a file just opened");
  type("ab");
  expectCommands(true, false, "after typing");
  host.pushKey(kbDown);
  expectCommands(true, false, "after a move: the run is in the history");
  host.pushKey(kbCtrlU);
  expectCommands(false, true, "all undone");
  host.pushKey(kbAltR);  // Redo by its key
  expectCommands(true, false, "all redone");
  at([&] { EXPECT_EQ(textOf(*dynamic_cast<TEditWindow*>(desktop->current)->editor), "abone\r\n"); });
  host.pushKey(kbAltE);
  host.pushText("u");  // Edit, Undo
  expectCommands(false, true, "undone through the menu");
  type("x");
  expectCommands(true, false, "a new edit drops the redo");
  host.pushKey(kbAltE);
  host.pushText("s");  // Edit, Show clipboard: it keeps no history
  expectCommands(false, false, "the clipboard window in front");
  host.pushKey(kbAltX);
  host.pushText("n");
  app->run();
}

// Undo after a save makes the text modified again and leaves the file as saved; redo
// back to the saved text makes it unmodified; a reload forgets the history.
TEST_F(AppUndo, ASaveBetweenEditsAndUndos) {
  TFileEditor* e = startWith("base\n");
  type("one ");
  host.pushKey(kbF2);
  at([&] {
    EXPECT_FALSE(e->modified);
    EXPECT_EQ(slurp(path), "one base\n");
  });
  host.pushKey(kbCtrlU);
  at([&] {
    EXPECT_TRUE(e->modified);
    EXPECT_EQ(textOf(*e), "base\r\n");
    EXPECT_EQ(slurp(path), "one base\n");
  });
  host.pushKey(kbAltR);
  at([&] {
    EXPECT_FALSE(e->modified);
    EXPECT_EQ(textOf(*e), "one base\r\n");
  });
  host.pushKey(kbCtrlU);
  host.pushKey(kbF2);
  host.pushKey(kbAltR);
  at([&] {
    EXPECT_TRUE(e->modified);
    EXPECT_EQ(slurp(path), "base\n");
    e->loadFile();
    EXPECT_FALSE(e->canUndoNow());
    EXPECT_FALSE(e->canRedoNow());
  });
  host.pushKey(kbAltX);
  app->run();
}

// The first Ctrl+U after a replace-all gives the file back as it was.
TEST_F(AppUndo, OneUndoTakesBackAReplaceAll) {
  std::string text;
  for (int i = 0; i < 101; ++i) text += "value = old(" + std::to_string(i) + ")\n";
  TFileEditor* e = startWith(text);
  at([&] {
    findStr.assign("old");
    replaceStr.assign("new");
    editorFlags = efDoReplace | efReplaceAll;
    e->doSearchReplace();
    EXPECT_EQ(textOf(*e).find("old"), std::string::npos);
  });
  host.pushKey(kbCtrlU);
  host.pushKey(kbF2);
  at([&] { EXPECT_EQ(slurp(path), text); });
  host.pushKey(kbAltE);
  host.pushText("r");
  host.pushKey(kbF2);
  at([&] {
    EXPECT_EQ(slurp(path).find("old"), std::string::npos);
    EXPECT_FALSE(e->modified);
  });
  host.pushKey(kbAltX);
  app->run();
}

}  // namespace
