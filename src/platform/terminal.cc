#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/cp437.h"

extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A paste whose end mark has not come by a pause this long in the input has ended.
constexpr int kPastePauseMs = 500;
// How often a process kept from its terminal looks whether it has it again.
constexpr int kForegroundCheckMs = 200;

int msSince(Clock::time_point from, Clock::time_point to) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

enum class Written : uint8_t { All, Abandoned, Failed };

// Writes everything, through interrupted and partial writes; Failed when the terminal
// is gone. With stop, a write that a signal interrupts while *stop is set is abandoned,
// so that a terminal that takes nothing cannot hold the program. Async-signal-safe.
Written writeAll(int fd, const char* data, size_t size, const volatile sig_atomic_t* stop = nullptr) {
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

// The state of a terminal that its signal handlers read and change, prepared beforehand:
// they may only call async-signal-safe functions. Every terminal keeps its own; the
// handlers work on that of the terminal that owns them. The restore string is
// double-buffered so that it can be rebuilt while a handler might read it.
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
  int notifyFd = -1;  // the self-pipe's write end
};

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
  const bool ownWrite = sig == SIGPIPE && info && info->si_code == SI_USER && info->si_pid == ::getpid();
  SignalState* s = signalOwner.load();
  if (s && !ownWrite) {
    if (!s->endSignal) s->endSignal = sig;
    char c = 'e';
    if (s->notifyFd >= 0) (void)::write(s->notifyFd, &c, 1);
  }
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
constexpr int kHandled = sizeof kFatalSignals / sizeof(int) + sizeof kEndSignals / sizeof(int) +
                         sizeof kNotifySignals / sizeof(int) + 1;

// A tcsetattr from a background process would stop it with SIGTTOU.
class BlockTtou {
 public:
  BlockTtou() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockTtou() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// A new open description of the terminal on fd, for reading without blocking, or -1.
int reopenNonBlocking(int fd) {
  constexpr int flags = O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  int r = ::open(path.c_str(), flags);
  char name[256];
  if (r < 0 && ::ttyname_r(fd, name, sizeof name) == 0) r = ::open(name, flags);
  return r;
}

int positiveNumber(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  char* end = nullptr;
  long v = std::strtol(text->c_str(), &end, 10);
  return *end == '\0' && v > 0 && v < 100000 ? static_cast<int>(v) : 0;
}

}  // namespace

TerminalTraits terminalTraits(const EnvLookup& env) {
  auto get = [&env](const char* name) { return env(name).value_or(""); };
  const std::string term = get("TERM");
  const std::string colorterm = get("COLORTERM");
  TerminalTraits t;
  // Terminal types without colour: the dumb terminal, the DEC VTs, and the
  // monochrome variants terminfo names with "-m" or "-mono".
  bool colorless =
      term == "dumb" || startsWith(term, "vt") || endsWith(term, "-m") || endsWith(term, "-mono");
  t.caps.color = !colorless;
  t.caps.trueColor = t.caps.color && (colorterm == "truecolor" || colorterm == "24bit");
  t.caps = withNoColor(t.caps, env("NO_COLOR"));
  t.linuxConsole = term == "linux" || startsWith(term, "linux-");
  // GNU screen does not erase in the current colour; tmux, which may also call itself
  // "screen", does.
  t.backgroundErase = !(startsWith(term, "screen") && get("TMUX").empty());
  if (auto delay = env("QUILL_ESCDELAY")) {
    char* end = nullptr;
    long v = std::strtol(delay->c_str(), &end, 10);
    if (!delay->empty() && *end == '\0' && v >= 0 && v <= 10000) t.escDelayMs = static_cast<int>(v);
  }
  return t;
}

ScreenSize chooseScreenSize(int ttyCols, int ttyRows, const EnvLookup& env) {
  ScreenSize size;
  if (ttyCols > 0)
    size.cols = ttyCols;
  else if (int c = positiveNumber(env("COLUMNS")))
    size.cols = c;
  if (ttyRows > 0)
    size.rows = ttyRows;
  else if (int r = positiveNumber(env("LINES")))
    size.rows = r;
  size.cols = std::min(size.cols, maxScreenSide);
  size.rows = std::min(size.rows, maxScreenSide);
  return size;
}

int processId() { return static_cast<int>(::getpid()); }

struct TerminalPlatform::Tty {
  int in = -1;
  int out = -1;
  // Input is read from a description of the terminal of its own, non-blocking: a read
  // restarted after a stop in the background then never waits in the shell's line mode
  // (O_NONBLOCK on the description shared with the shell would reach the shell).
  int read = -1;
  bool own = false;  // opened here, closed here
  bool isTty = false;
  int pipe[2] = {-1, -1};
  SignalState state;
  bool signals = false;  // the owner of the signal handlers
  struct sigaction old[kHandled] = {};
  int oldSignal[kHandled] = {};
  int oldCount = 0;
  stack_t altStack{};
  Clock::time_point start = Clock::now();
  Clock::time_point lastByte = Clock::now();
  bool endingDelivered = false;  // waitInput has answered the ending (HangUp)
  // A program runProgram left running when an ending came, and whether it has a process
  // group of its own.
  pid_t program = 0;
  bool programGroup = false;
};

namespace {
// The crash handlers run on this stack, so that a stack overflow can still restore the
// terminal.
alignas(16) char alternateStack[64 * 1024];
}  // namespace

TerminalPlatform::TerminalPlatform(TerminalOptions options)
    : options_(std::move(options)), tty_(std::make_unique<Tty>()) {
  if (!options_.env) {
    options_.env = [](const std::string& name) -> std::optional<std::string> {
      const char* v = std::getenv(name.c_str());
      if (!v) return std::nullopt;
      return std::string(v);
    };
  }
  traits_ = terminalTraits(options_.env);
  Tty& t = *tty_;
  if (options_.fd >= 0) {
    t.in = t.out = options_.fd;
  } else if (::isatty(0) && ::isatty(1)) {
    t.in = 0;
    t.out = 1;
  } else {
    t.in = t.out = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    t.own = t.in >= 0;
  }
  t.isTty = t.in >= 0 && ::isatty(t.in);
  t.read = t.isTty ? reopenNonBlocking(t.in) : -1;
  if (t.read < 0) t.read = t.in;
  if (::pipe2(t.pipe, O_CLOEXEC | O_NONBLOCK) != 0) t.pipe[0] = t.pipe[1] = -1;

  ColorMode mode = !traits_.caps.color      ? ColorMode::Mono
                   : traits_.caps.trueColor ? ColorMode::TrueColor
                                            : ColorMode::Ansi16;
  encoder_.setOptions({mode, traits_.backgroundErase, traits_.linuxConsole});
  readSize(false);
  resizePending_ = false;

  t.state.ttyFd = t.out;
  t.state.notifyFd = t.pipe[1];
  SignalState* unclaimed = nullptr;
  if (options_.handleSignals && t.in >= 0 && signalOwner.compare_exchange_strong(unclaimed, &t.state)) {
    t.altStack.ss_sp = alternateStack;
    t.altStack.ss_size = sizeof alternateStack;
    t.altStack.ss_flags = 0;
    ::sigaltstack(&t.altStack, nullptr);
    auto install = [&t](int sig, struct sigaction act) {
      sigemptyset(&act.sa_mask);
      t.oldSignal[t.oldCount] = sig;
      ::sigaction(sig, &act, &t.old[t.oldCount]);
      ++t.oldCount;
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
    t.signals = true;
  }
}

TerminalPlatform::~TerminalPlatform() {
  suspend();
  if (consoleColoured_) send("\x1b[0m");
  Tty& t = *tty_;
  if (t.signals) {
    for (int i = t.oldCount - 1; i >= 0; --i) ::sigaction(t.oldSignal[i], &t.old[i], nullptr);
    signalOwner.store(nullptr);
  }
  if (t.pipe[0] >= 0) ::close(t.pipe[0]);
  if (t.pipe[1] >= 0) ::close(t.pipe[1]);
  if (t.read != t.in) ::close(t.read);
  if (t.own) ::close(t.in);
}

bool TerminalPlatform::ok() const { return tty_->in >= 0; }

bool TerminalPlatform::handlesSignals() const { return tty_->signals; }

bool TerminalPlatform::ending() const { return tty_->state.endSignal != 0; }

void TerminalPlatform::send(std::string_view bytes) {
  if (bytes.empty()) return;
  if (options_.output) {
    options_.output->write(bytes);
    return;
  }
  Tty& t = *tty_;
  if (t.out < 0 || t.state.gone) return;
  // Ending, the process may no longer be in the foreground (a shell it started is), and
  // a write there must not stop it.
  std::optional<BlockTtou> block;
  if (t.state.endSignal) block.emplace();
  // Until the ending is answered, a write it interrupts is given up, so that a terminal
  // that takes nothing cannot keep the texts from being kept.
  const Written w =
      writeAll(t.out, bytes.data(), bytes.size(), t.endingDelivered ? nullptr : &t.state.endSignal);
  if (w == Written::Failed) terminalGone();
}

void TerminalPlatform::terminalGone() {
  Tty& t = *tty_;
  t.state.gone = 1;
  if (!t.state.endSignal) t.state.endSignal = SIGHUP;
}

bool TerminalPlatform::hungUp() const {
  const Tty& t = *tty_;
  if (t.read < 0) return false;
  pollfd p{t.read, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

std::string TerminalPlatform::enterSequence() const {
  std::string s;
  if (!traits_.linuxConsole) s += "\x1b[?1049h";
  s += "\x1b[?25l\x1b[?7l\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h";
  if (!traits_.linuxConsole) {
    // Ask for the state of Alt-sends-Esc before setting it, to give it back on leaving.
    s += "\x1b[?1036$p\x1b[?1036h";
    switch (keyboard_) {
      case Keyboard::Unknown: s += "\x1b[?u\x1b[c"; break;  // the kitty query, DA1 behind it
      case Keyboard::Kitty: s += "\x1b[>1u"; break;
      case Keyboard::Legacy: s += "\x1b[>4;1m"; break;
    }
  }
  s += "\x1b[0m\x1b[H\x1b[2J";
  return s;
}

std::string TerminalPlatform::leaveSequence() const {
  std::string s;
  if (kittyPushed_) s += "\x1b[<u";  // kitty's flags belong to the alternate screen
  if (modifyOtherKeysOn_) s += "\x1b[>4m";
  s += "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";
  if (!traits_.linuxConsole && !altEscWasSet_) s += "\x1b[?1036l";
  // The frames' scroll region stays set between them.
  s += "\x1b[0m\x1b[r\x1b[?7h";
  s += traits_.linuxConsole ? "\x1b[?0c" : "\x1b[0 q";
  s += "\x1b[?25h";
  // The Linux console has no alternate screen: clear what was drawn.
  s += traits_.linuxConsole ? "\x1b[H\x1b[2J" : "\x1b[?1049l";
  return s;
}

// The signal handlers' restore string: it ends a synchronized frame that may have been
// cut short and cancels a cut escape sequence (CAN) before leaving.
void TerminalPlatform::updateRestore() {
  if (!tty_->signals) return;
  std::string s = "\x18\x1b[?2026l" + leaveSequence();
  SignalState& state = tty_->state;
  int next = 1 - state.restoreIndex;
  size_t n = std::min(s.size(), sizeof state.restore[next]);
  std::memcpy(state.restore[next], s.data(), n);
  state.restoreLength[next] = n;
  state.restoreIndex = next;
}

void TerminalPlatform::enterRaw() {
  Tty& t = *tty_;
  if (!t.isTty || !t.state.savedValid) return;
  termios raw = t.state.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  BlockTtou block;
  ::tcsetattr(t.in, TCSADRAIN, &raw);
}

bool TerminalPlatform::inForeground() const {
  if (!tty_->isTty) return true;
  pid_t group = ::tcgetpgrp(tty_->in);
  // Not this process's controlling terminal: no other process group owns it either.
  return group < 0 || group == ::getpgrp();
}

bool TerminalPlatform::entered() const { return entered_ && tty_->state.active; }

void TerminalPlatform::resume() {
  if (!suspended_ || !ok()) return;
  suspended_ = false;
  consoleColoured_ = false;  // the leave sequence resets the colours
  tty_->state.consoleColoured = 0;
  enter();
}

bool TerminalPlatform::enter() {
  Tty& t = *tty_;
  // Ending, the terminal is not taken again: it may be gone, or a shell's.
  if (t.state.endSignal || !inForeground()) return false;
  if (t.isTty) {
    termios now{};
    if (::tcgetattr(t.in, &now) == 0) {
      t.state.saved = now;
      t.state.savedValid = 1;
    }
  }
  enterRaw();
  readSize(true);
  probing_ = keyboard_ == Keyboard::Unknown && !traits_.linuxConsole;
  kittyPushed_ = keyboard_ == Keyboard::Kitty && !traits_.linuxConsole;
  modifyOtherKeysOn_ = keyboard_ == Keyboard::Legacy && !traits_.linuxConsole;
  send(enterSequence());
  encoder_.invalidate();
  entered_ = true;
  updateRestore();
  t.state.active = 1;
  return true;
}

void TerminalPlatform::suspend() {
  if (suspended_ || !ok()) return;
  leave();
  suspended_ = true;
}

void TerminalPlatform::leave() {
  if (entered()) {
    Tty& t = *tty_;
    BlockTtou block;  // the process may be in the background by now
    send(leaveSequence());
    if (t.isTty && !t.state.gone) {
      ::tcdrain(t.out);
      if (t.state.savedValid) ::tcsetattr(t.in, TCSADRAIN, &t.state.saved);
    }
  }
  tty_->state.active = 0;
  entered_ = false;
  probing_ = false;
  kittyPushed_ = false;
  modifyOtherKeysOn_ = false;
}

void TerminalPlatform::flush() {
  if (!entered() || !ok()) return;
  frame_.clear();
  encoder_.encode(screen_, frame_);
  send(frame_);
}

void TerminalPlatform::readSize(bool announce) {
  int cols = 0, rows = 0;
  if (tty_->isTty) {
    winsize ws{};
    if (::ioctl(tty_->out, TIOCGWINSZ, &ws) == 0) {
      cols = ws.ws_col;
      rows = ws.ws_row;
    }
  }
  ScreenSize size = chooseScreenSize(cols, rows, options_.env);
  const bool larger = cols > size.cols || rows > size.rows;
  if (EncoderOptions o = encoder_.options(); o.terminalLarger != larger) {
    o.terminalLarger = larger;
    encoder_.setOptions(o);
  }
  if (size.cols != screen_.width() || size.rows != screen_.height()) {
    screen_.resize(size.cols, size.rows);
    encoder_.invalidate();
    if (announce) resizePending_ = true;
  }
}

void TerminalPlatform::requestSize(int cols, int rows) {
  if (entered()) {
    std::string s = "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
    send(s);
  }
  readSize(false);
}

// SIGWINCH and SIGCONT, as bytes on the self-pipe. A continue after the stop handler
// left full-screen mode needs nothing here: waitInput enters it again once the process
// is in the foreground.
void TerminalPlatform::handleSignalBytes() {
  Tty& t = *tty_;
  if (t.pipe[0] < 0) return;
  bool winch = false, cont = false;
  char buf[64];
  ssize_t n;
  while ((n = ::read(t.pipe[0], buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == 'w') winch = true;
      if (buf[i] == 'c') cont = true;
    }
  }
  // Ending, the terminal is left as it is: a continue is part of a hang-up.
  if (t.state.endSignal) return;
  if (cont && entered()) {
    // Stopped without notice (SIGSTOP): the modes are still set, but the shell may
    // have changed the tty and drawn over the screen, or the process now runs in the
    // background, where the terminal is the shell's.
    if (inForeground()) {
      enterRaw();
      encoder_.invalidate();
    } else {
      leave();
    }
  }
  if (winch || cont) {
    readSize(true);
    if (!resizePending_ && entered()) {
      // Same size: the terminal may still have rearranged what it shows.
      encoder_.invalidate();
      flush();
    }
  }
}

void TerminalPlatform::handleReply(const TerminalReply& reply) {
  switch (reply.kind) {
    case TerminalReply::Kind::KittyKeyboardFlags:
      if (probing_ && entered() && !kittyPushed_) {
        keyboard_ = Keyboard::Kitty;
        send("\x1b[>1u");
        kittyPushed_ = true;
        updateRestore();
      }
      break;
    case TerminalReply::Kind::DeviceAttributes:
      if (!probing_) break;
      probing_ = false;
      if (keyboard_ == Keyboard::Unknown) {
        // No kitty protocol: xterm's modifyOtherKeys level 1 still tells Ctrl+Enter and
        // Shift+Enter from Enter, and leaves plain and shifted letters as text.
        keyboard_ = Keyboard::Legacy;
        if (entered()) {
          send("\x1b[>4;1m");
          modifyOtherKeysOn_ = true;
          updateRestore();
        }
      }
      break;
    case TerminalReply::Kind::ModeReport:
      if (reply.value == 1036) {
        altEscWasSet_ = reply.value2 == 1 || reply.value2 == 3;
        updateRestore();
      }
      break;
    default: break;
  }
}

bool TerminalPlatform::waitInput(InputEvent& event, int timeoutMs) {
  Tty& t = *tty_;
  // The clock is read only where a limit needs it: the caller's timeout, and the wait
  // for the rest of a sequence or of a paste.
  const Clock::time_point start = timeoutMs >= 0 ? Clock::now() : Clock::time_point{};
  bool first = true;
  // The self-pipe is read when poll finds bytes in it, not on every call: a key costs
  // one poll and one read.
  bool signalled = false;
  for (;;) {
    if (signalled) {
      handleSignalBytes();
      signalled = false;
    }
    if (t.state.endSignal) {
      // Answered as often as it is asked. The first time, whether the terminal is still
      // there decides whether anything more is written to it.
      if (!t.endingDelivered && hungUp()) terminalGone();
      t.endingDelivered = true;
      event = InputEvent::hangUp();
      return true;
    }
    // Full-screen mode is wanted but left: the process was stopped, or it runs in the
    // background. It comes back as soon as the terminal is the process's again, and
    // until then nothing is read from the terminal.
    bool away = false;
    if (!suspended_ && !entered()) {
      entered_ = false;
      away = !enter();
      if (!away && !resizePending_) flush();
    }
    if (resizePending_) {
      resizePending_ = false;
      event = InputEvent::resize(screen_.width(), screen_.height());
      return true;
    }
    TerminalReply reply;
    while (decoder_.nextReply(reply)) handleReply(reply);
    if (decoder_.next(event)) return true;

    // Bytes whose meaning depends on what follows, and an open paste, wait for more
    // input only so long.
    const bool expiring = decoder_.pending() || decoder_.pasting();
    const Clock::time_point now = expiring || timeoutMs >= 0 ? Clock::now() : Clock::time_point{};
    int expireLeft = -1;
    if (expiring) {
      expireLeft = (decoder_.pasting() ? kPastePauseMs : traits_.escDelayMs) - msSince(t.lastByte, now);
      if (expireLeft <= 0) {
        decoder_.expire();
        continue;
      }
    }
    int left = -1;
    if (timeoutMs >= 0) {
      left = timeoutMs - msSince(start, now);
      if (left < 0) left = 0;
      if (left == 0 && !first) return false;
    }
    first = false;
    int wait = left;
    if (expireLeft > 0 && (wait < 0 || expireLeft < wait)) wait = expireLeft;
    // A shell's fg may give the terminal back without a continue signal.
    if (away && (wait < 0 || kForegroundCheckMs < wait)) wait = kForegroundCheckMs;

    pollfd fds[2];
    nfds_t count = 0;
    const bool reading = t.read >= 0 && !away;
    if (reading) fds[count++] = {t.read, POLLIN, 0};
    if (t.pipe[0] >= 0) fds[count++] = {t.pipe[0], POLLIN, 0};
    if (count == 0 && !away) return false;
    int ready = ::poll(fds, count, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (t.pipe[0] >= 0 && (fds[count - 1].revents & POLLIN)) signalled = true;
    if (ready > 0 && reading && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[4096];
      ssize_t n = ::read(t.read, buf, sizeof buf);
      if (n > 0) {
        decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
        if (decoder_.pending() || decoder_.pasting()) t.lastByte = Clock::now();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The end of the input: the terminal hung up, one ending like any other.
        terminalGone();
      }
    }
  }
}

uint64_t TerminalPlatform::nowMs() const {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tty_->start).count();
  return static_cast<uint64_t>(ms);
}

Date TerminalPlatform::today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

TimeOfDay TerminalPlatform::timeOfDay() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  ::localtime_r(&ts.tv_sec, &tm);
  return {tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ts.tv_nsec / 10000000)};
}

void TerminalPlatform::delay(int ms) {
  if (ms <= 0) return;
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // An ending cuts the wait short, or leaves it out when it came first.
  while (!tty_->state.endSignal && ::nanosleep(&left, &left) != 0 && errno == EINTR) {}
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

void TerminalPlatform::tone(int, int ms) {
  bell();
  delay(ms);
}

void TerminalPlatform::bell() {
  if (suspended_ || entered()) send("\a");  // not to a terminal that is the shell's now
}

std::optional<std::string> TerminalPlatform::getEnv(const std::string& name) { return options_.env(name); }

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
    pid_t r;
    while ((r = ::waitpid(pid, &ws, 0)) < 0 && errno == EINTR) {
      // An ending does not wait for the program: the texts are kept now, and
      // endProgram passes the ending on to it.
      if (t.state.endSignal) {
        t.program = pid;
        t.programGroup = handOver;
        break;
      }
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

void TerminalPlatform::consoleGoto(int col, int row) {
  send("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H");
}

void TerminalPlatform::consoleAttr(uint8_t attr) {
  // Marked before it is sent, so that a signal in between still resets it.
  consoleColoured_ = true;
  tty_->state.consoleColoured = 1;
  send(encoder_.sgrFor(attr));
}

void TerminalPlatform::consoleWrite(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\r\n";
    else
      appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(c)));
  }
  send(out);
}

}  // namespace platform
