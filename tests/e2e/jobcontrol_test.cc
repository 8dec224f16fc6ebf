// Quill under a shell's job control: stopped from outside, run in the background,
// brought back to the foreground, in the orders a user may choose. dash continues a job
// it brings to the foreground with a signal; bash does not when the job is running.
#include <gtest/gtest.h>

#include <string>

#include "tmux.h"

namespace {

const std::string kMenuBar = "  ≡  File  Edit  Search  Windows  Options";

class JobControl : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmux.ok()) << tmux.error();
    ASSERT_TRUE(tmux.waitFor("sh>")) << tmux.capture();
  }

  // Runs a command line at the shell's prompt.
  void type(const std::string& line) {
    tmux.sendText(line);
    tmux.sendKeys({"Enter"});
  }

  // The shell has the terminal: it runs a command and Quill draws nothing over it.
  void expectShellWorks(const std::string& tag) {
    type("echo " + tag + "-$((6*7))");
    ASSERT_TRUE(tmux.waitFor(tag + "-42")) << tmux.capture();
    EXPECT_FALSE(tmux.alternateOn());
  }

  // Quill has the terminal, redrawn, and answers keys.
  void expectQuillWorks() {
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.alternateOn(); })) << tmux.capture();
    ASSERT_TRUE(tmux.waitFor(kMenuBar)) << tmux.capture();
    tmux.sendKeys({"M-f"});
    ASSERT_TRUE(tmux.waitFor("│ DOS shell     │")) << tmux.capture();
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.capture().find("DOS shell") == std::string::npos; }))
        << tmux.capture();
  }

  void quitAndExpectTheTerminalBack() {
    tmux.sendKeys({"M-x"});
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.shellJobPid() < 0; }, 15000)) << tmux.capture();
    EXPECT_FALSE(tmux.alternateOn());
    EXPECT_EQ(tmux.format("#{mouse_any_flag} #{cursor_flag}"), "0 1");
    expectShellWorks("after");
  }

  Tmux tmux{80, 25, std::string("env PS1='sh> ' TERM=screen ") + GetParam()};
};

TEST_P(JobControl, StoppedPutInTheBackgroundAndBroughtBackItStillWorks) {
  type(shellQuote(quillBinary("quill")));
  ASSERT_TRUE(tmux.waitFor("Quill text editor, version 2.54")) << tmux.capture();
  tmux.sendKeys({"Enter"});
  const int pid = tmux.shellJobPid();
  ASSERT_GT(pid, 0);

  ASSERT_EQ(runShell("kill -TSTP " + std::to_string(pid)).status, 0);
  ASSERT_TRUE(tmux.waitFor("Stopped")) << tmux.capture();
  expectShellWorks("stopped");
  type("bg");
  expectShellWorks("background");
  type("fg");
  expectQuillWorks();

  // Stopped twice before the shell brings it back.
  ASSERT_EQ(runShell("kill -TSTP " + std::to_string(pid)).status, 0);
  ASSERT_TRUE(tmux.waitUntil([&] { return !tmux.alternateOn(); })) << tmux.capture();
  ASSERT_EQ(runShell("kill -TSTP " + std::to_string(pid)).status, 0);
  expectShellWorks("twice");
  type("fg");
  expectQuillWorks();
  quitAndExpectTheTerminalBack();
}

TEST_P(JobControl, StartedInTheBackgroundItWaitsForTheForeground) {
  type(shellQuote(quillBinary("quill")) + " &");
  expectShellWorks("started");
  type("fg");
  ASSERT_TRUE(tmux.waitFor("Quill text editor, version 2.54")) << tmux.capture();
  tmux.sendKeys({"Enter"});
  expectQuillWorks();
  quitAndExpectTheTerminalBack();
}

INSTANTIATE_TEST_SUITE_P(Shells, JobControl, ::testing::Values("/bin/sh", "/bin/bash --norc --noprofile"),
                         [](const auto& shell) { return std::string(shell.index == 0 ? "sh" : "bash"); });

}  // namespace
