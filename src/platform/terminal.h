#pragma once
// The real terminal: raw mode, full-screen mode, frames, input, signals.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/frame_encoder.h"
#include "platform/input_decoder.h"
#include "platform/platform.h"

namespace platform {

// Where the terminal's output goes. Each call carries one whole block: a frame, the
// sequence that enters or leaves full-screen mode, a reply to the terminal.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

// What the environment tells about the terminal.
struct TerminalTraits {
  ScreenCaps caps;
  bool linuxConsole = false;    // TERM=linux: no alternate screen, no probes
  bool backgroundErase = true;  // false inside GNU screen, which does not erase in colour
  int escDelayMs = 25;          // how long a lone Esc waits for the rest of a sequence
};
TerminalTraits terminalTraits(const EnvLookup& env);

struct ScreenSize {
  int cols = 80;
  int rows = 25;
};
// The size the terminal reports (0 when it does not know), else LINES and COLUMNS,
// else 80 x 25; at most maxScreenSide each way (a larger terminal shows the screen at
// its top left, blank beyond).
inline constexpr int maxScreenSide = 1024;
ScreenSize chooseScreenSize(int ttyCols, int ttyRows, const EnvLookup& env);

// This process's id, for check programs that show it.
int processId();

struct TerminalOptions {
  int fd = -1;                   // the terminal, read and written; -1: the controlling terminal
  OutputSink* output = nullptr;  // nullptr: write to the terminal
  EnvLookup env;                 // empty: the process environment
  // Restore the terminal on fatal signals and follow SIGWINCH, SIGTSTP and SIGCONT.
  // One terminal at a time may do so: while one does, another that asks is refused and
  // works without them.
  bool handleSignals = true;
};

// TerminalPlatform is the one class that works on the tty. It starts suspended (the
// terminal as it found it); resume() enters full-screen mode and suspend() restores the
// terminal exactly, as do the destructor, exit(), and every fatal signal. An ending
// (SIGHUP, SIGTERM, SIGINT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
// SIGXCPU, SIGPWR, the end of the terminal's input, a write to it that fails) only sets
// a flag, which waitInput delivers as a HangUp event so that the program can keep its
// texts before endProgram(). However many endings arrive, in any order, they are one:
// none after the first changes anything (only SIGKILL ends the program before it ends
// itself), a stop is ignored meanwhile, full-screen mode is not entered again, and a
// terminal that is gone gets nothing more written to it. A wait for another program
// (runProgram) is cut short by an ending; endProgram then passes it on to that
// program. While resumed
// it keeps the kitty keyboard protocol (or xterm's modifyOtherKeys) enabled when the
// terminal has it, answers the terminal's replies itself, and sends each frame in one
// write, nothing at all when the frame did not change. It holds the terminal only while
// the process is in its foreground process group: a stop from outside gives the
// terminal back, and in the background nothing is written or read; full-screen mode
// comes back, redrawn, once the process is in the foreground again. The signals, the
// stop and exit() act on the terminal that owns the signal handlers; each terminal
// keeps the modes it found and gives back only those.
class TerminalPlatform : public Platform {
 public:
  explicit TerminalPlatform(TerminalOptions options = {});
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  // False when there is no terminal to work on.
  bool ok() const;
  // Whether this terminal owns the signal handlers (asked for, and no other owned them).
  bool handlesSignals() const;
  // Whether an ending has arrived (the program is to end, after a farewell too).
  bool ending() const;
  const TerminalTraits& traits() const { return traits_; }

  // The blocks sent on entering and leaving full-screen mode, in the present state.
  std::string enterSequence() const;
  std::string leaveSequence() const;

  ScreenBuffer& screen() override { return screen_; }
  ScreenCaps caps() const override { return traits_.caps; }
  void flush() override;
  void requestSize(int cols, int rows) override;
  void suspend() override;
  void resume() override;
  bool suspended() const override { return suspended_; }
  bool waitInput(InputEvent& event, int timeoutMs) override;
  uint64_t nowMs() const override;
  Date today() override;
  TimeOfDay timeOfDay() override;
  bool delay(int ms) override;
  bool tone(int hz, int ms) override;
  void bell() override;
  // OSC 52 while the terminal is held, never to the Linux console (which would show it).
  void setClipboard(std::string_view utf8) override;
  std::optional<std::string> getEnv(const std::string& name) override;
  int runProgram(const std::string& path) override;
  void consoleGoto(int col, int row) override;
  void consoleAttr(uint8_t attr) override;
  void consoleWrite(std::string_view text) override;
  void consoleFreshLine() override;
  bool lowMemory() override { return false; }
  [[noreturn]] void endProgram() override;

 private:
  struct Tty;
  enum class Keyboard : uint8_t { Unknown, Kitty, Legacy };

  void send(std::string_view bytes);
  // The terminal is gone (its input ended, a write to it failed): nothing more is
  // written to it, and the program is to end.
  void terminalGone();
  // Whether the terminal has hung up, as far as a look without waiting tells.
  bool hungUp() const;
  void handleReply(const TerminalReply& reply);
  void handleSignalBytes();
  // Waits up to wait ms (without limit when wait < 0) for the terminal's bytes, which go
  // to the decoder, or the self-pipe's, which set signalled. Answers false when there
  // is nothing to wait on or the wait failed.
  bool pollInput(int wait, bool away, bool& signalled);
  void readSize(bool announce);
  void updateRestore();
  void enterRaw();
  // The plain console's wait for a key: up to ms, with keys read one by one and
  // unechoed meanwhile (Ctrl+C among them). Answers 1 when a key ended it (what was
  // typed is taken), 0 when the time ran out or an end was asked for, -1 when the
  // terminal cannot be waited on (no terminal of this process's own).
  int waitForKey(int ms);
  // Whether the process is in the terminal's foreground process group.
  bool inForeground() const;
  // Full-screen mode on the terminal: entered by enter() when the process is in the
  // foreground (false otherwise), left by leave() or by the stop handler.
  bool entered() const;
  bool enter();
  void leave();

  TerminalOptions options_;
  TerminalTraits traits_;
  std::unique_ptr<Tty> tty_;
  ScreenBuffer screen_;
  FrameEncoder encoder_;
  InputDecoder decoder_;
  std::string frame_;
  // Full-screen mode is wanted while not suspended_; it is on the terminal while
  // entered(). They differ while the process is stopped or in the background.
  bool suspended_ = true;
  bool entered_ = false;
  bool resizePending_ = false;
  // The keyboard upgrade: found out once by the probe, enabled on every resume.
  Keyboard keyboard_ = Keyboard::Unknown;
  bool probing_ = false;
  bool kittyPushed_ = false;
  bool modifyOtherKeysOn_ = false;
  // Whether the terminal had Alt-sends-Esc (mode 1036) set before we set it.
  bool altEscWasSet_ = false;
  // The console's colour was set since full-screen mode was left: the colours go back
  // to the terminal's own when the terminal is let go.
  bool consoleColoured_ = false;
};

}  // namespace platform
