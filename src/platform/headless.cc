/*
 * Stands in for a terminal in memory: input comes from a script queue, and output goes to screen
 * buffers and counters that can be read back. The push methods append events, waits and calls to
 * script_, and waitInput takes them from the front in order; delay does so too, but only while
 * suspended. Time is the counter nowMs_, which waits and delays advance. The script must outlast
 * the program's reads, since waitInput throws ScriptExhausted once the queue is empty.
 */
#include "platform/headless.h"

#include <algorithm>

#include "platform/keycodes.h"
#include "platform/textcells.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform(int width, int height) : screen_(width, height) {}

void HeadlessPlatform::pushEvent(const InputEvent& event) { script_.emplace_back(event); }

void HeadlessPlatform::pushKey(uint16_t keyCode, uint8_t shift) {
  pushEvent(InputEvent::key(keyCode, shift));
}

void HeadlessPlatform::pushText(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const Utf8Char c = decodeUtf8(text.substr(i));
    i += c.length;
    // A byte that is no part of a UTF-8 character is the code page 437 key of that byte.
    const char32_t ch = c.valid ? c.ch : cp437ToUnicode(static_cast<uint8_t>(c.ch));
    // CR and LF each give an Enter, so "\r\n" gives two. Below 0x80 only A to Z carry a shift: 'A'
    // comes with kbLeftShift, '!' with 0.
    if (ch == '\r' || ch == '\n')
      pushKey(kbEnter);
    else if (ch == '\t')
      pushKey(kbTab);
    else if (ch < 0x80)
      pushEvent(InputEvent::key(charKeyCode(static_cast<uint8_t>(ch)),
                                ch >= 'A' && ch <= 'Z' ? kbLeftShift : 0, ch >= 0x20 && ch < 0x7F ? ch : 0));
    else
      pushEvent(InputEvent::key(typedKeyCode(ch), 0, ch));
  }
}

void HeadlessPlatform::pushMouse(MouseAction action, int x, int y, uint8_t buttons, uint8_t shift) {
  pushEvent(InputEvent::mouse(action, x, y, buttons, shift));
}

void HeadlessPlatform::pushClick(int x, int y, uint8_t button, uint8_t shift) {
  pushMouse(MouseAction::Press, x, y, button, shift);
  pushMouse(MouseAction::Release, x, y, 0, shift);
  // Sets this click a second apart from what follows; pushDoubleClick puts no wait between its two
  // presses.
  pushWait(1000);
}

void HeadlessPlatform::pushDoubleClick(int x, int y, uint8_t button) {
  pushMouse(MouseAction::Press, x, y, button);
  pushMouse(MouseAction::Release, x, y, 0);
  pushMouse(MouseAction::Press, x, y, button);
  pushMouse(MouseAction::Release, x, y, 0);
  pushWait(1000);
}

void HeadlessPlatform::pushDrag(int x1, int y1, int x2, int y2, uint8_t button) {
  pushMouse(MouseAction::Press, x1, y1, button);
  int x = x1, y = y1;
  // Both axes step together until one arrives: from (0,0) to (3,1) the moves are (1,1), (2,1),
  // (3,1). With equal ends there is no move.
  while (x != x2 || y != y2) {
    if (x != x2) x += x2 > x ? 1 : -1;
    if (y != y2) y += y2 > y ? 1 : -1;
    pushMouse(MouseAction::Move, x, y, button);
  }
  pushMouse(MouseAction::Release, x2, y2, 0);
  pushWait(1000);
}

void HeadlessPlatform::pushPaste(std::string text) { pushEvent(InputEvent::paste(std::move(text))); }

void HeadlessPlatform::pushResize(int width, int height) { pushEvent(InputEvent::resize(width, height)); }

void HeadlessPlatform::pushWait(int ms) { script_.emplace_back(Wait{ms}); }

void HeadlessPlatform::pushWaitForTick() {
  // The tick is read when the script reaches this item, not when it is pushed.
  pushCall([this] {
    const uint32_t tick = ticks();
    while (ticks() == tick) ++nowMs_;
  });
}

void HeadlessPlatform::pushCall(std::function<void()> call) { script_.emplace_back(std::move(call)); }

std::string HeadlessPlatform::screenText() const {
  std::string out;
  for (int y = 0; y < screen_.height(); ++y) {
    out += screen_.rowText(y);
    out += '\n';
  }
  return out;
}

void HeadlessPlatform::requestSize(int cols, int rows) {
  // The new size holds at once and no Resize event is queued.
  sizeRequests.emplace_back(cols, rows);
  screen_.resize(cols, rows);
}

void HeadlessPlatform::suspend() {
  ++suspendCount;
  suspended_ = true;
}

void HeadlessPlatform::resume() {
  ++resumeCount;
  suspended_ = false;
}

bool HeadlessPlatform::waitInput(InputEvent& event, int timeoutMs) {
  for (;;) {
    if (script_.empty()) throw ScriptExhausted();
    Item& item = script_.front();
    if (auto* wait = std::get_if<Wait>(&item)) {
      // A wait longer than the caller's timeout is served in slices, one per call, so
      // the program sees time pass as it would (mouse auto-repeat, the Esc timeout).
      if (timeoutMs >= 0 && wait->ms > timeoutMs) {
        nowMs_ += timeoutMs;
        wait->ms -= timeoutMs;
        return false;
      }
      nowMs_ += wait->ms;
      script_.pop_front();
      // Even a wait shorter than the timeout ends the call. With a timeout of 300, a wait of 1000
      // gives four false answers, after 300, 300, 300 and 100 ms. A negative timeout passes the
      // whole wait and goes on to the next item.
      if (timeoutMs >= 0) return false;
      continue;
    }
    if (auto* call = std::get_if<std::function<void()>>(&item)) {
      auto fn = std::move(*call);
      // The item leaves the queue before it runs, because the call may itself read input and would
      // meet itself again at the front.
      script_.pop_front();
      fn();
      continue;
    }
    event = std::get<InputEvent>(item);
    script_.pop_front();
    // The screen has its new size before the caller sees the event.
    if (event.kind == InputEvent::Kind::Resize) screen_.resize(event.width, event.height);
    return true;
  }
}

void HeadlessPlatform::endProgram() {
  suspend();
  ended = true;
  throw ProgramEnded();
}

bool HeadlessPlatform::delay(int ms) {
  int left = ms < 0 ? 0 : ms;
  auto pass = [this, &left](int n) {
    totalDelayMs += n;
    nowMs_ += static_cast<uint64_t>(n);
    left -= n;
  };
  // Scripted waits are paid out of the delay: with 500 ms asked, a wait of 200 and then a key, it
  // answers true with 300 unspent. suspended_ is tested each turn, as a call may resume. When not
  // suspended, the script is left alone and the full time passes.
  while (suspended_ && left > 0 && !script_.empty()) {
    Item& item = script_.front();
    if (auto* wait = std::get_if<Wait>(&item)) {
      const int n = std::min(wait->ms, left);
      pass(n);
      wait->ms -= n;
      if (wait->ms == 0) script_.pop_front();
    } else if (auto* call = std::get_if<std::function<void()>>(&item)) {
      auto fn = std::move(*call);
      script_.pop_front();
      fn();
    } else {
      // Mouse and paste events count as keys here too; a Resize does not end the delay.
      const bool key = std::get<InputEvent>(item).kind != InputEvent::Kind::Resize;
      script_.pop_front();
      if (key) {
        ++consoleKeys;
        return true;
      }
    }
  }
  pass(left);
  return false;
}

bool HeadlessPlatform::tone(int hz, int ms) {
  // Noted with the full length asked for, even if a key cuts the delay short.
  tones.push_back({hz, ms});
  return delay(ms);
}

ScreenCaps HeadlessPlatform::caps() const {
  auto it = env_.find("NO_COLOR");
  return withNoColor(caps_, it == env_.end() ? std::nullopt : std::optional<std::string>(it->second));
}

std::optional<std::string> HeadlessPlatform::getEnv(const std::string& name) {
  auto it = env_.find(name);
  if (it == env_.end()) return std::nullopt;
  return it->second;
}

int HeadlessPlatform::runProgram(const std::string& path) {
  programsRun.push_back(path);
  if (onRun_) onRun_(path);
  return programResult_;
}

void HeadlessPlatform::consoleGoto(int col, int row) {
  consoleCol_ = col;
  consoleRow_ = row;
}

void HeadlessPlatform::consoleWrite(std::string_view text) {
  consoleStream_.append(text);
  while (!text.empty()) {
    const TextCluster c = nextCluster(text);
    const char32_t ch = cellCharOf(c, text);
    // Read before remove_prefix drops the character.
    const bool lineEnd = text[0] == '\n';
    text.remove_prefix(c.length);
    if (lineEnd) {
      consoleCol_ = 1;
      if (consoleRow_ < console_.height()) ++consoleRow_;
      continue;
    }
    // Wrapping waits for the next character: on 80 columns, 80 characters leave the column at 81,
    // and a newline then moves down one row, not two. On the last row the row number stays.
    if (consoleCol_ > console_.width()) {
      consoleCol_ = 1;
      if (consoleRow_ < console_.height()) ++consoleRow_;
    }
    // consoleGoto stores positions unchecked, so a character outside the buffer is skipped, though
    // the column still advances.
    if (console_.contains(consoleCol_ - 1, consoleRow_ - 1))
      console_.at(consoleCol_ - 1, consoleRow_ - 1) = charCell(ch, consoleAttr_);
    ++consoleCol_;
  }
}

void HeadlessPlatform::consoleFreshLine() {
  if (consoleCol_ > 1) consoleWrite("\n");
}

std::string HeadlessPlatform::consoleRow(int row) const { return console_.rowText(row - 1); }

uint8_t HeadlessPlatform::consoleAttrAt(int col, int row) const {
  return cellAttr(console_.at(col - 1, row - 1));
}

}  // namespace platform
