/*
 * Draws the cursor position and the modified mark as one line, from the values TEditor::doUpdate
 * passes to setValue.
 */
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
  if (text.size() > 15) text.resize(15);
  // The colon lands on cell 7.
  const int at = 8 - static_cast<int>(text.find(':') + 1);
  // In " 12:5 " the colon has index 3, so at is 4 and the colon falls on cell 4 + 3 = 7.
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
