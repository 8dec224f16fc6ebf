/*
 * Maps a value within a range to a thumb cell, and maps presses, wheel turns and keys back to a
 * value. The setters, moveBy and the thumb drag all end in setParams, which clamps, redraws and
 * notifies, so input code here never assigns value itself. thumbPos and valueAt are rounded
 * inverses of each other, and partAt relies on thumbPos to tell the page areas apart. Sums that
 * could leave the range of int are taken in 64 bits and clamped before they are stored.
 */
#include "framework/scrollbar.h"

#include <algorithm>
#include <climits>

#include "framework/group.h"
#include "platform/keycodes.h"

namespace {

constexpr char kUpArrow = 30, kDownArrow = 31, kLeftArrow = 17, kRightArrow = 16;
constexpr char kPage = static_cast<char>(177), kThumb = static_cast<char>(254);
constexpr int kWheelSteps = 3;

}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  eventMask |= evMouseWheel;
  // The bar keeps to its edge of the owner when the owner is resized.
  if (vertical())
    growMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
  else
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

TPalette& TScrollBar::getPalette() const {
  static TPalette palette("\x04\x05\x05");
  return palette;
}

int TScrollBar::thumbPos() const {
  int steps = length() - 3;
  long long range = static_cast<long long>(maxVal) - minVal;
  if (steps <= 0 || range <= 0) return 1;
  // The two arrows leave length - 2 cells, hence length - 3 steps between the thumb's end
  // positions. Adding range / 2 rounds to the nearest step: with length 13, range 0 to 100 and
  // value 25, (250 + 50) / 100 = 3, so the thumb stands in cell 4.
  return static_cast<int>(((value - static_cast<long long>(minVal)) * steps + range / 2) / range) + 1;
}

int TScrollBar::valueAt(int pos) const {
  int steps = length() - 3;
  long long range = static_cast<long long>(maxVal) - minVal;
  if (steps <= 0) return minVal;
  // The clamp lets a drag run past either end of the bar and still give exactly minVal or maxVal.
  // In a bar of 13 cells over 0 to 100, cell 4 gives (300 + 5) / 10 = 30.
  pos = std::clamp(pos, 1, steps + 1);
  return static_cast<int>(minVal + ((pos - 1) * range + steps / 2) / steps);
}

int TScrollBar::partAt(TPoint p) const {
  if (!getExtent().contains(p)) return -1;
  int at = vertical() ? p.y : p.x;
  int part;
  // The ends are tested before the thumb because thumbPos answers 1 even for a bar too short to
  // have one; in a bar of two cells, cell 1 must stay an arrow.
  if (at == 0)
    part = sbLeftArrow;
  else if (at == length() - 1)
    part = sbRightArrow;
  else if (at < thumbPos())
    part = sbPageLeft;
  else if (at > thumbPos())
    part = sbPageRight;
  else
    return sbIndicator;
  // The vertical parts are the horizontal ones plus 4: sbPageLeft (2) becomes sbPageUp (6).
  return vertical() ? part + sbUpArrow : part;
}

void TScrollBar::draw() {
  int n = std::min(length(), maxViewWidth);
  if (n <= 0) return;
  uint8_t page = mapColor(1), arrows = mapColor(2), thumb = mapColor(3);
  TDrawBuffer b;
  // Later cells overwrite earlier ones, so the page fill comes first; the thumb is left out when
  // there are only arrows.
  b.moveChar(0, kPage, page, n);
  b.moveChar(0, vertical() ? kUpArrow : kLeftArrow, arrows, 1);
  if (n > 1) b.moveChar(n - 1, vertical() ? kDownArrow : kRightArrow, arrows, 1);
  if (n > 2) b.moveChar(thumbPos(), kThumb, thumb, 1);
  // One column of n rows, or one row of n columns: the same cells in order.
  if (vertical())
    writeBuf(0, 0, 1, n, b);
  else
    writeBuf(0, 0, n, 1, b);
}

void TScrollBar::setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  // This must come before the clamp, which requires its lower bound not to exceed its upper one.
  if (aMax < aMin) aMax = aMin;
  aValue = std::clamp(aValue, aMin, aMax);
  bool changed = aValue != value;
  pgStep = aPgStep;
  arStep = aArStep;
  if (changed || aMin != minVal || aMax != maxVal) {
    // thumbPos reads the fields, so the old cell has to be taken before they are assigned.
    const int thumb = thumbPos();
    value = aValue;
    minVal = aMin;
    maxVal = aMax;
    if (thumbPos() != thumb) drawView();  // the thumb is all that can have moved
    // The broadcast goes last, so a receiver that reads the bar finds the new value and range.
    if (changed) scrollDraw();
  }
}

void TScrollBar::setRange(int aMin, int aMax) { setParams(value, aMin, aMax, pgStep, arStep); }

void TScrollBar::setStep(int aPgStep, int aArStep) { setParams(value, minVal, maxVal, aPgStep, aArStep); }

void TScrollBar::setValue(int aValue) { setParams(aValue, minVal, maxVal, pgStep, arStep); }

void TScrollBar::scrollDraw() { message(owner, evBroadcast, cmScrollBarChanged, this); }

int TScrollBar::scrollStep(int part) {
  // Part 6, sbPageUp, has bit 1 set and bit 0 clear, so it gives -pgStep. The 64-bit step lets
  // even INT_MIN be negated.
  long long step = (part & 2) ? pgStep : arStep;
  return static_cast<int>(std::clamp<long long>((part & 1) ? step : -step, INT_MIN, INT_MAX));
}

// The sum is taken in 64 bits: the value and the steps may be any int, a stream's too.
void TScrollBar::moveBy(long long delta) {
  setValue(static_cast<int>(std::clamp<long long>(value + delta, minVal, maxVal)));
}

bool TScrollBar::handleKey(uint16_t keyCode) {
  if (vertical()) {
    switch (keyCode) {
      case kbUp: moveBy(-static_cast<long long>(arStep)); return true;
      case kbDown: moveBy(arStep); return true;
      case kbPgUp: moveBy(-static_cast<long long>(pgStep)); return true;
      case kbPgDn: moveBy(pgStep); return true;
      case kbHome:
      case kbCtrlPgUp: setValue(minVal); return true;
      case kbEnd:
      case kbCtrlPgDn: setValue(maxVal); return true;
      default: return false;
    }
  }
  switch (keyCode) {
    case kbLeft: moveBy(-static_cast<long long>(arStep)); return true;
    case kbRight: moveBy(arStep); return true;
    case kbCtrlLeft:
    case kbPgUp: moveBy(-static_cast<long long>(pgStep)); return true;
    case kbCtrlRight:
    case kbPgDn: moveBy(pgStep); return true;
    case kbHome: setValue(minVal); return true;
    case kbEnd: setValue(maxVal); return true;
    default: return false;
  }
}

void TScrollBar::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      message(owner, evBroadcast, cmScrollBarClicked, this);
      // Worked out after the broadcast, so it reflects anything a receiver changed in the bar, and
      // then kept for the whole press.
      int part = partAt(makeLocal(event.where));
      if (part == sbIndicator) {
        do {
          TPoint p = makeLocal(event.where);
          setValue(valueAt(vertical() ? p.y : p.x));
        } while (mouseEvent(event, evMouseMove));
      } else if (part >= 0) {
        // Repeats while held, as long as the mouse stays on the part it pressed: a
        // page area ends where the thumb reaches the mouse.
        do {
          if (partAt(makeLocal(event.where)) == part) moveBy(scrollStep(part));
        } while (mouseEvent(event, evMouseAuto));
      }
      clearEvent(event);
      break;
    }
    case evMouseWheel:
      moveBy(static_cast<long long>(event.wheel) * kWheelSteps * arStep);
      clearEvent(event);
      break;
    case evKeyDown:
      // A hidden bar leaves keys alone, and a key it does not know stays uncleared for other
      // views.
      if ((state & sfVisible) && handleKey(event.keyCode)) clearEvent(event);
      break;
    default: break;
  }
}
