// File, DOS shell: the framework stops, the command interpreter runs on the normal
// screen, and everything comes back as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/filecmds.h"
#include "framework/window.h"
#include "support/app/app_fixture.h"

namespace {

// A headless platform that writes down, in order, what the shell asks of the machine.
class LoggingPlatform : public platform::HeadlessPlatform {
 public:
  // Each override logs first and then forwards, so the log keeps the order of the calls while the
  // base class still tracks the state that suspended() reports.
  void suspend() override {
    log.push_back("suspend");
    HeadlessPlatform::suspend();
  }
  void resume() override {
    log.push_back("resume");
    HeadlessPlatform::resume();
  }
  void consoleWrite(std::string_view text) override {
    log.push_back("write " + std::string(text));
    HeadlessPlatform::consoleWrite(text);
  }
  int runProgram(const std::string& path) override {
    log.push_back("run " + path);
    return HeadlessPlatform::runProgram(path);
  }
  std::vector<std::string> log;
};

TEST(DosShellOrder, TheTerminalIsLetGoBeforeTheMessageAndTakenBackAfterTheInterpreter) {
  LoggingPlatform host;
  // The inner block destroys the application while this host is still installed. The host is taken
  // out only afterwards, and before it goes out of scope itself.
  platform::setHost(&host);
  {
    TEditorApp app;
    // Drops whatever the start of the application logged, so that the comparison sees the calls of
    // dosShell() alone.
    host.log.clear();
    app.dosShell();
    EXPECT_EQ(host.log, (std::vector<std::string>{"suspend", "write Type EXIT to return to Quill . . .",
                                                  "run /bin/sh", "resume"}));
    EXPECT_FALSE(host.suspended());
  }
  platform::setHost(nullptr);
}

class DosShell : public quilltest::AppTest {};

TEST_F(DosShell, RunsTheChosenInterpreterAndComesBackUnchangedWhateverItAnswers) {
  const struct {
    std::optional<std::string> comspec, shell;
    int status;
    std::string runs;
  } cases[] = {
      {"/opt/dos/command", "/bin/bash", 0, "/opt/dos/command"},
      {std::nullopt, "/bin/bash", 0, "/bin/bash"},
      {"", "/bin/zsh", 0, "/bin/zsh"},  // set but empty counts as not set
      {std::nullopt, std::nullopt, 0, "/bin/sh"},
      {std::nullopt, std::nullopt, -1, "/bin/sh"},  // could not be started: not reported
      {std::nullopt, std::nullopt, 127, "/bin/sh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runs + " answering " + std::to_string(c.status));
    // Both variables are set or removed in each round, or the last round's values would leak in:
    // the fourth case reaches /bin/sh only once the /bin/zsh of the third is gone.
    for (auto [name, value] : {std::pair{"COMSPEC", c.comspec}, std::pair{"SHELL", c.shell}}) {
      if (value)
        host.setEnv(name, *value);
      else
        host.unsetEnv(name);
    }
    host.setProgramResult(c.status);
    host.programsRun.clear();
    startApp();
    auto* w = new TWindow(TRect(10, 3, 50, 15), "Unsaved", 1);
    desktop->insert(w);
    std::string before;
    at([&] { before = host.screenText(); });
    // The stream keeps growing from round to round, so its length here marks where this round's
    // output starts.
    const size_t consoleBefore = host.consoleStream().size();
    bool suspendedWhileRunning = false;
    // Stands in for the interpreter. Clearing the screen makes the later comparison with the first
    // picture meaningful: it can hold only if everything was drawn again.
    host.onRunProgram([&](const std::string&) {
      suspendedWhileRunning = host.suspended();
      EXPECT_EQ(host.consoleStream().substr(consoleBefore), "Type EXIT to return to Quill . . .");
      host.screen().clear();  // the interpreter used the screen
    });
    host.pushKey(kbAltF);
    host.pushText("d");
    at([&] {
      EXPECT_EQ(host.screenText(), before);  // all redrawn, no notice shown
      EXPECT_EQ(desktop->current, w);
      EXPECT_EQ(w->getBounds(), TRect(10, 3, 50, 15));
    });
    runApp();
    EXPECT_EQ(host.programsRun, (std::vector<std::string>{c.runs}));
    EXPECT_TRUE(suspendedWhileRunning);
    EXPECT_FALSE(host.suspended());
    EXPECT_EQ(recorder().issued, (std::vector<uint16_t>{cmDosShell}));
    EXPECT_TRUE(recorder().unhandled.empty());
    // The callback refers to locals of this round, so it must be gone before they are.
    host.onRunProgram(nullptr);
  }
}

}  // namespace
