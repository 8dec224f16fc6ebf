/*
 * Draws a one-line caption and passes the focus to the linked view on a click or hot key. Focus
 * broadcasts about that link trigger a redraw, in which draw reads the link's state afresh to pick
 * the colours.
 */
#include "framework/label.h"

#include "framework/group.h"
#include "framework/hotkey.h"

TLabel::TLabel(const TRect& bounds, std::string_view aText, TView* aLink)
    : TStaticText(bounds, aText), link(aLink) {
  // Keys arrive both before and after the focused view sees them, so a bare hot letter can wait
  // until that view has let it pass.
  options |= ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
}

TPalette& TLabel::getPalette() const {
  // Normal text, highlighted text, normal hot letter, highlighted hot letter.
  static TPalette palette("\x07\x08\x09\x09");
  return palette;
}

void TLabel::draw() {
  bool light = link && (link->state & sfFocused);
  uint16_t colors = light ? getColor(0x0402) : getColor(0x0301);
  TDrawBuffer b;
  b.moveChar(0, ' ', static_cast<uint8_t>(colors), size.x);
  b.moveCStr(1, text, colors);
  writeLine(0, 0, size.x, 1, b);
}

void TLabel::focusLink() {
  if (link && (link->options & ofSelectable) && !(link->state & sfDisabled)) link->focus();
}

void TLabel::handleEvent(TEvent& event) {
  TStaticText::handleEvent(event);
  switch (event.what) {
    case evMouseDown:
      focusLink();
      clearEvent(event);
      break;
    case evKeyDown:
      if (hotKeyMatches(event, hotKey(text), owner && owner->phase == phPostProcess)) {
        focusLink();
        clearEvent(event);
      }
      break;
    case evBroadcast:
      // The test of link keeps a null infoPtr from matching a label without one.
      if ((event.command == cmReceivedFocus || event.command == cmReleasedFocus) && link &&
          event.infoPtr == link)
        drawView();
      break;
    default: break;
  }
}
