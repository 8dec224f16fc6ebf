/*
 * Gives every view its basic behaviour: clipped drawing, geometry, state flags, event passing, Z
 * order and the shared command set. Drawing starts from drawView or a write method, is gated by
 * sfExposed, and climbs the owner chain run by run until the application's level reaches the
 * screen buffer. Moving, hiding or restacking a view ends in drawUnderRect, which has the owner
 * redraw itself inside a temporary clip. That clip and the command set are globals shared by all
 * views, so drawing and command changes are written for one thread. Events travel the other way:
 * getEvent and putEvent go up to the owner, and message reports which view cleared an event.
 */
#include "framework/view.h"

#include <algorithm>
#include <climits>

#include "framework/group.h"
#include "framework/program.h"
#include "platform/keycodes.h"
#include "platform/platform.h"

using platform::Cell;

// How far a shadow falls to the right and down, in cells. If either part is zero or negative, no
// shadow is painted.
TPoint shadowSize{2, 1};
// Replaces the whole attribute of a shadowed cell; the character stays. Overlapping shadows
// therefore look the same as a single one.
uint8_t shadowAttr = 0x08;

// One set for all views. The commands that need a window to act on start out disabled.
TCommandSet TView::curCommandSet = [] {
  TCommandSet s = TCommandSet::all();
  s -= TCommandSet{cmZoom, cmClose, cmResize, cmNext, cmPrev};
  return s;
}();
// Raised only when the set really differs afterwards, so repeating an enable or disable causes no
// needless update.
bool TView::commandSetChanged = false;

// --- Clipped writing -----------------------------------------------------------------
//
// A write is split into runs of one row in screen coordinates. Each run climbs the
// owner chain: at every level it is cut to the owner's area, the parts under a
// visible sibling in front are dropped, and the parts under such a sibling's shadow
// go on marked as shadowed. What reaches the program is written to the screen.

namespace {

// Travels unchanged through the whole climb while the run is cut into pieces. Shadow ignores src
// and fill and recolours what is already on screen; Probe writes nothing and only sets hit.
struct WriteOp {
  enum Mode { Copy, Shadow, Probe };
  Mode mode = Copy;
  const Cell* src = nullptr;  // Copy: src[x - srcX] is the cell for column x, or
  int srcX = 0;               // nullptr to write fill everywhere
  Cell fill = 0;
  bool hit = false;  // Probe: some part can be seen
};

// Extra clip in screen coordinates while a group redraws the area under a view.
TRect drawClip;
// drawClip means something only while this is true. Both are saved and restored together by
// drawUnderRect.
bool drawClipActive = false;

// Declared ahead because climb and passSiblings call each other, one pair of calls per owner
// level.
void climb(const TView* v, TPoint vOrigin, int y, int x1, int x2, WriteOp& op, bool shadowed);

// [x1, x2) of row y lies inside g's child v; drop what the children in front of v,
// from s onward, cover, then climb to g.
void passSiblings(const TGroup* g, TPoint gOrigin, const TView* s, const TView* v, int y, int x1, int x2,
                  WriteOp& op, bool shadowed) {
  // Walks from front to back. Both s and v must be children of g with s not behind v, or the walk
  // would never meet v and end.
  for (; s != v; s = s->next) {
    if (!(s->state & sfVisible)) continue;
    int ax = gOrigin.x + s->origin.x, ay = gOrigin.y + s->origin.y;
    int bx = ax + s->size.x, by = ay + s->size.y;
    // s covers part of the run. With a run of 0 to 20 and s over 5 to 10, columns 0 to 5 go on to
    // the next sibling, 10 to 20 are tested against s again, and 5 to 10 are simply not passed on.
    // The left part can skip s because shadows fall only to the right and below.
    if (y >= ay && y < by && x1 < bx && x2 > ax) {
      if (x1 < ax) passSiblings(g, gOrigin, s->next, v, y, x1, ax, op, shadowed);
      // The part on the right may still lie under s's shadow.
      if (x2 > bx) passSiblings(g, gOrigin, s, v, y, bx, x2, op, shadowed);
      return;
    }
    // With s at columns 10 to 19 and rows 5 to 9, and a shadow of 2 by 1, row 5 has no shadow,
    // rows 6 to 9 shade columns 20 and 21, and row 10 shades columns 12 to 21.
    if ((s->state & sfShadow) && shadowSize.x > 0 && shadowSize.y > 0) {
      int sa = 0, sb = 0;
      if (y >= ay + shadowSize.y && y < by) {
        sa = bx;
        sb = bx + shadowSize.x;
      } else if (y >= by && y < by + shadowSize.y) {
        sa = ax + shadowSize.x;
        sb = bx + shadowSize.x;
      }
      if (sa < sb && x1 < sb && x2 > sa) {
        // The run splits in up to three parts, and all go on from s->next since s is dealt with.
        // Only the middle one becomes shadowed; the outer ones keep the mark they came with.
        if (x1 < sa) passSiblings(g, gOrigin, s->next, v, y, x1, sa, op, shadowed);
        passSiblings(g, gOrigin, s->next, v, y, std::max(x1, sa), std::min(x2, sb), op, true);
        if (x2 > sb) passSiblings(g, gOrigin, s->next, v, y, sb, x2, op, shadowed);
        return;
      }
    }
  }
  // No sibling in front is left, so what remains of the run is visible within g and now has to get
  // through g's own owner.
  climb(g, gOrigin, y, x1, x2, op, shadowed);
}

void writeScreen(int y, int x1, int x2, WriteOp& op, bool shadowed) {
  // Answered before the host and drawClip are looked at, so a probe during a partial redraw still
  // tells whether the cell is uncovered, not whether it is being redrawn.
  if (op.mode == WriteOp::Probe) {
    op.hit = true;
    return;
  }
  if (!platform::hasHost()) return;
  platform::ScreenBuffer& screen = platform::host().screen();
  if (y < 0 || y >= screen.height()) return;
  if (drawClipActive) {
    if (y < drawClip.a.y || y >= drawClip.b.y) return;
    x1 = std::max(x1, drawClip.a.x);
    x2 = std::min(x2, drawClip.b.x);
  }
  x1 = std::max(x1, 0);
  x2 = std::min(x2, screen.width());
  if (x1 >= x2) return;
  Cell* row = screen.row(y);
  if (op.mode == WriteOp::Shadow) {
    for (int x = x1; x < x2; ++x) row[x] = platform::withAttr(row[x], shadowAttr);
    return;
  }
  if (shadowed) {
    for (int x = x1; x < x2; ++x) {
      // Indexed by screen column relative to srcX, so however much was cut from the left, each
      // column still gets its own cell.
      Cell c = op.src ? op.src[x - op.srcX] : op.fill;
      row[x] = platform::withAttr(c, shadowAttr);
    }
  } else if (op.src) {
    std::copy(op.src + (x1 - op.srcX), op.src + (x2 - op.srcX), row + x1);
  } else {
    platform::fillCells(row + x1, x2 - x1, op.fill);
  }
  // What was clipped may have cut a wide character, at either end of the run.
  platform::keepWideCharactersWhole(row, screen.width(), x1, x2);
}

// [x1, x2) of row y, in screen coordinates, lies inside v (whose origin on screen is
// vOrigin); carry it through v's owner.
void climb(const TView* v, TPoint vOrigin, int y, int x1, int x2, WriteOp& op, bool shadowed) {
  if (x1 >= x2) return;
  const TGroup* g = v->owner;
  if (!g) {
    // Only the application's tree reaches the screen. Writes from a tree that is not inserted in
    // it end here without effect.
    if (v == application) writeScreen(y, x1, x2, op, shadowed);
    return;
  }
  if (!(g->state & sfVisible)) return;
  // A locked group swallows the write and remembers that something was lost. Probes pass, since
  // they change nothing and need a true answer.
  if (g->lockFlag && op.mode != WriteOp::Probe) {
    const_cast<TGroup*>(g)->lockDirty = true;
    return;
  }
  // An origin is relative to the owner, so subtracting it gives the owner's screen origin without
  // walking the chain again at each level.
  TPoint gOrigin = vOrigin - v->origin;
  if (y < gOrigin.y || y >= gOrigin.y + g->size.y) return;
  x1 = std::max(x1, gOrigin.x);
  x2 = std::min(x2, gOrigin.x + g->size.x);
  if (x1 >= x2) return;
  passSiblings(g, gOrigin, g->first(), v, y, x1, x2, op, shadowed);
}

}  // namespace

// Common part of writeBuf and writeLine. x, y, w and h are in the view's coordinates and may reach
// outside it. Rows lie w cells apart in buf; with sameLine every row uses the first. A negative
// cells means the buffer's length is not checked.
void TView::writeRows(int x, int y, int w, int h, const Cell* buf, bool sameLine, int cells) {
  if (!(state & sfExposed) || w <= 0 || h <= 0) return;
  int x1 = std::max(x, 0), x2 = std::min(x + w, size.x);
  int y1 = std::max(y, 0), y2 = std::min(y + h, size.y);
  if (x1 >= x2 || y1 >= y2) return;
  TPoint g = makeGlobal({0, 0});
  WriteOp op;
  // Taken from the unclipped x: with x = -2 the view's first column reads buf[2], not buf[0].
  op.srcX = g.x + x;
  for (int row = y1; row < y2; ++row) {
    const long offset = sameLine ? 0 : static_cast<long>(row - y) * w;
    int end = x2;
    if (cells >= 0) {
      // Only what the buffer holds: the row's cells from x up to its end.
      const long held = cells - offset;
      if (held <= 0) break;
      // With w = 10 and cells = 25, the third row starts at offset 20 and holds 5 cells, so it
      // ends at x + 5. Later rows hold no more than this one, which is why running out ends the
      // loop.
      end = static_cast<int>(std::min<long>(x2, x + held));
      if (end <= x1) break;
    }
    op.src = buf + offset;
    climb(this, g, g.y + row, g.x + x1, g.x + end, op, false);
  }
}

void TView::writeBuf(int x, int y, int w, int h, const Cell* buf) { writeRows(x, y, w, h, buf, false); }

// Repeats one row h times, so buf needs w cells, not w * h.
void TView::writeLine(int x, int y, int w, int h, const Cell* buf) { writeRows(x, y, w, h, buf, true); }

// Uses the fill cell instead of a buffer, so count may be larger than any draw buffer; it is cut
// to the view.
void TView::writeChar(int x, int y, char c, uint8_t color, int count) {
  if (!(state & sfExposed) || count <= 0 || y < 0 || y >= size.y) return;
  int x1 = std::max(x, 0), x2 = std::min(x + count, size.x);
  if (x1 >= x2) return;
  TPoint g = makeGlobal({0, 0});
  WriteOp op;
  op.fill = platform::makeCell(static_cast<uint8_t>(c), mapColor(color));
  climb(this, g, g.y + y, g.x + x1, g.x + x2, op, false);
}

void TView::writeStr(int x, int y, std::string_view str, uint8_t color) {
  if (str.empty()) return;
  TDrawBuffer b;
  int n = b.moveStr(0, str, mapColor(color));
  // The string may be longer than the draw buffer, so the width is capped at what the buffer can
  // hold.
  writeBuf(x, y, std::min(n, maxViewWidth), 1, b);
}

// Recolours cells that are already on screen, so the views behind must have been drawn first.
// Starting passSiblings at the owner's front child lets views in front of this one hide its
// shadow.
void TView::drawShadow() {
  if (!(state & sfShadow) || !(state & sfExposed) || !owner) return;
  if (shadowSize.x <= 0 || shadowSize.y <= 0) return;
  TPoint gOrigin = owner->makeGlobal({0, 0});
  TRect r = getBounds();
  r.move(gOrigin.x, gOrigin.y);
  WriteOp op;
  op.mode = WriteOp::Shadow;
  for (int y = r.a.y + shadowSize.y; y < r.b.y + shadowSize.y; ++y) {
    // Beside the view only the strip on its right is shaded; below it the strip starts
    // shadowSize.x further in.
    int x1 = y < r.b.y ? r.b.x : r.a.x + shadowSize.x;
    int x2 = r.b.x + shadowSize.x;
    // The shadow must stay inside the owner, like everything the owner shows.
    if (y >= gOrigin.y + owner->size.y) break;
    passSiblings(owner, gOrigin, owner->first(), this, y, std::max(x1, gOrigin.x),
                 std::min(x2, gOrigin.x + owner->size.x), op, false);
  }
}

// Sends a one-cell probe up the same path as a real write, so covering siblings and owner edges
// count exactly as they do when drawing.
bool TView::cellVisible(int x, int y) const {
  if (!(state & sfExposed) || x < 0 || y < 0 || x >= size.x || y >= size.y) return false;
  TPoint g = makeGlobal({0, 0});
  WriteOp op;
  op.mode = WriteOp::Probe;
  climb(this, g, g.y + y, g.x + x, g.x + x + 1, op, false);
  return op.hit;
}

// r is in the owner's coordinates. The owner redraws as a whole, but only cells inside the clip
// reach the screen.
void TView::drawUnderRect(const TRect& r) {
  if (!owner) return;
  TPoint g = owner->makeGlobal({0, 0});
  TRect area = r;
  area.move(g.x, g.y);
  TRect saveClip = drawClip;
  bool saveActive = drawClipActive;
  // A nested call may only narrow the clip, or an inner redraw would paint outside the area the
  // outer one is repairing.
  if (drawClipActive) area.intersect(drawClip);
  if (!area.empty()) {
    drawClip = area;
    drawClipActive = true;
    owner->drawView();
  }
  drawClip = saveClip;
  drawClipActive = saveActive;
}

// r is in screen coordinates, like drawClip. Without an active clip everything is to be drawn,
// hence true.
bool TView::drawClipMeets(const TRect& r) {
  if (!drawClipActive) return true;
  TRect x = r;
  return !x.intersect(drawClip).empty();
}

TRect TView::shadowedBounds() const {
  TRect r = getBounds();
  if (state & sfShadow) {
    r.b.x += shadowSize.x;
    r.b.y += shadowSize.y;
  }
  return r;
}

// --- Construction --------------------------------------------------------------------

TView::TView(const TRect& bounds) { setBounds(bounds); }

TView::~TView() {
  // Unlinks the view so the owner keeps no pointer to it. Derived parts are already destroyed
  // here, so virtual calls on this view reach TView's own versions.
  if (owner) owner->remove(this);
}

// --- Geometry ------------------------------------------------------------------------

void TView::setBounds(const TRect& bounds) {
  origin = bounds.a;
  size = bounds.b - bounds.a;
}

// Draws the view at its new place only; repairing the old place is the work of locate.
void TView::changeBounds(const TRect& bounds) {
  setBounds(bounds);
  drawView();
}

// The owner already has its new size, and delta is how much it changed. bounds only receives the
// result; nothing is moved here.
void TView::calcBounds(TRect& bounds, TPoint delta) {
  bounds = getBounds();
  auto grow = [this](int& i, int s, int d) {
    if (growMode & gfGrowRel) {
      // Scales by new size over old size, rounded to nearest. When the owner grows from 80 to 100,
      // s is 100 and d is 20, so an edge at 43 becomes (4300 + 40) / 80 = 54. An owner that had no
      // size before leaves the edge alone.
      if (s - d > 0) i = (i * s + ((s - d) >> 1)) / (s - d);
    } else {
      i += d;
    }
  };
  int s = owner ? owner->size.x : 0;
  if (growMode & gfGrowLoX) grow(bounds.a.x, s, delta.x);
  if (growMode & gfGrowHiX) grow(bounds.b.x, s, delta.x);
  s = owner ? owner->size.y : 0;
  if (growMode & gfGrowLoY) grow(bounds.a.y, s, delta.y);
  if (growMode & gfGrowHiY) grow(bounds.b.y, s, delta.y);
  // Only a size that follows the owner is held to the limits: one that does not stays
  // as it was, since squeezing a view into a smaller owner would lay what it shows over
  // its own edges for good.
  TPoint minSize, maxSize;
  sizeLimits(minSize, maxSize);
  if (growMode & (gfGrowLoX | gfGrowHiX))
    bounds.b.x = bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, minSize.x, std::max(minSize.x, maxSize.x));
  if (growMode & (gfGrowLoY | gfGrowHiY))
    bounds.b.y = bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, minSize.y, std::max(minSize.y, maxSize.y));
}

// Moves or resizes the view and repairs the screen. bounds is adjusted in place, so the caller
// sees the size actually used.
void TView::locate(TRect& bounds) {
  TPoint minSize, maxSize;
  sizeLimits(minSize, maxSize);
  // std::clamp needs its lower bound not above its upper one. When the owner is smaller than the
  // minimum size, the minimum wins.
  bounds.b.x = bounds.a.x + std::clamp(bounds.b.x - bounds.a.x, minSize.x, std::max(minSize.x, maxSize.x));
  bounds.b.y = bounds.a.y + std::clamp(bounds.b.y - bounds.a.y, minSize.y, std::max(minSize.y, maxSize.y));
  // Must be taken before changeBounds, as it is the only record of the old area. Joined with the
  // new bounds it covers both places, shadows included.
  TRect r = shadowedBounds();
  if (bounds == getBounds()) return;
  changeBounds(bounds);
  if (owner && (state & sfVisible)) {
    r.Union(shadowedBounds());
    drawUnderRect(r);
  }
}

void TView::moveTo(int x, int y) {
  TRect r(x, y, x + size.x, y + size.y);
  locate(r);
}

// x and y are the new width and height, not a corner.
void TView::growTo(int x, int y) {
  TRect r(origin.x, origin.y, origin.x + x, origin.y + y);
  locate(r);
}

void TView::sizeLimits(TPoint& min, TPoint& max) {
  min = {0, 0};
  if (owner)
    max = owner->size;
  else
    max = {INT_MAX, INT_MAX};
}

namespace {

void moveGrow(TView* v, TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize, uint8_t mode,
              bool growing) {
  // Resizing keeps the origin: the far edges stop at the limits instead.
  if (growing && (mode & dmLimitHiX)) s.x = std::min(s.x, limits.b.x - p.x);
  // With limits ending at row 25 and the view at row 10, the height stops at 15.
  if (growing && (mode & dmLimitHiY)) s.y = std::min(s.y, limits.b.y - p.y);
  s.x = std::clamp(s.x, minSize.x, std::max(minSize.x, maxSize.x));
  s.y = std::clamp(s.y, minSize.y, std::max(minSize.y, maxSize.y));
  // The size has to be final before this, since the position limits depend on it.
  p = keepWithinLimits(p, s, limits, mode);
  TRect r(p.x, p.y, p.x + s.x, p.y + s.y);
  v->locate(r);
}

}  // namespace

TPoint keepWithinLimits(TPoint p, TPoint s, const TRect& limits, uint8_t mode) {
  // Some part of the view always stays inside the limits.
  p.x = std::min(std::max(p.x, limits.a.x - s.x + 1), limits.b.x - 1);
  // For limits of 0 to 80 and a view 10 wide, x may run from -9 to 79, which leaves one column
  // inside at either end.
  p.y = std::min(std::max(p.y, limits.a.y - s.y + 1), limits.b.y - 1);
  // A view too big for the limits keeps its top left corner inside them.
  if (mode & dmLimitHiX) p.x = std::min(p.x, limits.b.x - s.x);
  // High limits go before low ones so that the top left corner wins. A 30-row view in limits of 0
  // to 25 is pulled up to -5 here and then back to 0 by dmLimitLoY.
  if (mode & dmLimitHiY) p.y = std::min(p.y, limits.b.y - s.y);
  if (mode & dmLimitLoX) p.x = std::max(p.x, limits.a.x);
  if (mode & dmLimitLoY) p.y = std::max(p.y, limits.a.y);
  return p;
}

// Runs its own event loop and returns only when the drag is over: on button release, or on Enter
// or Esc for the keyboard. Each way out must clear sfDragging.
void TView::dragView(TEvent& event, uint8_t mode, TRect& limits, TPoint minSize, TPoint maxSize) {
  setState(sfDragging, true);
  if (event.what == evMouseDown) {
    if (mode & dmDragMove) {
      // Keeps the grabbed point under the mouse. With origin 10 and the press at 35 the offset is
      // -25, so a mouse at 38 gives origin 13. Mixing owner and screen coordinates is fine because
      // their difference stays constant.
      TPoint offset = origin - event.where;
      do {
        moveGrow(this, event.where + offset, size, limits, minSize, maxSize, mode, false);
      } while (mouseEvent(event, evMouseMove));
    } else {
      // The same idea for the size: its distance to the mouse stays fixed, so the corner follows
      // without a jump at the press.
      TPoint offset = size - event.where;
      do {
        moveGrow(this, origin, event.where + offset, limits, minSize, maxSize, mode, true);
      } while (mouseEvent(event, evMouseMove));
    }
  } else {
    TRect saveBounds = getBounds();
    for (;;) {
      // Read afresh for each key, because locate may have limited the previous step; otherwise
      // refused moves would pile up.
      TPoint p = origin, s = size;
      // Events other than keys are dropped while the keyboard drags.
      do {
        getEvent(event);
      } while (event.what != evKeyDown);
      bool grow = (event.shiftState & kbShift) != 0;
      // Shift turns the arrow keys from moving into resizing. Home, End, PgUp and PgDn only move.
      TPoint& q = grow ? s : p;
      switch (event.keyCode) {
        case kbLeft: --q.x; break;
        case kbRight: ++q.x; break;
        case kbUp: --q.y; break;
        case kbDown: ++q.y; break;
        case kbCtrlLeft: q.x -= 8; break;
        case kbCtrlRight: q.x += 8; break;
        case kbHome:
          if (!grow) p.x = limits.a.x;
          break;
        case kbEnd:
          if (!grow) p.x = limits.b.x - s.x;
          break;
        case kbPgUp:
          if (!grow) p.y = limits.a.y;
          break;
        case kbPgDn:
          if (!grow) p.y = limits.b.y - s.y;
          break;
        case kbEnter: setState(sfDragging, false); return;
        case kbEsc:
          locate(saveBounds);
          setState(sfDragging, false);
          return;
        default: break;
      }
      // A step the mode does not allow is thrown away with p and s, and the loop waits for the
      // next key.
      if (grow && !(mode & dmDragGrow)) continue;
      if (!grow && !(mode & dmDragMove)) continue;
      moveGrow(this, p, s, limits, minSize, maxSize, mode, grow);
    }
  }
  setState(sfDragging, false);
}

TPoint TView::makeGlobal(TPoint source) const {
  // Adds the origins of this view and all its owners, so the result is on screen only if the chain
  // ends at the application.
  for (const TView* p = this; p; p = p->owner) source += p->origin;
  return source;
}

TPoint TView::makeLocal(TPoint source) const {
  for (const TView* p = this; p; p = p->owner) source -= p->origin;
  return source;
}

bool TView::mouseInView(TPoint mouse) const { return getExtent().contains(makeLocal(mouse)); }

bool TView::containsMouse(const TEvent& event) const {
  return (state & sfVisible) && mouseInView(event.where);
}

// --- State ---------------------------------------------------------------------------

void TView::setState(uint16_t aState, bool enable) {
  if (enable)
    state |= aState;
  else
    state &= static_cast<uint16_t>(~aState);
  // Without an owner only the bits change; the redraws and broadcasts below all need one.
  if (!owner) return;
  // Compares the whole value, so pass one flag at a time: combined flags change the bits but
  // trigger none of these effects.
  switch (aState) {
    case sfVisible:
      // Has to come before drawView, which does nothing for a view that is not exposed.
      if (owner->state & sfExposed) setState(sfExposed, enable);
      if (enable) {
        drawView();
        if (options & ofSelectable) {
          if (options & ofTopSelect)
            owner->resetCurrent();
          else if (!owner->current)
            owner->setCurrent(this, normalSelect);
        }
      } else {
        // sfVisible is already off, so the owner's redraw shows what was behind. The shadow's area
        // is included.
        drawUnderRect(shadowedBounds());
        if ((options & ofSelectable) && owner->current == this) owner->resetCurrent();
      }
      break;
    case sfShadow: {
      // The shadow area is added by hand because shadowedBounds leaves it out once the flag is
      // cleared, and the old shadow would stay on screen.
      TRect r = getBounds();
      r.b += shadowSize;
      drawUnderRect(r);
      break;
    }
    case sfFocused: message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this); break;
    default: break;
  }
}

void TView::show() {
  if (!(state & sfVisible)) setState(sfVisible, true);
}

void TView::hide() {
  if (state & sfVisible) setState(sfVisible, false);
}

// A hidden view with ofTopSelect is still brought to the front, but it does not become current.
void TView::select() {
  if (!(options & ofSelectable) || !owner) return;
  if (options & ofTopSelect) makeFirst();
  if (state & sfVisible) owner->setCurrent(this, normalSelect);
}

bool TView::focus() {
  if (state & (sfSelected | sfModal)) return true;
  // Owners are focused first, from the outside in. If one refuses, this view is not selected and
  // the caller gets false.
  if (owner && !owner->focus()) return false;
  select();
  return true;
}

bool TView::exposed() const { return (state & sfExposed) && size.x > 0 && size.y > 0; }

TView* TView::topView() {
  TView* p = this;
  while (p && !(p->state & sfModal)) p = p->owner;
  return p;
}

// --- Cursor --------------------------------------------------------------------------

void TView::setCursor(int x, int y) { cursor = {x, y}; }

void TView::resetCursor() {
  if (!platform::hasHost()) return;
  platform::Cursor& c = platform::host().screen().cursor;
  // A covered cursor cell hides the cursor, so it never shows on top of another view.
  if ((state & (sfVisible | sfCursorVis)) == (sfVisible | sfCursorVis) && cellVisible(cursor.x, cursor.y)) {
    TPoint g = makeGlobal(cursor);
    c.x = g.x;
    c.y = g.y;
    c.visible = true;
    c.shape = (state & sfCursorIns) ? platform::CursorShape::Block : platform::CursorShape::Underline;
  } else {
    c.visible = false;
  }
}

// --- Events --------------------------------------------------------------------------

void TView::handleEvent(TEvent& event) {
  if (event.what == evMouseDown && !(state & (sfSelected | sfDisabled)) && (options & ofSelectable)) {
    // The click that focuses a view is used up by that, unless ofFirstClick is set; then derived
    // classes go on to handle it as a normal click.
    if (!focus() || !(options & ofFirstClick)) clearEvent(event);
  }
}

void TView::getEvent(TEvent& event) {
  if (owner)
    owner->getEvent(event);
  else
    event.what = evNothing;
}

void TView::putEvent(TEvent& event) {
  if (owner) owner->putEvent(event);
}

void TView::putCommand(uint16_t command) {
  TEvent event;
  event.what = evCommand;
  event.command = command;
  putEvent(event);
}

void TView::clearEvent(TEvent& event) {
  event.what = evNothing;
  // Leaves a trace of who handled the event: message returns this pointer to the sender.
  event.infoPtr = this;
}

// Waits for an event in mask or the button's release, dropping everything else. False means
// released, which ends the caller's do loop.
bool TView::mouseEvent(TEvent& event, uint16_t mask) {
  do {
    getEvent(event);
  } while (!(event.what & (mask | evMouseUp)));
  return event.what != evMouseUp;
}

uint16_t TView::execute() { return cmCancel; }

void TView::endModal(uint16_t command) {
  TView* top = topView();
  // Passes the command to the nearest modal view. When that is this view nothing happens; without
  // the test it would call itself forever.
  if (top && top != this) top->endModal(command);
}

bool TView::valid(uint16_t) { return true; }

uint16_t TView::getHelpCtx() { return (state & sfDragging) ? hcDragging : helpCtx; }

// --- Data ----------------------------------------------------------------------------

size_t TView::dataSize() { return 0; }
void TView::getData(void*) {}
void TView::setData(const void*) {}

// --- Drawing -------------------------------------------------------------------------

void TView::draw() {
  TDrawBuffer b;
  b.moveChar(0, ' ', mapColor(1), size.x);
  writeLine(0, 0, size.x, size.y, b);
}

void TView::drawView() {
  // Hidden or empty views cost nothing here, so callers need not check first.
  if (!exposed()) return;
  draw();
  drawShadow();
}

TPalette& TView::getPalette() const {
  // An empty palette makes mapColor skip this level, leaving the colour number for the owner to
  // map.
  static TPalette empty;
  return empty;
}

// Turns a colour number into a screen attribute by looking it up in each non-empty palette on the
// way up. If the view maps 3 to 7 and its owner maps 7 to 30, the result is 30. Numbers count from
// 1; 0 or one past a palette's end gives errorAttr.
uint8_t TView::mapColor(uint8_t color) {
  if (color == 0) return errorAttr;
  for (const TView* p = this; p; p = p->owner) {
    const TPalette& pal = p->getPalette();
    if (pal.size() == 0) continue;
    if (color > pal.size()) return errorAttr;
    color = pal[color];
    if (color == 0) return errorAttr;
  }
  return color;
}

// Maps two colours at once: 0x0201 gives colour 1 in the low byte and colour 2 in the high byte. A
// high byte of 0 means there is no second colour and stays 0.
uint16_t TView::getColor(uint16_t color) {
  uint16_t lo = mapColor(static_cast<uint8_t>(color & 0xFF));
  if (color >> 8 == 0) return lo;
  return static_cast<uint16_t>(mapColor(static_cast<uint8_t>(color >> 8)) << 8 | lo);
}

// --- Z order -------------------------------------------------------------------------

TView* TView::prev() const {
  // Siblings form a ring linked only forwards, so this goes all the way round. The view must be in
  // such a ring, or the loop finds no end.
  const TView* p = this;
  while (p->next != this) p = p->next;
  return const_cast<TView*>(p);
}

// The last view's next leads back to the first, so the ends have to be reported as nullptr.
TView* TView::nextView() const { return owner && owner->last == this ? nullptr : next; }

TView* TView::prevView() const { return owner && owner->first() == this ? nullptr : prev(); }

void TView::makeFirst() {
  if (owner) putInFrontOf(owner->first());
}

void TView::putInFrontOf(TView* target) {
  // Nothing to do if the view is already there. For the last view nextView is nullptr, so a null
  // target counts as its present place.
  if (!owner || target == this || target == nextView() || (target && target->owner != owner)) return;
  owner->removeView(this);
  owner->insertView(this, target);
  if (state & sfVisible) drawUnderRect(shadowedBounds());
  if ((options & (ofSelectable | ofTopSelect)) == (ofSelectable | ofTopSelect)) owner->resetCurrent();
}

// --- Command set ---------------------------------------------------------------------

bool TView::commandEnabled(uint16_t command) { return command > 255 || curCommandSet.has(command); }

void TView::enableCommands(const TCommandSet& commands) {
  TCommandSet before = curCommandSet;
  curCommandSet += commands;
  // Compared with the earlier set because adding commands that are already enabled changes
  // nothing.
  if (!(curCommandSet == before)) commandSetChanged = true;
}

void TView::disableCommands(const TCommandSet& commands) {
  TCommandSet before = curCommandSet;
  curCommandSet -= commands;
  if (!(curCommandSet == before)) commandSetChanged = true;
}

// One command goes straight to its bit: an editor sets several on every key.
void TView::enableCommand(uint16_t command) {
  // Commands above 255 are always enabled and are not kept in the set.
  if (curCommandSet.has(command) || command > 255) return;
  curCommandSet.enableCmd(command);
  commandSetChanged = true;
}

void TView::disableCommand(uint16_t command) {
  if (!curCommandSet.has(command)) return;
  curCommandSet.disableCmd(command);
  commandSetChanged = true;
}

void TView::getCommands(TCommandSet& commands) { commands = curCommandSet; }

void TView::setCommands(const TCommandSet& commands) {
  // The comparison must come before the assignment, or no change would ever be seen.
  if (!(curCommandSet == commands)) commandSetChanged = true;
  curCommandSet = commands;
}

// --- Messages ------------------------------------------------------------------------

namespace {

void* deliver(TView* receiver, TEvent& event) {
  if (!receiver) return nullptr;
  receiver->handleEvent(event);
  // Only a cleared event gives an answer: the pointer clearEvent left, normally the view that
  // handled it. An event nobody cleared gives nullptr, as does a null receiver.
  return event.what == evNothing ? event.infoPtr : nullptr;
}

}  // namespace

void* message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
  TEvent event;
  event.what = what;
  event.command = command;
  event.infoPtr = infoPtr;
  return deliver(receiver, event);
}

// Same delivery with a number instead of a pointer; the result is still the pointer left by the
// handler.
void* message(TView* receiver, uint16_t what, uint16_t command, int32_t infoLong) {
  TEvent event;
  event.what = what;
  event.command = command;
  event.infoLong = infoLong;
  return deliver(receiver, event);
}
