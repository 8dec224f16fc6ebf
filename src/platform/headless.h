#pragma once
// The headless platform of the tests: a screen buffer read back as text and attributes,
// a scripted input queue, a fake clock, and records of everything the program asked of
// the machine (flushes, tones, programs run, console output).
//
// The script is a queue of input events, waits (which advance the clock) and calls
// (which run test code at that point of the program, e.g. inside a modal dialog).
// When the program asks for input and the script is used up, waitInput throws
// ScriptExhausted, so a test that forgot an Esc fails at once instead of hanging.

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/platform.h"

namespace platform {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the program waited for input after the script ended") {}
};

// Thrown by endProgram, where the real platform would end the process.
class ProgramEnded : public std::runtime_error {
 public:
  ProgramEnded() : std::runtime_error("the program ended after a hang-up") {}
};

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(int width = 80, int height = 25);

  // --- Script.
  void pushEvent(const InputEvent& event);
  void pushKey(uint16_t keyCode, uint8_t shift = 0);
  // Each character of the UTF-8 text as the key that types it ('\r' is Enter); a byte
  // that is no part of a UTF-8 character types its code page 437 character.
  void pushText(std::string_view text);
  void pushMouse(MouseAction action, int x, int y, uint8_t buttons = mbLeftButton, uint8_t shift = 0);
  // Press and release at one cell, then a wait long enough that the next click is not
  // taken for the second half of a double click.
  void pushClick(int x, int y, uint8_t button = mbLeftButton, uint8_t shift = 0);
  // Two presses and releases at one cell with no time between them.
  void pushDoubleClick(int x, int y, uint8_t button = mbLeftButton);
  // Press at (x1, y1), moves along the way to (x2, y2), release there.
  void pushDrag(int x1, int y1, int x2, int y2, uint8_t button = mbLeftButton);
  void pushPaste(std::string text);
  // The terminal hangs up (SIGHUP) when the event is delivered.
  void pushHangUp() { pushEvent(InputEvent::hangUp()); }
  // The screen changes size when the event is delivered.
  void pushResize(int width, int height);
  // Time passes: the clock moves on by ms when the program reaches this point.
  void pushWait(int ms);
  // Time passes up to the start of the next clock tick, so that what follows happens
  // at a known phase of the ticks.
  void pushWaitForTick();
  void pushCall(std::function<void()> call);
  bool scriptEmpty() const { return script_.empty(); }
  size_t scriptSize() const { return script_.size(); }

  // --- Clock.
  void advance(int ms) { nowMs_ += ms; }
  void setDate(Date date) { date_ = date; }
  void setTimeOfDay(TimeOfDay time) { time_ = time; }

  // --- Settings.
  void setCaps(ScreenCaps caps) { caps_ = caps; }
  void setEnv(const std::string& name, const std::string& value) { env_[name] = value; }
  void unsetEnv(const std::string& name) { env_.erase(name); }
  void setLowMemory(bool low) { lowMemory_ = low; }
  // What runProgram answers; every call is recorded in programsRun.
  void setProgramResult(int status) { programResult_ = status; }
  // Code to run while the program is "running" (it sees the platform suspended).
  void onRunProgram(std::function<void(const std::string&)> fn) { onRun_ = std::move(fn); }

  // --- Reading back.
  std::string rowText(int y) const { return screen_.rowText(y); }
  const ScreenBuffer& screen() const { return screen_; }
  std::string rowBytes(int y) const { return screen_.rowBytes(y); }
  std::string screenText() const;  // every row as UTF-8, '\n' after each
  uint8_t attrAt(int x, int y) const { return cellAttr(screen_.at(x, y)); }
  // The code page 437 byte of the cell (cellByte).
  uint8_t charAt(int x, int y) const { return cellByte(screen_.at(x, y)); }
  const Cursor& cursor() const { return screen_.cursor; }

  // The console written while suspended, 80 x 25, with an attribute per cell.
  std::string consoleRow(int row) const;  // row counts from 1, as the console's
  uint8_t consoleAttrAt(int col, int row) const;
  const std::string& consoleStream() const { return consoleStream_; }  // all text in order
  // Where the console's cursor is, column and row counted from 1.
  std::pair<int, int> consoleCursor() const { return {consoleCol_, consoleRow_}; }

  struct Tone {
    int hz;
    int ms;
  };
  int flushCount = 0;
  bool ended = false;  // endProgram was called
  int bellCount = 0;
  int suspendCount = 0;
  int resumeCount = 0;
  int totalDelayMs = 0;
  int consoleKeys = 0;
  std::vector<Tone> tones;
  std::vector<std::string> programsRun;
  std::vector<std::pair<int, int>> sizeRequests;
  std::vector<std::string> clipboardTexts;  // what setClipboard was given, in order

  // --- Platform.
  ScreenBuffer& screen() override { return screen_; }
  // The caps set, without colour while the environment set has NO_COLOR.
  ScreenCaps caps() const override;
  void flush() override { ++flushCount; }
  void requestSize(int cols, int rows) override;
  void suspend() override;
  void resume() override;
  bool suspended() const override { return suspended_; }
  bool waitInput(InputEvent& event, int timeoutMs) override;
  uint64_t nowMs() const override { return nowMs_; }
  Date today() override { return date_; }
  TimeOfDay timeOfDay() override { return time_; }
  // On the plain console the script's next input event (a resize aside) is the key that
  // ends the wait; its waits pass the time meanwhile. The time waited counts in
  // totalDelayMs, the keys taken so in consoleKeys.
  bool delay(int ms) override;
  bool tone(int hz, int ms) override;
  void bell() override { ++bellCount; }
  void setClipboard(std::string_view utf8) override { clipboardTexts.emplace_back(utf8); }
  std::optional<std::string> getEnv(const std::string& name) override;
  int runProgram(const std::string& path) override;
  void consoleGoto(int col, int row) override;
  void consoleAttr(uint8_t attr) override { consoleAttr_ = attr; }
  void consoleWrite(std::string_view text) override;
  void consoleFreshLine() override;
  bool lowMemory() override { return lowMemory_; }
  // Leaves full-screen mode and throws ProgramEnded.
  void endProgram() override;

 private:
  struct Wait {
    int ms;
  };
  using Item = std::variant<InputEvent, Wait, std::function<void()>>;

  ScreenBuffer screen_;
  ScreenCaps caps_;
  std::deque<Item> script_;
  uint64_t nowMs_ = 0;
  Date date_{2026, 12, 20, 0};
  TimeOfDay time_{12, 0, 0, 0};
  std::map<std::string, std::string> env_;
  bool lowMemory_ = false;
  bool suspended_ = true;
  int programResult_ = 0;
  std::function<void(const std::string&)> onRun_;

  ScreenBuffer console_{80, 25};
  int consoleCol_ = 1;
  int consoleRow_ = 1;
  uint8_t consoleAttr_ = 0x07;
  std::string consoleStream_;
};

}  // namespace platform
