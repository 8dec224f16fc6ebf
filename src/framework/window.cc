/*
 * Runs a window: a group with a frame and a title that can be moved, resized, zoomed, closed or
 * picked by number. Its subviews see each event first, and what they leave uncleared is tried here
 * as a window command, a Tab key or a selection broadcast. Selecting the window makes it active
 * and enables the commands its flags allow; deselecting it disables them again.
 */
#include "framework/window.h"

#include <algorithm>

#include "framework/frame.h"
#include "framework/scrollbar.h"
#include "platform/keycodes.h"
#include "platform/textcells.h"

TWindow::TWindow(const TRect& bounds, std::string_view aTitle, int aNumber, FrameMaker makeFrame)
    : TGroup(bounds), zoomRect(getBounds()), number(aNumber), title(aTitle) {
  state |= sfShadow;
  options |= ofSelectable | ofTopSelect;
  growMode = gfGrowAll | gfGrowRel;
  if (makeFrame) {
    frame = makeFrame(getExtent());
    if (frame) insert(frame);
  }
}

// Leaves the owner here, while this is still a window: deselecting it disables the
// window commands it enabled.
TWindow::~TWindow() {
  if (owner) owner->remove(this);
}

TFrame* TWindow::initFrame(const TRect& bounds) { return new TFrame(bounds); }

// Destroys the window unless valid(cmClose) refuses, so it must have been created with new, and a
// caller must not touch it afterwards.
void TWindow::close() {
  if (valid(cmClose)) delete this;
}

std::string TWindow::getTitle(int maxSize) {
  if (maxSize < 0) maxSize = 0;
  return title.substr(0, platform::textPrefix(title, maxSize));
}

bool TWindow::zoomed() {
  TPoint minSize, maxSize;
  sizeLimits(minSize, maxSize);
  return size == maxSize;
}

void TWindow::zoom() {
  TPoint minSize, maxSize;
  sizeLimits(minSize, maxSize);
  // Only the size decides: a window at full size that was moved is still restored to zoomRect, not
  // zoomed again.
  if (size != maxSize) {
    zoomRect = getBounds();
    TRect r(0, 0, maxSize.x, maxSize.y);
    locate(r);
  } else {
    // The owner may have shrunk since: the old place is kept in view.
    TPoint s = zoomRect.b - zoomRect.a;
    TPoint p = owner ? keepWithinLimits(zoomRect.a, s, owner->getExtent(), dmLimitAll) : zoomRect.a;
    TRect r(p, p + s);
    locate(r);
  }
}

// The bar lies on the window's border, clear of the corners: in a 40x10 window the vertical one
// covers column 39, rows 1 to 8, the horizontal one row 9, columns 2 to 37. The window owns it
// once inserted.
TScrollBar* TWindow::standardScrollBar(uint16_t aOptions) {
  TRect r = getExtent();
  if (aOptions & sbVertical)
    r = TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1);
  else
    r = TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
  auto* bar = new TScrollBar(r);
  insert(bar);
  if (aOptions & sbHandleKeyboard) bar->options |= ofPostProcess;
  return bar;
}

void TWindow::calcBounds(TRect& bounds, TPoint delta) {
  TView::calcBounds(bounds, delta);
  if (!owner) return;
  TPoint s = bounds.b - bounds.a;
  TPoint p = bounds.a;
  if (options & ofCenterX) p.x = (owner->size.x - s.x) / 2;
  if (options & ofCenterY) p.y = (owner->size.y - s.y) / 2;
  TPoint before = owner->size - delta;  // the owner's size until now
  TRect was = getBounds();
  // A window that lay wholly inside the old owner is kept wholly inside the new one; one already
  // partly outside is held only by its own dragMode limits. If the owner grew from 80 to 100
  // columns, delta is 20 and the test uses 80.
  bool inside = was.a.x >= 0 && was.a.y >= 0 && was.b.x <= before.x && was.b.y <= before.y;
  p = keepWithinLimits(p, s, owner->getExtent(), inside ? dmLimitAll : dragMode);
  bounds = TRect(p, p + s);
}

TPalette& TWindow::getPalette() const {
  static TPalette palettes[3] = {TPalette(cpBlueWindow), TPalette(cpCyanWindow), TPalette(cpGrayWindow)};
  // The stream constructor takes palette unchecked, so the clamp keeps the index within the table.
  return palettes[std::clamp(palette, 0, 2)];
}

void TWindow::handleEvent(TEvent& event) {
  TGroup::handleEvent(event);
  if (event.what == evCommand) {
    switch (event.command) {
      case cmResize:
        if (flags & (wfMove | wfGrow)) {
          TRect limits = owner ? owner->getExtent() : getBounds();
          TPoint minSize, maxSize;
          sizeLimits(minSize, maxSize);
          // The flag bits are passed on as drag mode bits, so wfMove and wfGrow must match
          // dmDragMove and dmDragGrow.
          dragView(event, static_cast<uint8_t>(dragMode | (flags & (wfMove | wfGrow))), limits, minSize,
                   maxSize);
          clearEvent(event);
        }
        break;
      case cmClose:
        if ((flags & wfClose) && (!event.infoPtr || event.infoPtr == this)) {
          clearEvent(event);
          // A modal window is still inside its execute loop, so it gets a cmCancel to end that
          // loop instead of being deleted under it.
          if (state & sfModal) {
            TEvent cancel;
            cancel.what = evCommand;
            cancel.command = cmCancel;
            putEvent(cancel);
          } else {
            close();  // may destroy this window: nothing of it is touched afterwards
          }
        }
        break;
      case cmZoom:
        if ((flags & wfZoom) && (!event.infoPtr || event.infoPtr == this)) {
          zoom();
          clearEvent(event);
        }
        break;
      default: break;
    }
  } else if (event.what == evKeyDown) {
    switch (event.keyCode) {
      case kbTab:
        focusNext(false);
        clearEvent(event);
        break;
      case kbShiftTab:
        focusNext(true);
        clearEvent(event);
        break;
      default: break;
    }
  } else if (event.what == evBroadcast && event.command == cmSelectWindowNum) {
    if (number != wnNoNumber && event.infoInt == number && (options & ofSelectable) && (state & sfVisible)) {
      select();
      // Clearing leaves this window in infoPtr, which is how message tells the sender that a
      // window took the number.
      clearEvent(event);
    }
  }
}

void TWindow::updateCommands(bool enable) {
  TCommandSet commands{cmNext, cmPrev};
  if (flags & (wfGrow | wfMove)) commands += cmResize;
  if (flags & wfClose) commands += cmClose;
  if (flags & wfZoom) commands += cmZoom;
  if (enable)
    enableCommands(commands);
  else
    disableCommands(commands);
}

void TWindow::setState(uint16_t aState, bool enable) {
  TGroup::setState(aState, enable);
  if (aState & sfSelected) {
    // This re-enters setState with sfActive alone, so the branch is not taken a second time.
    setState(sfActive, enable);
    updateCommands(enable);
  }
}

void TWindow::sizeLimits(TPoint& min, TPoint& max) {
  TGroup::sizeLimits(min, max);
  min = minWinSize;
  // A window the user cannot resize keeps its size when moved, however small.
  if (!(flags & wfGrow)) {
    min.x = std::min(min.x, size.x);
    min.y = std::min(min.y, size.y);
  }
}
