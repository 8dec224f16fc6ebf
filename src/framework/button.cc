/*
 * Draws a push button and turns clicks, keys and broadcasts into press(), which sends the button's
 * command. Focus changes run through setState() to makeDefault(), whose broadcasts make the
 * bfDefault button give up amDefault and later take it back; that flag decides which button
 * answers cmDefault. The disabled state follows the command set by way of cmCommandSetChanged.
 */
#include "framework/button.h"

#include <algorithm>

#include "framework/group.h"
#include "framework/hotkey.h"

namespace {

// Half blocks of code page 437 that draw the shadow half a cell below the face.
constexpr char lowerHalf = static_cast<char>(220);
constexpr char upperHalf = static_cast<char>(223);
constexpr char fullBlock = static_cast<char>(219);

}  // namespace

TButton::TButton(const TRect& bounds, std::string_view aTitle, uint16_t aCommand, uint16_t aFlags)
    : TView(bounds), title(aTitle), command(aCommand), flags(aFlags), amDefault((aFlags & bfDefault) != 0) {
  // Pre- and post-processing bring the button keys meant for the focused view, which its hot
  // letter needs; the broadcast mask lets cmDefault and the other broadcasts in.
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
  if (!commandEnabled(command)) state |= sfDisabled;
}

TPalette& TButton::getPalette() const {
  // Text: normal, default, focused, disabled; hot letter: normal, default, focused;
  // shadow.
  static TPalette palette("\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F");
  return palette;
}

void TButton::draw() { drawState(down_); }

void TButton::drawState(bool down) {
  down_ = down;
  uint16_t colors;
  // The low byte picks the text's palette entry and the high byte the hot letter's: 0x0703 is
  // entry 3 with entry 7. Disabled wins over focused, and focused over default.
  if (state & sfDisabled)
    colors = getColor(0x0404);
  else if (state & sfFocused)
    colors = getColor(0x0703);
  else if (amDefault)
    colors = getColor(0x0602);
  else
    colors = getColor(0x0501);
  const uint8_t face = static_cast<uint8_t>(colors);
  const uint8_t shadow = mapColor(8);
  const int faceWidth = std::max(size.x - 1, 0);
  // The last row is kept for the shadow unless the button has only one row. With size.y 4 the face
  // has 3 rows and the title stands on row 1.
  const int faceRows = std::max(size.y - 1, 1);
  const int titleRow = (faceRows - 1) / 2;
  const int shift = down ? 1 : 0;

  TDrawBuffer b;
  for (int y = 0; y < faceRows; ++y) {
    b.moveChar(0, ' ', shadow, size.x);
    b.moveChar(shift, ' ', face, faceWidth);
    if (y == titleRow) {
      int len = cstrLen(title);
      // With size.x 12 the face is 11 wide, so a title of 2 cells starts at column 4, or at 5
      // while held down.
      int x = (flags & bfLeftJust) ? 1 : std::max((faceWidth - len) / 2, 0);
      b.moveCStr(x + shift, title, colors);
      // A title longer than the face is cut at its edges.
      b.moveChar(0, ' ', shadow, shift);
      b.moveChar(shift + faceWidth, ' ', shadow, size.x - shift - faceWidth);
    }
    if (!down && size.x > 1) b.moveChar(faceWidth, y == 0 ? lowerHalf : fullBlock, shadow, 1);
    writeLine(0, y, size.x, 1, b);
  }
  if (size.y > 1) {
    b.moveChar(0, ' ', shadow, size.x);
    if (!down) b.moveChar(1, upperHalf, shadow, size.x - 1);
    writeLine(0, size.y - 1, size.x, 1, b);
  }
}

void TButton::handleEvent(TEvent& event) {
  // The base class is what takes the focus on a click, so it sees events only with bfGrabFocus.
  if (flags & bfGrabFocus) TView::handleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      if (state & sfDisabled) {
        clearEvent(event);
        break;
      }
      // Held down while the mouse is over the face; pressed if released there.
      TRect area(0, 0, size.x, std::max(size.y - 1, 1));
      bool down = false;
      for (;;) {
        bool inside = area.contains(makeLocal(event.where));
        // Redraws only when the mouse crosses the edge of the face.
        if (inside != down) drawState(down = inside);
        if (!mouseEvent(event, evMouseMove)) break;
      }
      // The event now holds the position of the release, which alone decides whether the button is
      // pressed.
      bool inside = area.contains(makeLocal(event.where));
      if (down) drawState(false);
      if (inside) press();
      clearEvent(event);
      break;
    }
    case evKeyDown:
      if (hotKeyMatches(event, hotKey(title), owner && owner->phase == phPostProcess) ||
          ((state & sfFocused) && event.charCode() == ' ')) {
        press();
        clearEvent(event);
      }
      break;
    case evBroadcast:
      switch (event.command) {
        case cmDefault:
          if (amDefault && !(state & sfDisabled)) {
            press();
            clearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          // Only the bfDefault button listens; it yields on a grab and takes the role back on a
          // release.
          if (flags & bfDefault) {
            amDefault = event.command == cmReleaseDefault;
            drawView();
          }
          break;
        case cmCommandSetChanged: {
          bool disabled = !commandEnabled(command);
          // The broadcast does not say which commands changed, so the button compares and redraws
          // only if its own did.
          if (disabled != ((state & sfDisabled) != 0)) {
            setState(sfDisabled, disabled);
            drawView();
          }
          break;
        }
        default: break;
      }
      break;
    default: break;
  }
}

void TButton::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & (sfSelected | sfActive | sfFocused)) drawView();
  if (aState & sfFocused) makeDefault(enable);
}

void TButton::makeDefault(bool enable) {
  // No broadcast goes out when the bfDefault button gains or loses the focus, so its amDefault is
  // not disturbed.
  if (flags & bfDefault) return;
  message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  amDefault = enable;
  drawView();
}

void TButton::press() {
  // Every button but Cancel accepts what the dialog holds, so its input lines
  // remember their texts.
  if (command != cmCancel) message(owner, evBroadcast, cmRecordHistory, this);
  // The broadcast is delivered before press() returns; the queued command is handled only after
  // the current event.
  if (flags & bfBroadcast) {
    message(owner, evBroadcast, command, this);
  } else {
    TEvent e;
    e.what = evCommand;
    e.command = command;
    e.infoPtr = this;
    putEvent(e);
  }
}
