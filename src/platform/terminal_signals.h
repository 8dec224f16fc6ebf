#pragma once
// The terminal's signals, inside the terminal layer: the state their handlers read and
// change, prepared beforehand since a handler may only call async-signal-safe functions,
// and the handlers, which the one terminal that owns them installs (terminal.h says what
// each signal does).

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>

namespace platform {

enum class Written : uint8_t { All, Abandoned, Failed };

// Writes everything, through interrupted and partial writes; Failed when the terminal
// is gone. With stop, a write that a signal interrupts while *stop is set is abandoned,
// so that a terminal that takes nothing cannot hold the program. Async-signal-safe.
Written writeAll(int fd, const char* data, size_t size, const volatile sig_atomic_t* stop = nullptr);

// The state of a terminal that its signal handlers read and change. Every terminal keeps
// its own; the handlers work on that of the terminal that owns them. The restore string
// is double-buffered so that it can be rebuilt while a handler might read it.
struct SignalState {
  volatile sig_atomic_t active = 0;           // full-screen mode is on and must be left
  volatile sig_atomic_t consoleColoured = 0;  // the plain console's colour was set
  volatile sig_atomic_t restoreIndex = 0;
  char restore[2][512] = {};
  size_t restoreLength[2] = {0, 0};
  // The modes the terminal had when full-screen mode was entered, to give back.
  volatile sig_atomic_t savedValid = 0;
  termios saved{};
  // The first ending that arrived (an ending signal's number, SIGHUP for the terminal
  // gone): the program is to end, once it has kept what it must. Only the first counts.
  volatile sig_atomic_t endSignal = 0;
  volatile sig_atomic_t gone = 0;  // the terminal is gone: nothing is written to it
  int ttyFd = -1;
  int notifyFd = -1;  // the self-pipe's write end: 'w' for SIGWINCH, 'c' SIGCONT, 'e' an ending
};

// Notes an ending as the handlers do, for the terminal that owns them: only the first
// one counts, and a byte on the self-pipe wakes the main loop. A SIGPIPE that a write of
// this process raised (info says so) is none. Async-signal-safe.
void noteEnding(int sig, const siginfo_t* info);
// The ending signals.
void endingSignals(sigset_t& set);

// The handlers, installed for one terminal's state at a time: fatal signals restore
// its terminal and end the program; endings set endSignal; SIGWINCH and SIGCONT wake
// the main loop; a stop from outside leaves full-screen mode first. The process's exit
// restores the owner's terminal too.
class SignalHandlers {
 public:
  SignalHandlers() = default;
  ~SignalHandlers() { release(); }
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  // Installs them for state when no other terminal has them; false otherwise.
  bool claim(SignalState& state);
  // Puts back what was there before; nothing when not claimed.
  void release();
  bool claimed() const { return claimed_; }

  static constexpr size_t kCapacity = 32;  // signals handled, at most

 private:
  struct sigaction old_[kCapacity] = {};
  int oldSignal_[kCapacity] = {};
  int oldCount_ = 0;
  stack_t altStack_{};
  bool claimed_ = false;
};

// While it lives, SIGTTOU is blocked: a tcsetattr or a write from a background process
// would otherwise stop it.
class BlockTtou {
 public:
  BlockTtou() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockTtou() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  BlockTtou(const BlockTtou&) = delete;
  BlockTtou& operator=(const BlockTtou&) = delete;

 private:
  sigset_t old_;
};

}  // namespace platform
