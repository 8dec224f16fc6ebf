#pragma once
// The machine under the framework: the screen, the input, the clock, the environment,
// running another program and the plain console after shutdown. Two implementations:
// the real terminal (terminal.h), built only by main(), and the headless platform of
// the tests (headless.h). The framework reaches the one in use through host().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input.h"
#include "platform/screen.h"

namespace platform {

struct Date {
  int year = 0;
  int month = 0;      // 1 to 12
  int day = 0;        // 1 to 31
  int dayOfWeek = 0;  // 0 = Sunday
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

struct ScreenCaps {
  bool color = true;       // false: draw in black and white
  bool trueColor = false;  // 24-bit VGA colours rather than the 16 ANSI ones
};

// The caps with colour taken away when the environment asks for none: NO_COLOR set to
// anything but the empty string. Every platform's caps() answer through it, so that
// nothing above the platform looks at NO_COLOR.
ScreenCaps withNoColor(ScreenCaps caps, const std::optional<std::string>& noColor);

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Screen. The framework draws into screen(); flush() shows what changed since the
  // last flush. It is called once per turn of the event loop, before waiting for input.
  virtual ScreenBuffer& screen() = 0;
  virtual ScreenCaps caps() const = 0;
  virtual void flush() = 0;
  // Asks for a screen of cols x rows (the 25/50-line switch). The screen may keep its
  // size; callers read screen() afterwards and use what it has.
  virtual void requestSize(int cols, int rows) = 0;

  // --- Full-screen mode. resume() enters it (raw input, alternate screen, mouse on) and
  // makes the next flush() send the whole screen; suspend() leaves it (normal screen,
  // cooked mode, mouse off, cursor visible). A platform starts suspended.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  virtual bool suspended() const = 0;

  // --- Input. Waits up to timeoutMs (negative: without limit) for the next event;
  // false when none arrived in time.
  virtual bool waitInput(InputEvent& event, int timeoutMs) = 0;

  // --- Time. nowMs() counts milliseconds from an arbitrary start; ticks() counts the
  // same clock in ticks of about 55 ms (18.2 a second).
  virtual uint64_t nowMs() const = 0;
  uint32_t ticks() const;
  virtual Date today() = 0;
  virtual TimeOfDay timeOfDay() = 0;
  // Waits ms. While suspended, on the plain console, a key pressed ends the wait at
  // once and is taken (it does not reach the shell afterwards), Ctrl+C too: the answer
  // is then true.
  virtual bool delay(int ms) = 0;
  // A tone of the given pitch and length: the terminal's bell (or nothing), then the
  // wait, which a key ends as it ends delay's; answers as delay.
  virtual bool tone(int hz, int ms) = 0;
  virtual void bell() = 0;

  // --- The terminal's clipboard: the UTF-8 text goes there too (OSC 52), for other
  // programs to paste. Only while in full-screen mode; a terminal that does not take it
  // ignores it.
  virtual void setClipboard(std::string_view utf8) = 0;

  // --- Environment and other programs.
  virtual std::optional<std::string> getEnv(const std::string& name) = 0;
  // Runs the program with no arguments and waits for it. Call it while suspended.
  // Answers its exit status, or -1 when it could not be started or when the program is
  // to end (a hang-up) before it did: it is then left running, and endProgram() ends
  // it too.
  virtual int runProgram(const std::string& path) = 0;

  // --- The plain console, used while suspended (after shutdown, before a shell).
  // Columns and rows count from 1; text is UTF-8 (a byte that is no part of a UTF-8
  // character, and a control character, shows as its code page 437 glyph), '\n' ends a
  // line.
  virtual void consoleGoto(int col, int row) = 0;
  virtual void consoleAttr(uint8_t attr) = 0;
  virtual void consoleWrite(std::string_view text) = 0;
  // The cursor to the start of a line of its own: where it is when nothing stands
  // before it on its line, else the start of the next line, so that what follows never
  // goes over what is shown.
  virtual void consoleFreshLine() = 0;

  // --- The low-memory signal: true while memory is short.
  virtual bool lowMemory() = 0;

  // --- The end after a hang-up (InputEvent::Kind::HangUp): leaves full-screen mode,
  // ends a program that runProgram left running, and ends the process as the signal
  // that asked for it would have.
  virtual void endProgram() = 0;
};

// The platform in use. main() and the tests install one before anything draws.
Platform& host();
void setHost(Platform* platform);
bool hasHost();

// Ticks per second of the clock, and conversions.
inline constexpr double kTicksPerSecond = 18.2065;
inline uint32_t msToTicks(uint64_t ms) { return static_cast<uint32_t>(ms * 182065 / 10000000); }
// Whether ms milliseconds are no longer than n ticks.
inline bool withinTicks(uint64_t ms, uint32_t n) { return ms * 182065 <= uint64_t{n} * 10000000; }

inline uint32_t Platform::ticks() const { return msToTicks(nowMs()); }

}  // namespace platform
