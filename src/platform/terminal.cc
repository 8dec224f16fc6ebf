// The terminal itself: taken and given back, full-screen mode entered and left, frames
// and the plain console written to it, its size, the clock.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/cp437.h"
#include "platform/osc52.h"
#include "platform/terminal_tty.h"
#include "platform/textcells.h"

namespace platform {
namespace {

// A new open description of the terminal on fd, for reading without blocking, or -1.
int reopenNonBlocking(int fd) {
  constexpr int flags = O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  int r = ::open(path.c_str(), flags);
  char name[256];
  if (r < 0 && ::ttyname_r(fd, name, sizeof name) == 0) r = ::open(name, flags);
  return r;
}

}  // namespace

int processId() { return static_cast<int>(::getpid()); }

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
  if (options_.handleSignals && t.in >= 0) t.handlers.claim(t.state);
}

TerminalPlatform::~TerminalPlatform() {
  suspend();
  if (consoleColoured_) send("\x1b[0m");
  Tty& t = *tty_;
  t.handlers.release();
  if (t.pipe[0] >= 0) ::close(t.pipe[0]);
  if (t.pipe[1] >= 0) ::close(t.pipe[1]);
  if (t.read != t.in) ::close(t.read);
  if (t.own) ::close(t.in);
}

bool TerminalPlatform::ok() const { return tty_->in >= 0; }

bool TerminalPlatform::handlesSignals() const { return tty_->handlers.claimed(); }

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
  if (!tty_->handlers.claimed()) return;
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

uint64_t TerminalPlatform::nowMs() const {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(TerminalClock::now() - tty_->start).count();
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

bool TerminalPlatform::delay(int ms) {
  if (ms <= 0) return false;
  if (suspended_) {
    if (const int key = waitForKey(ms); key >= 0) return key == 1;
  }
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // An ending cuts the wait short, or leaves it out when it came first.
  while (!tty_->state.endSignal && ::nanosleep(&left, &left) != 0 && errno == EINTR) {}
  return false;
}

bool TerminalPlatform::tone(int, int ms) {
  bell();
  return delay(ms);
}

void TerminalPlatform::bell() {
  if (suspended_ || entered()) send("\a");  // not to a terminal that is the shell's now
}

void TerminalPlatform::setClipboard(std::string_view utf8) {
  if (entered() && !traits_.linuxConsole) send(osc52Sequence(utf8));
}

std::optional<std::string> TerminalPlatform::getEnv(const std::string& name) { return options_.env(name); }

void TerminalPlatform::consoleGoto(int col, int row) {
  send("\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H");
}

void TerminalPlatform::consoleAttr(uint8_t attr) {
  // Marked before it is sent, so that a signal in between still resets it.
  consoleColoured_ = true;
  tty_->state.consoleColoured = 1;
  send(encoder_.sgrFor(attr));
}

void TerminalPlatform::consoleFreshLine() {
  // Without asking the terminal where the cursor is: a line's width of blanks ends at
  // its last column when the cursor stood at the start of a line, and a carriage
  // return goes back there; after anything else they run on to the next line, where
  // the return then goes.
  int cols = screen_.width();
  if (winsize ws{}; tty_->isTty && ::ioctl(tty_->out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
    cols = ws.ws_col;
  send(std::string(static_cast<size_t>(cols), ' ') + "\r");
}

void TerminalPlatform::consoleWrite(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const TextCluster c = nextCluster(text);
    if (text[0] == '\n') {
      out += "\r\n";
    } else {
      const char32_t ch = cellCharOf(c, text);
      if (isClusterId(ch))
        out += clusterText(ch);
      else
        appendUtf8(out, ch);
    }
    text.remove_prefix(c.length);
  }
  send(out);
}

}  // namespace platform
