// Undo and redo in a real terminal: a replace-all in a file is taken back by one Ctrl+U,
// so that F2 saves the file as it was, and Edit, Redo brings every replacement back for
// the next save.
#include <gtest/gtest.h>

#include <string>

#include "support/platform/tempdir.h"
#include "tmux.h"

namespace {

// Generous, for a loaded machine: each wait ends as soon as the screen (or the file)
// shows what it waits for.
constexpr int kPatience = 15000;

const std::string original = "one two one\nthree one\nfour\n";

std::string quillOnNotes(const TempDir& dir) {
  dir.write("notes.txt", original);
  return "cd " + shellQuote(dir.path()) + " && env -u COLORTERM -u NO_COLOR " +
         shellQuote(quillBinary("quill")) + " notes.txt";
}

TEST(UndoJourney, AReplaceAllUndoneInOneStepAndRedoneFromTheMenu) {
  TempDir dir;
  Tmux tmux{80, 25, quillOnNotes(dir)};
  ASSERT_TRUE(tmux.ok()) << tmux.error();
  ASSERT_TRUE(tmux.waitFor("║one two one", kPatience)) << tmux.capture();
  const std::string file = dir / "notes.txt";
  auto fileHolds = [&](const std::string& text) {
    return tmux.waitUntil([&] { return slurp(file) == text; }, kPatience);
  };

  // Replace "one" by "1" everywhere, without a question at each match.
  tmux.sendKeys({"C-q", "a"});
  ASSERT_TRUE(tmux.waitFor("New text", kPatience)) << tmux.capture();
  tmux.sendText("one");
  tmux.sendKeys({"Tab"});
  tmux.sendText("1");
  tmux.sendKeys({"Tab", "Down", "Down", "Space", "Down", "Space", "Enter"});
  ASSERT_TRUE(tmux.waitFor("║three 1 ", kPatience)) << tmux.capture();
  EXPECT_NE(tmux.capture().find("║1 two 1 "), std::string::npos) << tmux.capture();

  // One Ctrl+U, and the file saved is the original.
  tmux.sendKeys({"C-u"});
  ASSERT_TRUE(tmux.waitFor("║three one ", kPatience)) << tmux.capture();
  tmux.sendKeys({"F2"});
  EXPECT_TRUE(fileHolds(original)) << slurp(file);

  // Edit, Redo: the replacements are back, and so is the saved file.
  tmux.sendKeys({"M-e"});
  ASSERT_TRUE(tmux.waitFor("Redo", kPatience)) << tmux.capture();
  tmux.sendText("r");
  ASSERT_TRUE(tmux.waitFor("║three 1 ", kPatience)) << tmux.capture();
  tmux.sendKeys({"F2"});
  EXPECT_TRUE(fileHolds("1 two 1\nthree 1\nfour\n")) << slurp(file);

  tmux.sendKeys({"M-x"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.deadStatus().has_value(); }, kPatience)) << tmux.capture();
  EXPECT_EQ(tmux.deadStatus(), 0);
}

}  // namespace
