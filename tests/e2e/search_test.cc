// Find and replace in a real terminal: Ctrl+Q F finds and Ctrl+L finds again, Ctrl+Q A
// replaces with the question at each match placed clear of the match's line, the
// dialogs keep what was typed, the clipboard window is searched like a file, and the
// file saved afterwards holds the replacements.
#include <gtest/gtest.h>

#include <string>

#include "support/platform/tempdir.h"
#include "tmux.h"

namespace {

// Generous, for a loaded machine: each wait ends as soon as the screen shows its text.
constexpr int kPatience = 15000;

// Quill in the directory, on a notes file it has just been given.
std::string quillOnNotes(const TempDir& dir) {
  dir.write("notes.txt", "one two one\nthree one\nfour\n");
  return "cd " + shellQuote(dir.path()) + " && env -u COLORTERM -u NO_COLOR " +
         shellQuote(quillBinary("quill")) + " notes.txt";
}

class SearchJourney : public ::testing::Test {
 protected:
  std::string cursor() const { return tmux.format("#{cursor_x},#{cursor_y}"); }
  // Waits until the terminal's cursor stands at (x, y).
  bool cursorAt(int x, int y) const {
    const std::string want = std::to_string(x) + "," + std::to_string(y);
    return tmux.waitUntil([&] { return cursor() == want; }, kPatience);
  }
  // Waits for the replace question and checks that the row of the match still shows
  // its line.
  void expectPrompt(int row, const std::string& line) {
    ASSERT_TRUE(tmux.waitFor("Replace this occurence?", kPatience)) << tmux.capture();
    EXPECT_EQ(tmux.lines().at(row).find("║" + line), 0u) << tmux.capture();
  }
  void promptGone() {
    ASSERT_TRUE(
        tmux.waitUntil([&] { return tmux.capture().find("occurence") == std::string::npos; }, kPatience))
        << tmux.capture();
  }

  TempDir dir;
  Tmux tmux{80, 25, quillOnNotes(dir)};
};

TEST_F(SearchJourney, FindsReplacesAndRepeatsInAFileAndInTheClipboard) {
  ASSERT_TRUE(tmux.ok()) << tmux.error();
  ASSERT_TRUE(tmux.waitFor("║one two one", kPatience)) << tmux.capture();

  // Find "one": the match is selected, the cursor at its end; Ctrl+L finds the next.
  tmux.sendKeys({"C-q", "f"});
  ASSERT_TRUE(tmux.waitFor("Text to find", kPatience)) << tmux.capture();
  tmux.sendText("one");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(cursorAt(4, 2)) << cursor() << tmux.capture();
  tmux.sendKeys({"C-l"});
  ASSERT_TRUE(cursorAt(12, 2)) << cursor() << tmux.capture();

  // Replace from the start, asking: the find text is still there; yes, no, yes.
  tmux.sendKeys({"C-PPage", "C-q", "a"});
  ASSERT_TRUE(tmux.waitFor("New text", kPatience)) << tmux.capture();
  EXPECT_NE(tmux.capture().find("║   one "), std::string::npos) << tmux.capture();
  tmux.sendKeys({"Tab"});
  tmux.sendText("1");
  tmux.sendKeys({"Tab", "Down", "Down", "Down", "Space", "Enter"});  // Replace all
  expectPrompt(2, "one two one");
  tmux.sendText("y");
  expectPrompt(2, "1 two one");
  tmux.sendText("n");
  expectPrompt(3, "three one");
  tmux.sendText("y");
  promptGone();
  ASSERT_TRUE(tmux.waitFor("║three 1 ", kPatience)) << tmux.capture();
  EXPECT_NE(tmux.capture().find("║1 two one "), std::string::npos) << tmux.capture();

  // Ctrl+L repeats the replace-all from the cursor: from the start, one match is left.
  tmux.sendKeys({"C-PPage", "C-l"});
  expectPrompt(2, "1 two one");
  tmux.sendText("y");
  promptGone();
  ASSERT_TRUE(tmux.waitFor("║1 two 1 ", kPatience)) << tmux.capture();

  // The line "four" into the clipboard, and the clipboard window shown.
  tmux.sendKeys({"Down", "Down", "Home", "S-End", "C-Insert", "M-e"});
  ASSERT_TRUE(tmux.waitFor("Show clipboard", kPatience)) << tmux.capture();
  tmux.sendText("s");
  ASSERT_TRUE(tmux.waitFor(" Clipboard ", kPatience)) << tmux.capture();
  ASSERT_TRUE(tmux.waitFor("║four", kPatience)) << tmux.capture();

  // There, through the Search menu, every "o" becomes "0" without asking; the options
  // come back as they were left (prompting on, replacing all), and prompting goes off.
  tmux.sendKeys({"C-PPage", "M-s"});
  ASSERT_TRUE(tmux.waitFor("Replace...", kPatience)) << tmux.capture();
  tmux.sendText("r");
  ASSERT_TRUE(tmux.waitFor("New text", kPatience)) << tmux.capture();
  EXPECT_NE(tmux.capture().find("[X] Prompt on replace"), std::string::npos) << tmux.capture();
  EXPECT_NE(tmux.capture().find("[X] Replace all"), std::string::npos) << tmux.capture();
  tmux.sendKeys({"C-y"});
  tmux.sendText("o");
  tmux.sendKeys({"Tab", "C-y"});
  tmux.sendText("0");
  tmux.sendKeys({"Tab", "Down", "Down", "Space", "Enter"});
  ASSERT_TRUE(tmux.waitFor("║f0ur", kPatience)) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("occurence"), std::string::npos) << tmux.capture();

  // Back in the file, a find that fails says so.
  tmux.sendKeys({"F6", "C-q", "f"});
  ASSERT_TRUE(tmux.waitFor("Text to find", kPatience)) << tmux.capture();
  tmux.sendKeys({"C-y"});
  tmux.sendText("zebra");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("Search string not found.", kPatience)) << tmux.capture();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(
      tmux.waitUntil([&] { return tmux.capture().find("not found") == std::string::npos; }, kPatience))
      << tmux.capture();

  // Saved, the file holds the replacements in its own line ends.
  tmux.sendKeys({"F2"});
  ASSERT_TRUE(
      tmux.waitUntil([&] { return slurp(dir / "notes.txt") == "1 two 1\nthree 1\nfour\n"; }, kPatience))
      << slurp(dir / "notes.txt");
  tmux.sendKeys({"M-x"});
  ASSERT_TRUE(tmux.waitFor("Thank You for Using Quill", kPatience)) << tmux.capture();
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.deadStatus().has_value(); }, kPatience)) << tmux.capture();
  EXPECT_EQ(tmux.deadStatus(), 0);
}

}  // namespace
