// Quill on files in a real terminal: a file named on the command line is edited at once
// and saved with its backup, another is opened through the file dialog by keys,
// quitting asks about the modified text, and a copy reaches the terminal's clipboard.
// (The hang-ups are rescue_test.cc's.)
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/platform/tempdir.h"
#include "tmux.h"

namespace {

// Generous, for a loaded machine: each wait ends as soon as the screen shows its text.
constexpr int kPatience = 15000;

std::string quillIn(const TempDir& dir, const std::string& file) {
  return "cd " + shellQuote(dir.path()) + " && env -u COLORTERM -u NO_COLOR " +
         shellQuote(quillBinary("quill")) + " " + file;
}

TEST(QuillOnFiles, EditsSavesWithABackupOpensAnotherAndAsksBeforeQuitting) {
  TempDir dir;
  dir.write("notes.txt", "first line\n");
  Tmux tmux{80, 25, quillIn(dir, "notes.txt")};
  ASSERT_TRUE(tmux.ok()) << tmux.error();
  // No start-up box: the file is there and the first key goes into it.
  ASSERT_TRUE(tmux.waitFor("║first line", kPatience)) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("Quill text editor"), std::string::npos) << tmux.capture();
  EXPECT_NE(tmux.lines().at(1).find(" " + dir / "notes.txt" + " "), std::string::npos) << tmux.capture();

  tmux.sendText("typed ");
  ASSERT_TRUE(tmux.waitFor("║typed first line", kPatience)) << tmux.capture();
  tmux.sendKeys({"F2"});
  ASSERT_TRUE(tmux.waitUntil([&] { return slurp(dir / "notes.txt") == "typed first line\n"; }, kPatience))
      << slurp(dir / "notes.txt");
  EXPECT_EQ(slurp(dir / "notes.BAK"), "first line\n");

  // A second file, by name through the file dialog.
  tmux.sendKeys({"F3"});
  ASSERT_TRUE(tmux.waitFor("Open file", kPatience)) << tmux.capture();
  tmux.sendText("other.txt");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor(" " + dir / "other.txt" + " ", kPatience)) << tmux.capture();
  tmux.sendText("more");
  ASSERT_TRUE(tmux.waitFor("║more", kPatience)) << tmux.capture();

  // Alt+X asks about it; Yes saves it, and Quill says goodbye.
  tmux.sendKeys({"M-x"});
  ASSERT_TRUE(tmux.waitFor("modified. Save?", kPatience)) << tmux.capture();
  tmux.sendText("y");
  ASSERT_TRUE(tmux.waitFor("Thank You for Using Quill", kPatience)) << tmux.capture();
  EXPECT_EQ(slurp(dir / "other.txt"), "more");
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.deadStatus().has_value(); }, kPatience)) << tmux.capture();
  EXPECT_EQ(tmux.deadStatus(), 0);
}

// Copy reaches the terminal's clipboard: with set-clipboard on, tmux keeps what Quill
// hands it in a buffer of its own, in UTF-8.
TEST(QuillOnFiles, ACopyReachesTmuxsBufferWithSetClipboardOn) {
  TempDir dir;
  dir.write("notes.txt", "first \xB0 line\nsecond\n");
  Tmux tmux{80, 25, quillIn(dir, "notes.txt")};
  ASSERT_TRUE(tmux.ok()) << tmux.error();
  ASSERT_EQ(tmux.tmux("set-option -s set-clipboard on").status, 0);
  ASSERT_TRUE(tmux.waitFor("║first ░ line", kPatience)) << tmux.capture();
  tmux.sendKeys({"S-End", "C-Insert"});
  EXPECT_TRUE(tmux.waitUntil([&] { return tmux.tmux("show-buffer").output == "first ░ line"; }, kPatience))
      << tmux.tmux("show-buffer").output;
  tmux.sendKeys({"Down", "Home", "S-End", "S-Delete"});  // Cut
  EXPECT_TRUE(tmux.waitUntil([&] { return tmux.tmux("show-buffer").output == "second"; }, kPatience))
      << tmux.tmux("show-buffer").output;
}

}  // namespace
