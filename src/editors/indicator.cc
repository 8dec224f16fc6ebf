#include "editors/indicator.h"

#include <string>

#include "framework/formatstr.h"

TIndicator::TIndicator(const TRect& bounds) : TView(bounds) { growMode = gfGrowLoY | gfGrowHiY; }

void TIndicator::draw() {
  const bool dragging = state & sfDragging;
  const uint8_t color = mapColor(dragging ? 2 : 1);
  const char frame = static_cast<char>(dragging ? 196 : 205);
  TDrawBuffer b;
  b.moveChar(0, frame, color, size.x);
  if (modified) b.putChar(0, 15);
  std::string text = formatStr(" %d:%d ", {location.y + 1, location.x + 1});
  // The colon lands on cell 7. A line number too long for that moves the text right,
  // never over the mark, and one that still does not fit loses the leading blank.
  int at = 8 - static_cast<int>(text.find(':') + 1);
  if (at < 1) {
    at = 1;
    if (static_cast<int>(text.size()) + at > size.x) text.erase(0, 1);
  }
  b.moveStr(at, text, color);
  writeLine(0, 0, size.x, 1, b);
}

TPalette& TIndicator::getPalette() const {
  static TPalette palette("\x02\x03");
  return palette;
}

void TIndicator::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  // Both the colour and the line character depend on this flag.
  if (aState == sfDragging) drawView();
}

void TIndicator::setValue(const TPoint& aLocation, bool aModified) {
  // Scrolling can lead here too, with both values unchanged.
  if (location == aLocation && modified == aModified) return;
  location = aLocation;
  modified = aModified;
  drawView();
}
