// Quill's unsaved texts survive however it is told to end, as users meet it: the
// terminal closed under it (the tmux server killed, with a shell between or with Quill
// the pane's own program; the pseudo-terminal of a Quill in a session of its own
// closed), SIGTERM and SIGHUP while its DOS shell runs, the other ending signals with
// the terminal still there, and SIGHUP twice while a dialog is open. Each journey is
// tried several times at once, and every try must keep both texts byte for byte, leave
// the files themselves alone and leave no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/platform/pty.h"
#include "support/platform/tempdir.h"
#include "support/platform/terminal_model.h"
#include "tmux.h"

namespace {

// Generous, for a loaded machine: each wait ends as soon as what it waits for is there.
constexpr int kPatience = 20000;
constexpr int kTries = 3;

// The two files of every try: one with LF line ends, one with CR LF, each typed into.
const std::string kUnixText = "alpha\n";
const std::string kDosText = "beta\r\ngamma\r\n";
const std::set<std::string> kKept = {"a.txt", "b.txt", "a.txt.save", "b.txt.save"};

void prepare(const TempDir& dir) {
  dir.write("a.txt", kUnixText);
  dir.write("b.txt", kDosText);
}

// What a try must leave: each text in its rescue file, byte for byte, in its own line
// ends, the files as they were, and nothing else.
void expectTextsKept(const TempDir& dir) {
  EXPECT_EQ(slurp(dir / "a.txt.save"), "two" + kUnixText);
  EXPECT_EQ(slurp(dir / "b.txt.save"), "one" + kDosText);
  EXPECT_EQ(slurp(dir / "a.txt"), kUnixText);
  EXPECT_EQ(slurp(dir / "b.txt"), kDosText);
  EXPECT_EQ(namesIn(dir.path()), kKept);
}

// Whether the process has ended (gone, or a zombie that nobody reaps yet).
bool ended(int pid) {
  const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  return stat.empty() || stat.find(") Z ") != std::string::npos;
}

bool waitEnded(int pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatience);
  while (!ended(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Runs the journey kTries times at once, each in a directory of its own.
void tryAtOnce(const std::function<void(const TempDir&)>& journey) {
  std::vector<std::thread> tries;
  for (int i = 0; i < kTries; ++i) {
    tries.emplace_back([&journey, i] {
      SCOPED_TRACE("try " + std::to_string(i + 1));
      TempDir dir;
      prepare(dir);
      journey(dir);
      expectTextsKept(dir);
    });
  }
  for (std::thread& t : tries) t.join();
}

// Quill on the try's two files, with settings before it ("SHELL=/bin/sh"); with exec,
// Quill takes the place of the shell that runs the command.
std::string quillCommand(const TempDir& dir, const std::string& settings = "", bool exec = false) {
  return "cd " + shellQuote(dir.path()) + " && " + (exec ? "exec " : "") + "env -u COLORTERM -u NO_COLOR " +
         settings + " " + shellQuote(quillBinary("quill")) + " a.txt b.txt";
}

// With Quill on the screen: "two" typed into a.txt (the first named, in front), "one"
// into b.txt.
bool typeTheTexts(Tmux& tmux) {
  if (!tmux.waitFor("║alpha", kPatience)) return false;
  tmux.sendText("two");
  if (!tmux.waitFor("║twoalpha", kPatience)) return false;
  tmux.sendKeys({"F6"});
  tmux.sendText("one");
  return tmux.waitFor("║onebeta", kPatience);
}

// Quill run from the pane's shell; answers its process id, or -1.
int quillFromTheShell(Tmux& tmux, const TempDir& dir, const char* prompt) {
  if (!tmux.ok() || !tmux.waitFor(prompt, kPatience)) return -1;
  tmux.sendText(quillCommand(dir));
  tmux.sendKeys({"Enter"});
  if (!typeTheTexts(tmux)) return -1;
  return tmux.shellJobPid();
}

// The terminal window closes: the tmux server goes with every pane.
class ServerKilled : public ::testing::TestWithParam<const char*> {};

TEST_P(ServerKilled, WithAShellBetweenTheTerminalAndQuill) {
  tryAtOnce([](const TempDir& dir) {
    Tmux tmux{80, 25, std::string("env PS1='sh> ' ") + GetParam()};
    const int pid = quillFromTheShell(tmux, dir, "sh>");
    ASSERT_GT(pid, 0) << tmux.capture();
    tmux.tmux("kill-server");
    ASSERT_TRUE(waitEnded(pid));
  });
}

INSTANTIATE_TEST_SUITE_P(Shells, ServerKilled, ::testing::Values("/bin/sh", "bash --norc --noprofile"));

TEST(ServerKilledUnderQuill, WithQuillThePanesOwnProgram) {
  tryAtOnce([](const TempDir& dir) {
    Tmux tmux{80, 25, quillCommand(dir, "", true)};
    ASSERT_TRUE(tmux.ok()) << tmux.error();
    ASSERT_TRUE(typeTheTexts(tmux)) << tmux.capture();
    const int pid = tmux.panePid();
    ASSERT_GT(pid, 0);
    tmux.tmux("kill-server");
    ASSERT_TRUE(waitEnded(pid));
  });
}

// Quill in a session of its own on a pseudo-terminal whose other side this test holds,
// as a terminal emulator does, and then closes.
TEST(PtyClosed, UnderAQuillInASessionOfItsOwn) {
  tryAtOnce([](const TempDir& dir) {
    quilltest::PseudoTerminal pty(80, 25);
    ASSERT_TRUE(pty.ok());
    const std::string binary = quillBinary("quill");
    std::vector<std::string> args{binary, "a.txt", "b.txt"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string term = "TERM=xterm-256color", home = "HOME=" + dir.path(), path = "PATH=/usr/bin:/bin";
    char* envp[] = {term.data(), home.data(), path.data(), nullptr};
    const std::string cwd = dir.path();
    const int fd = pty.terminalFd();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Only calls that are safe after a fork in a threaded program.
      if (::setsid() < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0 || ::dup2(fd, 0) < 0 || ::dup2(fd, 1) < 0 ||
          ::dup2(fd, 2) < 0 || ::chdir(cwd.c_str()) != 0)
        ::_exit(120);
      ::execve(argv[0], argv.data(), envp);
      ::_exit(121);
    }
    // Reads what Quill draws into a model of the terminal until a row shows want.
    TerminalModel screen(80, 25);
    auto waitShown = [&](const std::string& want) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatience);
      for (;;) {
        for (int y = 0; y < screen.height(); ++y)
          if (screen.rowText(y).find(want) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        screen.feed(pty.receive(100, 20));
      }
    };
    EXPECT_TRUE(waitShown("║alpha"));
    pty.send("two");
    EXPECT_TRUE(waitShown("║twoalpha"));
    pty.send("\x1b[17~");  // F6
    pty.send("one");
    EXPECT_TRUE(waitShown("║onebeta"));
    pty.hangUp();
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
  });
}

// SIGTERM or SIGHUP while the DOS shell runs: the texts are kept at once, without
// waiting for the shell, which ends too.
class DuringTheDosShell : public ::testing::TestWithParam<int> {};

TEST_P(DuringTheDosShell, AnEndingKeepsTheTextsAndEndsTheShellToo) {
  const int sig = GetParam();
  tryAtOnce([sig](const TempDir& dir) {
    Tmux tmux{80, 25, quillCommand(dir, "SHELL=/bin/sh PS1='dos> '", true)};
    ASSERT_TRUE(tmux.ok()) << tmux.error();
    ASSERT_TRUE(typeTheTexts(tmux)) << tmux.capture();
    const int pid = tmux.panePid();
    tmux.sendKeys({"M-f"});
    ASSERT_TRUE(tmux.waitFor("DOS shell", kPatience)) << tmux.capture();
    tmux.sendText("d");
    ASSERT_TRUE(tmux.waitFor("dos>", kPatience)) << tmux.capture();
    const CommandResult shell = runShell("pgrep -P " + std::to_string(pid));
    ASSERT_EQ(shell.status, 0) << shell.output;
    const int shellPid = std::stoi(shell.output);
    ASSERT_EQ(::kill(pid, sig), 0);
    ASSERT_TRUE(waitEnded(pid)) << tmux.capture();
    EXPECT_TRUE(waitEnded(shellPid)) << "the DOS shell was left running";
    EXPECT_TRUE(tmux.waitUntil([&] { return tmux.deadSignal() == sig; }, kPatience)) << tmux.capture();
  });
}

INSTANTIATE_TEST_SUITE_P(Signals, DuringTheDosShell, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& p) { return std::string(sigabbrev_np(p.param)); });

// The other endings, with the terminal still there: the texts are kept, the terminal is
// given back as it was, and the report says where each text went.
class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, KeepsTheTextsAndGivesTheTerminalBack) {
  const int sig = GetParam();
  tryAtOnce([sig](const TempDir& dir) {
    Tmux tmux{80, 25, "env PS1='sh> ' /bin/sh"};
    const int pid = quillFromTheShell(tmux, dir, "sh>");
    ASSERT_GT(pid, 0) << tmux.capture();
    ASSERT_EQ(::kill(pid, sig), 0);
    ASSERT_TRUE(waitEnded(pid));
    ASSERT_TRUE(tmux.waitUntil([&] { return !tmux.alternateOn(); }, kPatience)) << tmux.capture();
    EXPECT_TRUE(
        tmux.waitFor("The changes to " + dir / "a.txt" + " are in " + dir / "a.txt.save" + ".", kPatience))
        << tmux.capture();
    EXPECT_EQ(tmux.format("#{mouse_any_flag} #{mouse_button_flag} #{mouse_sgr_flag} #{cursor_flag}"),
              "0 0 0 1");
    tmux.sendText("echo answer-$((6*7))");
    tmux.sendKeys({"Enter"});
    EXPECT_TRUE(tmux.waitFor("\nanswer-42", kPatience)) << tmux.capture();
  });
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGHUP, SIGPIPE, SIGUSR1),
                         [](const auto& p) { return std::string(sigabbrev_np(p.param)); });

// A hang-up with a dialog on the screen, and more on its heels: one rescue, run to its
// end.
TEST(TwoHangUps, WhileADialogIsOpen) {
  tryAtOnce([](const TempDir& dir) {
    Tmux tmux{80, 25, "env PS1='sh> ' /bin/sh"};
    const int pid = quillFromTheShell(tmux, dir, "sh>");
    ASSERT_GT(pid, 0) << tmux.capture();
    tmux.sendKeys({"F3"});
    ASSERT_TRUE(tmux.waitFor("Open file", kPatience)) << tmux.capture();
    // Hang-ups every tenth of a millisecond for a while, so that some arrive while the
    // texts are being kept.
    for (int i = 0; i < 100 && ::kill(pid, SIGHUP) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    ASSERT_TRUE(waitEnded(pid));
    EXPECT_TRUE(tmux.waitUntil([&] { return !tmux.alternateOn(); }, kPatience)) << tmux.capture();
  });
}

}  // namespace
