/*
 * Opens both ends of a pseudo-terminal and plays the terminal for a program working on the other
 * end. send() and receive() move bytes through the controlling side, while modes() and setEcho()
 * look at and change the terminal side's settings. A descriptor of -1 means closed or never
 * opened, which ok() and the destructor rely on.
 */
#include "support/platform/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace quilltest {

PseudoTerminal::PseudoTerminal(int cols, int rows) {
  controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (controller_ < 0) return;
  char name[128];
  if (::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0 ||
      ::ptsname_r(controller_, name, sizeof name) != 0) {
    ::close(controller_);
    // Marks the number as given up, so that the destructor does not close it a second time.
    controller_ = -1;
    return;
  }
  terminal_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  resize(cols, rows, false);
}

PseudoTerminal::~PseudoTerminal() {
  if (terminal_ >= 0) ::close(terminal_);
  if (controller_ >= 0) ::close(controller_);
}

void PseudoTerminal::hangUp() {
  if (controller_ >= 0) ::close(controller_);
  controller_ = -1;
}

void PseudoTerminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(controller_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::string PseudoTerminal::receive(int timeoutMs, int quietMs) {
  std::string out;
  int wait = timeoutMs;
  for (;;) {
    pollfd p{controller_, POLLIN, 0};
    int r = ::poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    // A timeout, an error or a hang-up with nothing left to read ends the wait with what has been
    // gathered.
    if (r <= 0 || !(p.revents & POLLIN)) return out;
    char buf[4096];
    ssize_t n = ::read(controller_, buf, sizeof buf);
    if (n <= 0) return out;
    out.append(buf, static_cast<size_t>(n));
    wait = quietMs;
  }
}

void PseudoTerminal::resize(int cols, int rows, bool signalThisProcess) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(controller_, TIOCSWINSZ, &ws);
  if (signalThisProcess) ::kill(::getpid(), SIGWINCH);
}

PseudoTerminal::Modes PseudoTerminal::modes() const {
  // Zeroed first, so that the flags read as off if the call cannot fill it.
  termios t{};
  ::tcgetattr(terminal_, &t);
  Modes m{};
  m.canonical = t.c_lflag & ICANON;
  m.echo = t.c_lflag & (ECHO | ECHONL);
  m.signals = t.c_lflag & ISIG;
  m.extensions = t.c_lflag & IEXTEN;
  m.flowControl = t.c_iflag & IXON;
  m.crToNl = t.c_iflag & (ICRNL | INLCR | IGNCR);
  m.outputProcessing = t.c_oflag & OPOST;
  // CSIZE masks a field of several bits, so it is compared with CS8 as a whole.
  m.eightBit = (t.c_cflag & CSIZE) == CS8 && !(t.c_cflag & PARENB);
  m.minBytes = t.c_cc[VMIN];
  m.timeTenths = t.c_cc[VTIME];
  return m;
}

void PseudoTerminal::setEcho(bool on) {
  termios t{};
  ::tcgetattr(terminal_, &t);
  if (on)
    t.c_lflag |= ECHO;
  else
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(terminal_, TCSANOW, &t);
}

}  // namespace quilltest
