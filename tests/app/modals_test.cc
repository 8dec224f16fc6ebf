// The application's dialogs and message boxes ended by an exception, as a test script
// that runs out ends them: each goes, and the desktop has its focus back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/editdialogs.h"
#include "editors/dialoghook.h"
#include "framework/dialog.h"
#include "support/app/app_fixture.h"

namespace {

class AppModals : public quilltest::AppTest {};

TEST_F(AppModals, EachGoesWithTheExceptionThatEndsIt) {
  std::string name = "kept.txt";
  TFindDialogRec find;
  TReplaceDialogRec replace;
  const struct {
    const char* what;
    std::function<void(TEditorApp&)> run;
  } modals[] = {
      {"About", [](TEditorApp& a) { a.about(); }},
      {"Open", [](TEditorApp& a) { a.fileOpen(); }},
      {"Change dir", [](TEditorApp& a) { a.changeDir(); }},
      {"Colors", [](TEditorApp& a) { a.colors(); }},
      {"Mouse", [](TEditorApp& a) { a.mouse(); }},
      {"Save as", [&](TEditorApp&) { doEditDialog(edSaveAs, &name); }},
      {"Find", [&](TEditorApp&) { doEditDialog(edFind, &find); }},
      {"Replace", [&](TEditorApp&) { doEditDialog(edReplace, &replace); }},
      {"Save?", [&](TEditorApp&) { doEditDialog(edSaveModify, &name); }},
  };
  for (const auto& m : modals) {
    SCOPED_TRACE(m.what);
    startApp();
    // Uses up the scripted input first, so the modal run below finds no event left and throws
    // ScriptExhausted instead of getting an answer.
    runApp();
    // The new file gives the desktop a current view to return to. Were it null before and after,
    // the last comparison would hold without any focus being restored.
    recorder().fileNew();
    TView* before = desktop->current;
    ASSERT_NE(before, nullptr);
    EXPECT_THROW(m.run(recorder()), platform::ScriptExhausted);
    // Counts TDialog and classes derived from it, so the editor window just opened is not counted.
    int dialogs = 0;
    desktop->forEach([&dialogs](TView* v) { dialogs += dynamic_cast<TDialog*>(v) != nullptr; });
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(desktop->current, before);
  }
  // Save as and Save? both receive a pointer to name, and an exception must not leave a changed
  // name behind.
  EXPECT_EQ(name, "kept.txt");
}

}  // namespace
