#include "platform/terminal_signals.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace platform {

Written writeAll(int fd, const char* data, size_t size, const volatile sig_atomic_t* stop) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      if (stop && *stop) return Written::Abandoned;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return Written::Failed;
    }
  }
  return Written::All;
}

namespace {

// The state of the terminal that owns the signal handlers, or nullptr. A terminal
// becomes the owner by claiming it while it is free, so there is never a second.
std::atomic<SignalState*> signalOwner{nullptr};
static_assert(std::atomic<SignalState*>::is_always_lock_free, "read by the signal handlers");

void restoreFromSignal(SignalState& s) {
  if (s.gone) {
    s.active = 0;
    s.consoleColoured = 0;
    return;
  }
  if (!s.active) {
    // Out of full-screen mode (the farewell, a shell's prompt): only the console's
    // colour is left to give back.
    if (s.consoleColoured) {
      s.consoleColoured = 0;
      static const char reset[] = "\x1b[0m";
      writeAll(s.ttyFd, reset, sizeof reset - 1);
    }
    return;
  }
  s.active = 0;
  s.consoleColoured = 0;  // the restore string resets the colours
  int i = s.restoreIndex;
  writeAll(s.ttyFd, s.restore[i], s.restoreLength[i]);
  if (s.savedValid) ::tcsetattr(s.ttyFd, TCSADRAIN, &s.saved);
}

void restoreOwner() {
  if (SignalState* s = signalOwner.load()) restoreFromSignal(*s);
}

// Installed with SA_RESETHAND: the default action is back when it re-raises.
void onFatalSignal(int sig) {
  int saved = errno;
  restoreOwner();
  ::raise(sig);
  errno = saved;
}

// The endings (kEndSignals): the first one is noted, with a byte that wakes the main
// loop's poll, and the main loop ends the program as that signal would once it has
// kept what it must. Every one after it changes nothing: a real hang-up arrives as
// several at once (SIGHUP from the kernel and from the shell, SIGCONT, the input's
// end), and none of them may cut that short. A SIGPIPE that a write of this process
// raised is no ending by itself: the write's error says the terminal is gone.
void onEndSignal(int sig, siginfo_t* info, void*) {
  int saved = errno;
  noteEnding(sig, info);
  errno = saved;
}

void onNotifySignal(int sig) {
  int saved = errno;
  char c = sig == SIGWINCH ? 'w' : 'c';
  SignalState* s = signalOwner.load();
  if (s && s->notifyFd >= 0) (void)::write(s->notifyFd, &c, 1);
  errno = saved;
}

// A stop from outside (kill -TSTP; Ctrl+Z reaches the program as a key): leave
// full-screen mode, stop, and on SIGCONT let the program enter it again. Once the
// program is ending it does not stop: that would only hold up what it keeps.
void onStopSignal(int) {
  int saved = errno;
  SignalState* s = signalOwner.load();
  if (s && s->endSignal) {
    errno = saved;
    return;
  }
  restoreOwner();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  struct sigaction again {};
  again.sa_handler = onStopSignal;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &again, nullptr);
  errno = saved;
}

// Fatal: the terminal is restored and the program ends at once, as the signal asks.
constexpr int kFatalSignals[] = {SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// Endings: every signal whose default would end the program while its texts could
// still be kept.
constexpr int kEndSignals[] = {SIGHUP,  SIGTERM,   SIGINT,  SIGPIPE, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR};
constexpr int kNotifySignals[] = {SIGWINCH, SIGCONT};
static_assert(std::size(kFatalSignals) + std::size(kEndSignals) + std::size(kNotifySignals) + 1 <=
                  SignalHandlers::kCapacity,
              "room for each one's old action");

// The crash handlers run on this stack, so that a stack overflow can still restore the
// terminal.
alignas(16) char alternateStack[64 * 1024];

}  // namespace

void noteEnding(int sig, const siginfo_t* info) {
  const bool ownWrite = sig == SIGPIPE && info && info->si_code == SI_USER && info->si_pid == ::getpid();
  SignalState* s = signalOwner.load();
  if (!s || ownWrite) return;
  if (!s->endSignal) s->endSignal = sig;
  char c = 'e';
  if (s->notifyFd >= 0) (void)::write(s->notifyFd, &c, 1);
}

void endingSignals(sigset_t& set) {
  sigemptyset(&set);
  for (int sig : kEndSignals) sigaddset(&set, sig);
}

bool SignalHandlers::claim(SignalState& state) {
  SignalState* unclaimed = nullptr;
  if (claimed_ || !signalOwner.compare_exchange_strong(unclaimed, &state)) return false;
  altStack_.ss_sp = alternateStack;
  altStack_.ss_size = sizeof alternateStack;
  altStack_.ss_flags = 0;
  ::sigaltstack(&altStack_, nullptr);
  auto install = [this](int sig, struct sigaction act) {
    sigemptyset(&act.sa_mask);
    oldSignal_[oldCount_] = sig;
    ::sigaction(sig, &act, &old_[oldCount_]);
    ++oldCount_;
  };
  auto plain = [](void (*handler)(int), int flags) {
    struct sigaction act {};
    act.sa_handler = handler;
    act.sa_flags = flags;
    return act;
  };
  struct sigaction ending {};
  ending.sa_sigaction = onEndSignal;
  // Not restarted: a wait for another program is cut short, so the texts are kept at once.
  ending.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int sig : kFatalSignals) install(sig, plain(onFatalSignal, SA_RESETHAND | SA_ONSTACK));
  for (int sig : kEndSignals) install(sig, ending);
  for (int sig : kNotifySignals) install(sig, plain(onNotifySignal, SA_RESTART));
  install(SIGTSTP, plain(onStopSignal, SA_RESTART));
  static bool exitHooks = false;
  if (!exitHooks) {
    std::atexit(restoreOwner);
    std::at_quick_exit(restoreOwner);
    exitHooks = true;
  }
  claimed_ = true;
  return true;
}

void SignalHandlers::release() {
  if (!claimed_) return;
  for (int i = oldCount_ - 1; i >= 0; --i) ::sigaction(oldSignal_[i], &old_[i], nullptr);
  oldCount_ = 0;
  signalOwner.store(nullptr);
  claimed_ = false;
}

}  // namespace platform
