// quill-keys in tmux: keys and a click, sent as a terminal sends them, come out decoded
// on its screen; a SIGTERM or Ctrl+C twice gives the terminal back to the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux.h"

namespace {

// The program is started from a plain shell, not directly, so a test can see what state the
// terminal is left in when it ends. Set-up waits for the prompt, runs the program and reads its
// process id off the top row for the signal test. Both tests finish by checking that the shell has
// the terminal again.
class KeysInShell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmux.ok()) << tmux.error();
    ASSERT_TRUE(tmux.waitFor("sh>")) << tmux.capture();
    tmux.sendText(shellQuote(quillBinary("quill-keys")));
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("Ctrl+C twice quits")) << tmux.capture();
    std::string top = tmux.lines().at(0);
    size_t at = top.find("PID ");
    ASSERT_NE(at, std::string::npos) << top;
    // Skips the four characters of the label; stoi then stops at the first non-digit, so text
    // after the number does no harm.
    pid = std::stoi(top.substr(at + 4));
  }

  // The numbered lines of the event log, without the margin.
  std::vector<std::string> logLines() const {
    std::vector<std::string> out;
    for (const std::string& line : tmux.lines()) {
      size_t start = line.find_first_not_of(' ');
      // A blank row gives npos, which must be ruled out before indexing.
      if (start != std::string::npos && line[start] >= '1' && line[start] <= '9')
        out.push_back(line.substr(start));
    }
    return out;
  }

  void expectShellBack() {
    // Typing has to wait for the normal screen, or the program could take the keys.
    ASSERT_TRUE(tmux.waitUntil([&] { return !tmux.alternateOn(); })) << tmux.capture();
    EXPECT_EQ(tmux.format("#{mouse_any_flag} #{mouse_button_flag} #{mouse_sgr_flag}"), "0 0 0");
    tmux.sendText("echo answer-$((6*7))");
    tmux.sendKeys({"Enter"});
    // The leading newline demands the answer at the start of a row, as output and not as part of
    // the typed command.
    EXPECT_TRUE(tmux.waitFor("\nanswer-42")) << tmux.capture();
  }

  Tmux tmux{80, 25, "env PS1='sh> ' /bin/sh"};
  int pid = -1;
};

TEST_F(KeysInShell, ShowsWhatKeysAndAClickDecodeToAndSigtermGivesTheTerminalBack) {
  EXPECT_TRUE(tmux.alternateOn());
  tmux.sendKeys({"F3", "S-F6", "C-Left", "M-x"});
  tmux.click(10, 5);
  // The release is the last event sent, so its line means the whole log is there.
  ASSERT_TRUE(tmux.waitFor("mouse release")) << tmux.capture();
  EXPECT_EQ(logLines(), (std::vector<std::string>{
                            "1  key   3D00  F3               shift: -",
                            "2  key   5900  Shift+F6         shift: Shift",
                            "3  key   7300  Ctrl+Left        shift: Ctrl",
                            "4  key   2D00  Alt+X            shift: Alt",
                            "5  mouse press      at 10,5  buttons: Left  shift: -",
                            "6  mouse release    at 10,5  buttons: -  shift: -",
                        }))
      << tmux.capture();

  ASSERT_EQ(runShell("kill -TERM " + std::to_string(pid)).status, 0);
  expectShellBack();
}

TEST_F(KeysInShell, CtrlCTwiceQuits) {
  tmux.sendKeys({"C-c"});
  // Waiting for the hint makes sure the first press was handled alone.
  ASSERT_TRUE(tmux.waitFor("Ctrl+C again quits.")) << tmux.capture();
  EXPECT_TRUE(tmux.alternateOn());
  tmux.sendKeys({"C-c"});
  expectShellBack();
}

}  // namespace
