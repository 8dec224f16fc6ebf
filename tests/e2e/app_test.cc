// Quill itself in a real terminal: start-up, menus, the DOS shell and the way out with
// its farewell.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tmux.h"

namespace {

// Each test gets a fresh tmux pane running the program, and its body starts once the start-up box
// is on screen. The tests close that box, send keys, and wait for text to appear or vanish before
// they assert, since the program draws in its own time. The alternate-screen flag tells the
// program's own display from the normal screen, where the shell and the farewell appear.
const std::string kMenuBar = "  ≡  File  Edit  Search  Windows  Options";
const std::string kStatusLine = " F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  F10 Menu  Alt-X Exit";

// Quill started directly in an 80x25 pane, with a plain shell as its interpreter.
class Quill : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmux.ok()) << tmux.error();
    ASSERT_TRUE(tmux.waitFor("Quill text editor, version 2.54")) << tmux.capture();
  }

  // Enter closes the start-up box; the desktop is then bare.
  void closeStartupBox() {
    tmux.sendKeys({"Enter"});
    // Later keys must not be sent while the box is still up, so this waits for its title to go.
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.capture().find("Information") == std::string::npos; }))
        << tmux.capture();
  }

  // The prompt set here is the text the shell test waits for, so the two must change together.
  Tmux tmux{80, 25,
            "env -u COMSPEC -u COLORTERM -u NO_COLOR SHELL=/bin/sh PS1='dos> ' " +
                shellQuote(quillBinary("quill"))};
};

TEST_F(Quill, StartsWithTheBoxThenShowsItsMenusAndStatusLine) {
  EXPECT_TRUE(tmux.alternateOn());
  closeStartupBox();
  auto lines = tmux.lines();
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], kMenuBar);
  EXPECT_EQ(lines[24], kStatusLine);
  EXPECT_EQ(lines[12].find("░░░░░"), 0u);  // the dotted desktop

  tmux.sendKeys({"F10", "Down"});
  ASSERT_TRUE(tmux.waitFor("│ Ascii table │")) << tmux.capture();
  tmux.sendKeys({"Right"});
  ASSERT_TRUE(tmux.waitFor("│ Exit    Alt-X │")) << tmux.capture();
  lines = tmux.lines();
  // Matching at offset 0 also fixes the position: four desktop cells, then the box's left edge at
  // column 4.
  EXPECT_EQ(lines[2].find("░░░░│ Open...    F3 │"), 0u) << lines[2];
  // From File, three steps pass Edit and Search and reach Windows.
  tmux.sendKeys({"Right", "Right", "Right"});
  ASSERT_TRUE(tmux.waitFor("│ Previous  Shift-F6 │")) << tmux.capture();
  tmux.sendKeys({"Escape", "Escape"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.capture().find("Previous") == std::string::npos; }))
      << tmux.capture();
}

TEST_F(Quill, TheDosShellRunsOnTheNormalScreenAndExitComesBack) {
  closeStartupBox();
  tmux.sendKeys({"M-f"});
  ASSERT_TRUE(tmux.waitFor("DOS shell")) << tmux.capture();
  tmux.sendText("d");
  ASSERT_TRUE(tmux.waitFor("Type EXIT to return to Quill . . .")) << tmux.capture();
  ASSERT_TRUE(tmux.waitFor("dos>")) << tmux.capture();
  EXPECT_FALSE(tmux.alternateOn());
  // The shell works out the 42, so the echo of the typed command cannot satisfy the wait below.
  tmux.sendText("echo inside-$((6*7))");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("inside-42")) << tmux.capture();

  tmux.sendText("exit");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.alternateOn(); })) << tmux.capture();
  ASSERT_TRUE(tmux.waitFor(kStatusLine)) << tmux.capture();
  EXPECT_EQ(tmux.lines()[0], kMenuBar);
  EXPECT_EQ(tmux.capture().find("Type EXIT"), std::string::npos);
}

// The farewell in the shell's terminal: on a line of its own right below what the shell
// showed, in the terminal's own colours; a key ends the pause at once, and the shell's
// next output starts on the line below it. (The shell stays, since tmux's notice of a
// dead pane would scroll the lines.)
TEST(QuitToTheShell, TheFarewellStandsBelowTheShellsLinesAndAKeyEndsItsPause) {
  const std::string script = "printf 'earlier one\\nearlier two\\n'; env -u COLORTERM -u NO_COLOR " +
                             shellQuote(quillBinary("quill")) + "; echo after-$(date +%s%N); sleep 60";
  Tmux tmux{80, 25, script};
  ASSERT_TRUE(tmux.ok()) << tmux.error();
  ASSERT_TRUE(tmux.waitFor("Quill text editor, version 2.54")) << tmux.capture();
  tmux.sendKeys({"Enter", "M-x"});
  ASSERT_TRUE(tmux.waitFor("Thank You for Using Quill . . .")) << tmux.capture();
  EXPECT_FALSE(tmux.alternateOn());
  auto lines = tmux.lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "earlier one");
  EXPECT_EQ(lines[1], "earlier two");
  EXPECT_EQ(lines[2], "Thank You for Using Quill . . .");
  // Readable on any background: no colour and no blink of its own.
  const std::string colours = tmux.capture(true);
  const size_t at = colours.find("Thank You");
  ASSERT_NE(at, std::string::npos);
  const std::string line = colours.substr(colours.rfind('\n', at) + 1, colours.find('\n', at) - at);
  EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;

  const auto sent = std::chrono::system_clock::now();
  tmux.sendText("q");
  ASSERT_TRUE(tmux.waitFor("after-", 3000)) << tmux.capture();
  lines = tmux.lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "Thank You for Using Quill . . .");
  ASSERT_EQ(lines[3].rfind("after-", 0), 0u) << tmux.capture();
  const long long ended = std::stoll(lines[3].substr(6));
  const long long key = std::chrono::duration_cast<std::chrono::nanoseconds>(sent.time_since_epoch()).count();
  EXPECT_LT(ended - key, 300'000'000)
      << "the process ended " << (ended - key) / 1000000 << " ms after the key";
}

TEST_F(Quill, CtrlCDuringTheFarewellEndsItWithZero) {
  closeStartupBox();
  tmux.sendKeys({"M-x"});
  ASSERT_TRUE(tmux.waitFor("Thank You for Using Quill . . .")) << tmux.capture();
  tmux.sendKeys({"C-c"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.deadStatus().has_value(); }, 2000)) << tmux.capture();
  EXPECT_EQ(tmux.deadStatus(), 0);
}

}  // namespace
