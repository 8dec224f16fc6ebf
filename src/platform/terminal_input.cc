// Waiting for input: the terminal's bytes decoded into events, its replies answered,
// the signals' notes on the self-pipe, the ending answered as a hang-up, and a key
// awaited on the plain console.
#include "platform/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/terminal_tty.h"

namespace platform {
namespace {

using Clock = TerminalClock;

// A paste whose end mark has not come by a pause this long in the input has ended.
constexpr int kPastePauseMs = 500;
// How often a process kept from its terminal looks whether it has it again.
constexpr int kForegroundCheckMs = 200;

int msSince(Clock::time_point from, Clock::time_point to) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

}  // namespace

bool TerminalPlatform::hungUp() const {
  const Tty& t = *tty_;
  if (t.read < 0) return false;
  pollfd p{t.read, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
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

    if (!pollInput(wait, away, signalled)) return false;
  }
}

bool TerminalPlatform::pollInput(int wait, bool away, bool& signalled) {
  Tty& t = *tty_;
  pollfd fds[2];
  nfds_t count = 0;
  const bool reading = t.read >= 0 && !away;
  if (reading) fds[count++] = {t.read, POLLIN, 0};
  if (t.pipe[0] >= 0) fds[count++] = {t.pipe[0], POLLIN, 0};
  if (count == 0 && !away) return false;
  int ready = ::poll(fds, count, wait);
  if (ready < 0) return errno == EINTR;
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
  return true;
}

int TerminalPlatform::waitForKey(int ms) {
  Tty& t = *tty_;
  termios saved{};
  if (!t.isTty || t.state.gone || t.read < 0 || !inForeground() || ::tcgetattr(t.in, &saved) != 0) return -1;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  quiet.c_cc[VMIN] = 1;
  quiet.c_cc[VTIME] = 0;
  BlockTtou block;
  if (::tcsetattr(t.in, TCSANOW, &quiet) != 0) return -1;
  const Clock::time_point start = Clock::now();
  bool key = false;
  for (int left = ms; left > 0 && !key && !t.state.endSignal; left = ms - msSince(start, Clock::now())) {
    pollfd p{t.read, POLLIN, 0};
    const int ready = ::poll(&p, 1, left);
    if (ready < 0 && errno != EINTR) break;
    key = ready > 0;
  }
  // The rest of a key's sequence follows it at once. Then what was typed goes, unread:
  // it was for the pause, not for the shell.
  if (key) ::poll(nullptr, 0, std::min(traits_.escDelayMs, 50));
  ::tcsetattr(t.in, TCSAFLUSH, &saved);
  return key ? 1 : 0;
}

}  // namespace platform
