// Other programs and the end: a program run as a job of its own (File, DOS shell), and
// the end of the process after a hang-up, passed on to a program still running.
#include "platform/terminal.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/terminal_tty.h"

extern char** environ;

namespace platform {
namespace {

// Waits until the program ends (answers its pid, with its wait status in ws) or an
// ending arrives (answers 0), or waiting fails (-1). For the terminal that owns the
// signal handlers, the endings and SIGCHLD are taken here rather than by the handlers
// while it looks, so that one arriving just before the wait cannot be missed: the wait
// would then last as long as the program.
pid_t waitForProgram(SignalState& state, bool ownsSignals, pid_t pid, int& ws) {
  pid_t r;
  if (!ownsSignals) {
    while ((r = ::waitpid(pid, &ws, 0)) < 0 && errno == EINTR) {}
    return r;
  }
  sigset_t taken, old;
  endingSignals(taken);
  sigaddset(&taken, SIGCHLD);
  ::pthread_sigmask(SIG_BLOCK, &taken, &old);
  for (;;) {
    r = ::waitpid(pid, &ws, WNOHANG);
    if (r != 0 && !(r < 0 && errno == EINTR)) break;
    if (state.endSignal) break;
    // A second at most: should SIGCHLD be ignored, the program is reaped unseen.
    const timespec second{1, 0};
    siginfo_t info{};
    const int sig = ::sigtimedwait(&taken, &info, &second);
    if (sig > 0 && sig != SIGCHLD) noteEnding(sig, &info);
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return state.endSignal && r == 0 ? 0 : r;
}

}  // namespace

int TerminalPlatform::runProgram(const std::string& path) {
  Tty& t = *tty_;
  // The program gets a process group of its own and the terminal with it, as a shell
  // gives a job: the keys that signal (Ctrl+C, Ctrl+\, Ctrl+Z) reach it alone, and a
  // signal sent to this process is this process's. Where the terminal cannot be handed
  // over, the program runs in this process's group, and those keys, which then reach
  // this process too, are ignored meanwhile. A stop is ignored either way: the
  // program has the terminal until it ends.
  const pid_t foreground = t.isTty ? ::tcgetpgrp(t.in) : -1;
  const bool handOver = foreground >= 0 && foreground == ::getpgrp();
  struct sigaction ignore = {}, oldInt = {}, oldQuit = {}, oldStop = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (!handOver) {
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
  }
  ::sigaction(SIGTSTP, &ignore, &oldStop);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (handOver) {
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);
  std::string program = path;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  int status = -1;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ) == 0) {
    if (handOver) {
      BlockTtou block;
      ::tcsetpgrp(t.in, pid);
      // Should it have looked at the terminal before it was its, it stopped itself.
      ::kill(-pid, SIGCONT);
    }
    int ws = 0;
    const pid_t r = waitForProgram(t.state, t.handlers.claimed(), pid, ws);
    if (r == 0) {
      // An ending does not wait for the program: the texts are kept now, and
      // endProgram passes the ending on to it.
      t.program = pid;
      t.programGroup = handOver;
    }
    if (r == pid) {
      if (WIFEXITED(ws))
        status = WEXITSTATUS(ws);
      else if (WIFSIGNALED(ws))
        status = 128 + WTERMSIG(ws);
    }
    if (handOver && t.program == 0) {
      BlockTtou block;
      ::tcsetpgrp(t.in, ::getpgrp());
    }
  }
  posix_spawnattr_destroy(&attr);
  if (!handOver) {
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
  }
  ::sigaction(SIGTSTP, &oldStop, nullptr);
  return status;
}

void TerminalPlatform::endProgram() {
  Tty& t = *tty_;
  const int sig = t.state.endSignal ? static_cast<int>(t.state.endSignal) : SIGTERM;
  suspend();
  if (consoleColoured_) send("\x1b[0m");
  // A program still running (File, DOS shell) ends too: it gets the same signal, then
  // the hang-up that an interactive shell does not ignore (it ignores SIGTERM and
  // SIGINT), and a continue should it be stopped.
  if (t.program > 0) {
    const pid_t to = t.programGroup ? -t.program : t.program;
    ::kill(to, sig);
    if (sig != SIGHUP) ::kill(to, SIGHUP);
    ::kill(to, SIGCONT);
  }
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

}  // namespace platform
