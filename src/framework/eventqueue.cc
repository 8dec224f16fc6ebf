/*
 * Turns the platform's input into TEvents, one at a time. wait sleeps until input comes or, while
 * a button is held, until the next evMouseAuto is due; convertMouse keeps the buttons and the
 * place which those repeats carry. A paste is stored as one text that takeQueued hands out
 * character by character. wait does not look at what is left of it, so the caller must drain
 * takeQueued before waiting again, or a new paste replaces the rest.
 */
#include "framework/eventqueue.h"

#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "platform/platform.h"

uint16_t doubleDelay = 8;
uint16_t repeatDelay = 8;
bool mouseReverse = false;

namespace {

uint8_t applyReverse(uint8_t b) {
  if (!mouseReverse) return b;
  // Bits 0 and 1 trade places and the others stay: 0x05 becomes 0x06.
  return static_cast<uint8_t>((b & ~3) | (b & 1) << 1 | (b & 2) >> 1);
}

// The milliseconds that surely cover n ticks.
int ticksToMs(uint32_t n) { return static_cast<int>((uint64_t{n} * 10000000 + 182064) / 182065); }

}  // namespace

char32_t TEvent::typedChar() const {
  if (unicode != 0) return unicode;
  const uint8_t c = charCode();
  return c < 0x80 ? c : platform::cp437ToUnicode(c);
}

namespace {

// The key that a pasted character comes as, or 0 for one that is left out: the control
// characters but CR and Tab.
uint16_t pastedKey(char32_t ch) {
  if (ch == '\r') return kbEnter;
  if (ch == '\t') return kbTab;
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return 0;
  return platform::typedKeyCode(ch);
}

// Tests the character and not the result of pastedKey, so that a character whose key code came out
// as 0 would still arrive, carried by unicode.
bool pastedAsKey(char32_t ch) {
  return ch == '\r' || ch == '\t' || !(ch < 0x20 || (ch >= 0x7F && ch < 0xA0));
}

}  // namespace

bool TEventQueue::takeQueued(TEvent& event) {
  const std::string_view text(paste_);
  while (pasteAt_ < text.size()) {
    const platform::Utf8Char c = platform::decodeUtf8(text.substr(pasteAt_));
    pasteAt_ += c.length;
    if (!c.valid || !pastedAsKey(c.ch)) continue;
    event = TEvent{};
    event.what = evKeyDown;
    event.keyCode = pastedKey(c.ch);
    if (c.ch != '\r' && c.ch != '\t') event.unicode = c.ch;
    event.pasted = true;
    // The scan looks past characters that are dropped: in "a" followed by a line feed, the a is
    // the last key and gets pasteEnds.
    if (pasteEnds_) {
      // The last key of the paste: no other character of it comes as a key.
      size_t at = pasteAt_;
      bool more = false;
      while (at < text.size() && !more) {
        const platform::Utf8Char n = platform::decodeUtf8(text.substr(at));
        more = n.valid && pastedAsKey(n.ch);
        at += n.length;
      }
      event.pasteEnds = !more;
    }
    return true;
  }
  if (!paste_.empty()) {
    paste_.clear();
    pasteAt_ = 0;
  }
  return false;
}

TEventQueue::Result TEventQueue::wait(TEvent& event) {
  platform::Platform& host = platform::host();
  // With no button held there is no repeat to wake up for.
  int timeout = -1;
  if (buttons_) {
    uint32_t now = host.ticks();
    timeout = now >= autoTicks_ ? 0 : ticksToMs(autoTicks_ - now);
  }
  if (!host.waitInput(input_, timeout)) {
    uint32_t now = host.ticks();
    // The wait can end before the repeat is due; the caller then gets Nothing and simply waits
    // again.
    if (!buttons_ || now < autoTicks_) return Result::Nothing;
    event = TEvent{};
    event.what = evMouseAuto;
    event.buttons = buttons_;
    event.where = where_;
    // After the first delay repeats come a tick apart, counted from now, so a late one is not made
    // up for by a burst.
    autoTicks_ = now + 1;
    return Result::Event;
  }
  switch (input_.kind) {
    case platform::InputEvent::Kind::Key:
      event = TEvent{};
      event.what = evKeyDown;
      event.keyCode = input_.keyCode;
      event.unicode = input_.ch;
      event.shiftState = input_.shiftState;
      return Result::Event;
    case platform::InputEvent::Kind::Paste:
      paste_.swap(input_.text);
      pasteAt_ = 0;
      pasteEnds_ = input_.pasteEnds;
      // A paste made up only of dropped characters yields no event.
      return takeQueued(event) ? Result::Event : Result::Nothing;
    case platform::InputEvent::Kind::Resize: return Result::Resize;
    case platform::InputEvent::Kind::HangUp: return Result::HangUp;
    case platform::InputEvent::Kind::Mouse: convertMouse(event); return Result::Event;
  }
  return Result::Nothing;
}

void TEventQueue::convertMouse(TEvent& event) {
  uint8_t b = applyReverse(input_.buttons);
  event = TEvent{};
  event.where = {input_.x, input_.y};
  event.shiftState = input_.shiftState;
  switch (input_.mouseAction) {
    case platform::MouseAction::Press: {
      // Only the newly pressed button counts: with left held (1) and right added (3), pressed is
      // 2. When no bit is new, all the buttons reported are taken.
      uint8_t pressed = static_cast<uint8_t>(b & ~buttons_);
      if (!pressed) pressed = b;
      event.what = evMouseDown;
      // The interval is measured in elapsed time, not by counting tick boundaries, so
      // that a delay of one tick means about 55 ms, whatever the phase of the clock.
      const uint64_t now = platform::host().nowMs();
      // A double click cannot start another, so of four quick presses the second and the fourth
      // are double and the third is single.
      event.doubleClick = !lastWasDouble_ && pressed == downButton_ && event.where == downWhere_ &&
                          platform::withinTicks(now - downMs_, doubleDelay);
      lastWasDouble_ = event.doubleClick;
      downButton_ = pressed;
      downWhere_ = event.where;
      downMs_ = now;
      autoTicks_ = platform::msToTicks(now) + repeatDelay;
      break;
    }
    case platform::MouseAction::Release: event.what = evMouseUp; break;
    case platform::MouseAction::Move: event.what = evMouseMove; break;
    case platform::MouseAction::WheelUp:
    case platform::MouseAction::WheelDown:
      event.what = evMouseWheel;
      event.wheel = input_.mouseAction == platform::MouseAction::WheelUp ? -1 : 1;
      // A wheel step keeps the buttons known before it, whatever the input reports, so it neither
      // starts nor stops the repeats.
      b = buttons_;
      break;
  }
  // Kept for wait: a move while a button is held changes where the repeats happen, but not when
  // the next one is due.
  buttons_ = b;
  where_ = event.where;
  event.buttons = b;
}

// Ends the repeats and forgets the last press, so that the next one cannot complete a double
// click. What is left of a paste stays queued.
void TEventQueue::reset() {
  buttons_ = 0;
  downButton_ = 0;
  downWhere_ = {-1, -1};
  lastWasDouble_ = false;
}
