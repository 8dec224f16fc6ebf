// The terminal layer in a real terminal: quill-screen in tmux.
#include <gtest/gtest.h>

#include <string>

#include "tmux.h"

namespace {

constexpr const char* kPrompt = "sh>";  // capture-pane drops the space after it

// quill-screen started from a shell in a pane, so that what the shell can do afterwards
// shows whether the terminal was given back intact.
class ScreenInShell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmux.ok()) << tmux.error();
    ASSERT_TRUE(tmux.waitFor(kPrompt)) << tmux.capture();
    tmux.sendText(shellQuote(quillBinary("quill-screen")));
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("last: none")) << tmux.capture();
    pid = pidOnScreen();
    ASSERT_GT(pid, 0) << tmux.capture();
  }

  int pidOnScreen() const {
    std::string top = tmux.lines().at(0);
    size_t at = top.find("pid ");
    return at == std::string::npos ? -1 : std::stoi(top.substr(at + 4));
  }

  // Full-screen mode is left: normal screen, wrap on, mouse off, cursor shown, and the
  // shell reads lines again (canonical mode, echo, CR as end of line).
  void expectTerminalGivenBack() {
    ASSERT_TRUE(tmux.waitUntil([&] { return !tmux.alternateOn(); })) << tmux.capture();
    EXPECT_EQ(tmux.format("#{wrap_flag} #{mouse_any_flag} #{mouse_button_flag} #{mouse_sgr_flag}"),
              "1 0 0 0");
    ASSERT_TRUE(tmux.waitFor(kPrompt)) << tmux.capture();
    tmux.sendText("echo works-$((6*7))");
    tmux.sendKeys({"Enter"});
    EXPECT_TRUE(tmux.waitFor("sh> echo works-$((6*7))\nworks-42")) << tmux.capture();
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
  }

  Tmux tmux{60, 16, "env -u COLORTERM -u NO_COLOR PS1='sh> ' TERM=screen /bin/sh"};
  int pid = -1;
};

TEST_F(ScreenInShell, DrawsTheFrameWithItsColoursInFullScreenMode) {
  EXPECT_TRUE(tmux.alternateOn());
  EXPECT_EQ(tmux.format("#{wrap_flag} #{mouse_button_flag} #{mouse_sgr_flag} #{cursor_flag}"), "0 1 1 1");
  auto lines = tmux.lines();
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[2], "░░╔════════════════ Colours ═════════════════╗░░░░░░░░░░░░░░");
  EXPECT_EQ(lines[3], "░░║ size 60x16                               ║░░░░░░░░░░░░░░");
  EXPECT_EQ(lines[7], "░░║ glyphs ☺♥♦♣♠•◘○ ▲▼►◄ ░▒▓█ ≡±             ║░░░░░░░░░░░░░░");
  EXPECT_EQ(lines[15], " q Quit  z Shell  k Crash");
  // The cursor sits after "last: none".
  EXPECT_EQ(tmux.format("#{cursor_x},#{cursor_y}"), "14,9");

  // DOS colours in DOS order as ANSI colours: blue 1 is ANSI 4, red 4 is ANSI 1, brown
  // 6 is ANSI 3; bright ones are 90-97; bit 7 blinks.
  std::string colours = tmux.capture(true);
  EXPECT_NE(colours.find("\x1b[30m\x1b[47m0\x1b[34m\x1b[40m1\x1b[32m2\x1b[36m3\x1b[31m4\x1b[35m5"
                         "\x1b[33m6\x1b[37m7\x1b[90m8\x1b[94m9\x1b[92mA\x1b[96mB\x1b[91mC\x1b[95mD"
                         "\x1b[93mE\x1b[97mF"),
            std::string::npos)
      << colours;
  EXPECT_NE(colours.find("\x1b[5m\x1b[93mblink"), std::string::npos) << colours;

  // Input: a key sent as raw bytes arrives decoded.
  tmux.sendBytes("\x1b[B");
  EXPECT_TRUE(tmux.waitFor("last: key 5000")) << tmux.capture();
}

TEST_F(ScreenInShell, TrueColourWhenTheTerminalSaysSo) {
  tmux.sendText("q");
  ASSERT_TRUE(tmux.waitFor("quill-screen: done")) << tmux.capture();
  tmux.sendText("COLORTERM=truecolor " + shellQuote(quillBinary("quill-screen")));
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("last: none")) << tmux.capture();
  std::string colours = tmux.capture(true);
  // Light grey (7) on blue (1), then yellow (14), in the VGA palette.
  EXPECT_NE(colours.find("\x1b[38;2;170;170;170m\x1b[48;2;0;0;170m░░"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[38;2;255;255;85msize 60x16"), std::string::npos) << colours;
}

TEST_F(ScreenInShell, SigtermGivesTheTerminalBack) {
  ASSERT_EQ(runShell("kill -TERM " + std::to_string(pid)).status, 0);
  expectTerminalGivenBack();
}

TEST_F(ScreenInShell, ACrashGivesTheTerminalBack) {
  tmux.sendText("k");  // the program aborts
  expectTerminalGivenBack();
}

TEST_F(ScreenInShell, QuittingGivesTheTerminalBackAndWritesOnTheNormalScreen) {
  tmux.sendText("q");
  ASSERT_TRUE(tmux.waitFor("quill-screen: done\nsh>")) << tmux.capture();
  expectTerminalGivenBack();
}

TEST_F(ScreenInShell, AStopFromOutsideLeavesFullScreenModeAndContinuingRedraws) {
  ASSERT_EQ(runShell("kill -TSTP " + std::to_string(pid)).status, 0);
  ASSERT_TRUE(tmux.waitUntil([&] { return !tmux.alternateOn(); })) << tmux.capture();
  ASSERT_TRUE(tmux.waitFor("Stopped")) << tmux.capture();
  tmux.sendText("fg");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.alternateOn(); })) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("last: none")) << tmux.capture();
  EXPECT_EQ(tmux.format("#{wrap_flag} #{mouse_sgr_flag}"), "0 1");
  tmux.sendText("q");
  EXPECT_TRUE(tmux.waitFor("quill-screen: done")) << tmux.capture();
}

TEST_F(ScreenInShell, RunsTheShellAndComesBack) {
  tmux.sendText("z");
  ASSERT_TRUE(tmux.waitUntil([&] { return !tmux.alternateOn(); })) << tmux.capture();
  ASSERT_TRUE(tmux.waitFor(kPrompt)) << tmux.capture();
  tmux.sendText("exit 3");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.alternateOn(); })) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("last: shell status 3")) << tmux.capture();
}

TEST_F(ScreenInShell, FollowsTheTerminalsSize) {
  tmux.resize(70, 20);
  EXPECT_TRUE(tmux.waitFor("size 70x20")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("last: resize 70x20")) << tmux.capture();
  EXPECT_EQ(tmux.lines().at(19), " q Quit  z Shell  k Crash");
}

TEST(TmuxHarness, ReportsHowAProgramEnded) {
  Tmux exits(20, 5, "exit 7");
  ASSERT_TRUE(exits.ok()) << exits.error();
  ASSERT_TRUE(exits.waitUntil([&] { return exits.deadStatus().has_value(); }));
  EXPECT_EQ(exits.deadStatus(), 7);
  Tmux killed(20, 5, "kill -TERM $$");
  ASSERT_TRUE(killed.ok()) << killed.error();
  ASSERT_TRUE(killed.waitUntil([&] { return killed.deadSignal().has_value(); }));
  EXPECT_EQ(killed.deadSignal(), 15);
}

}  // namespace
