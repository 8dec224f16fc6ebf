/*
 * Draws a window's border with its title, number and icons, and turns mouse presses on it into
 * commands or drags. To draw, the outer border and the edges around the owner's framed views are
 * collected as line segments, which are then merged row by row into box characters. The icon
 * rectangles serve both drawing and mouse handling, so what shows and what reacts stay in step; an
 * empty rectangle means that the icon is absent.
 */
#include "framework/frame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/window.h"
#include "platform/textcells.h"

namespace {

// Line styles of the four half-lines that meet in a cell.
constexpr uint8_t kNone = 0, kSingle = 1, kDouble = 2;

// The style of each half-line from the cell's centre to one side. The styles rise from none to
// double, so std::max keeps the stronger where lines overlap.
struct Junction {
  uint8_t up = kNone, down = kNone, left = kNone, right = kNone;
};

// The code page 437 box character for a junction, by the shape (bit 0 up, 1 down,
// 2 left, 3 right) and the styles of its vertical and horizontal parts.
char boxChar(const Junction& j) {
  uint8_t v = std::max(j.up, j.down), h = std::max(j.left, j.right);
  if (v == kNone && h == kNone) return ' ';
  if (h == kNone) return static_cast<char>(v == kDouble ? 186 : 179);
  if (v == kNone) return static_cast<char>(h == kDouble ? 205 : 196);
  int shape = (j.up ? 1 : 0) | (j.down ? 2 : 0) | (j.left ? 4 : 0) | (j.right ? 8 : 0);
  // Indexed by shape - 5 for the shapes that have both a vertical and a horizontal
  // part: UL, DL, UDL, -, UR, DR, UDR, -, ULR, DLR, UDLR.
  static const uint8_t single[] = {217, 191, 180, 0, 192, 218, 195, 0, 193, 194, 197};
  static const uint8_t dbl[] = {188, 187, 185, 0, 200, 201, 204, 0, 202, 203, 206};
  static const uint8_t vDouble[] = {189, 183, 182, 0, 211, 214, 199, 0, 208, 210, 215};
  static const uint8_t hDouble[] = {190, 184, 181, 0, 212, 213, 198, 0, 207, 209, 216};
  // A single line leaving a double left border to the right has up and down double and right
  // single: v is double, h single, shape 1 + 2 + 8 = 11, and vDouble[6] is 199. Shapes 8 and 12
  // have no vertical part and returned above, so their zero slots are not reached.
  const uint8_t* table = v == kDouble ? (h == kDouble ? dbl : vDouble) : (h == kDouble ? hDouble : single);
  return static_cast<char>(table[shape - 5]);
}

constexpr char kCloseMark = static_cast<char>(254);
constexpr char kZoomMark = 24;
constexpr char kUnzoomMark = 18;

}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) { growMode = gfGrowHiX | gfGrowHiY; }

TPalette& TFrame::getPalette() const {
  static TPalette palette("\x01\x01\x02\x02\x03");
  return palette;
}

TWindow* TFrame::window() const { return dynamic_cast<TWindow*>(owner); }

// The icon methods test this first and only then use window() unchecked, so the check for a null
// window must stay here.
bool TFrame::iconsShown() const { return (state & sfActive) && !(state & sfDragging) && window(); }

TRect TFrame::closeIcon() const {
  if (!iconsShown() || !(window()->flags & wfClose) || size.x < 6) return TRect();
  return TRect(2, 0, 5, 1);
}

// From 11 columns on, this icon (columns 6 to 8 at that width) keeps clear of the close icon in
// columns 2 to 4.
TRect TFrame::zoomIcon() const {
  if (!iconsShown() || !(window()->flags & wfZoom) || size.x < 11) return TRect();
  return TRect(size.x - 5, 0, size.x - 2, 1);
}

TRect TFrame::resizeCorner() const {
  if (!iconsShown() || !(window()->flags & wfGrow) || size.x < 3 || size.y < 2) return TRect();
  return TRect(size.x - 2, size.y - 1, size.x, size.y);
}

// The x of a segment indexes cells unchecked, so lines must give only columns below maxViewWidth.
void TFrame::drawLines(TDrawBuffer& b, int y, uint8_t lineAttr, const std::vector<FrameLine>& lines) {
  // Where lines cross or meet, the cell joins them; the outer frame's style wins
  // where an inner border runs along it.
  Junction cells[maxViewWidth];
  for (const FrameLine& l : lines) {
    if (l.y1 == l.y2 && l.x1 != l.x2) {
      if (l.y1 != y) continue;
      for (int x = l.x1; x <= l.x2; ++x) {
        // An end cell gets only the half that points into the line. The top left cell of an active
        // frame thus has right and down, both double, and becomes the corner 201.
        if (x > l.x1) cells[x].left = std::max(cells[x].left, l.style);
        if (x < l.x2) cells[x].right = std::max(cells[x].right, l.style);
      }
    } else if (y >= l.y1 && y <= l.y2) {
      Junction& c = cells[l.x1];
      if (y > l.y1) c.up = std::max(c.up, l.style);
      if (y < l.y2) c.down = std::max(c.down, l.style);
    }
  }
  int w = std::min(size.x, maxViewWidth);
  for (int x = 0; x < w; ++x) b.moveChar(x, boxChar(cells[x]), lineAttr, 1);
}

std::vector<TFrame::FrameLine> TFrame::lines() const {
  int w = std::min(size.x, maxViewWidth), h = size.y;
  uint8_t outer = (state & sfActive) && !(state & sfDragging) ? kDouble : kSingle;
  std::vector<FrameLine> result{{0, 0, w - 1, 0, outer},
                                {0, h - 1, w - 1, h - 1, outer},
                                {0, 0, 0, h - 1, outer},
                                {w - 1, 0, w - 1, h - 1, outer}};
  if (!owner) return result;
  owner->forEach([&result, w, h](TView* p) {
    if (!(p->options & ofFramed) || !(p->state & sfVisible)) return;
    TRect r = p->getBounds();
    // The border runs in the cells around the view: bounds (3,2)-(10,5) give columns 2 and 10 and
    // rows 1 and 5. The owner's coordinates are used as the frame's own, so the frame must start
    // at the owner's origin.
    r.grow(1, 1);
    int x1 = std::max(r.a.x, 0), x2 = std::min(r.b.x - 1, w - 1);
    int y1 = std::max(r.a.y, 0), y2 = std::min(r.b.y - 1, h - 1);
    if (x1 > x2 || y1 > y2) return;
    // An edge that falls outside the frame is left out rather than moved to the frame's edge; the
    // edges that remain are cut to the frame.
    if (r.a.y >= 0) result.push_back({x1, r.a.y, x2, r.a.y, kSingle});
    if (r.b.y <= h) result.push_back({x1, r.b.y - 1, x2, r.b.y - 1, kSingle});
    if (r.a.x >= 0) result.push_back({r.a.x, y1, r.a.x, y2, kSingle});
    if (r.b.x <= w) result.push_back({r.b.x - 1, y1, r.b.x - 1, y2, kSingle});
  });
  return result;
}

void TFrame::draw() {
  uint8_t lineAttr, titleAttr;
  if (state & sfDragging) {
    lineAttr = titleAttr = mapColor(5);
  } else if (state & sfActive) {
    lineAttr = mapColor(3);
    titleAttr = mapColor(4);
  } else {
    lineAttr = mapColor(1);
    titleAttr = mapColor(2);
  }
  uint8_t iconAttr = mapColor(5);
  int w = std::min(size.x, maxViewWidth);
  TWindow* win = window();

  std::vector<FrameLine> frameLines = lines();
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    drawLines(b, y, lineAttr, frameLines);
    if (y == 0 && win) {
      // The title stays between the places of the icons the window has, active or not,
      // so that it does not move when the window is selected.
      int left = (win->flags & wfClose) ? 6 : 2;
      int right = w - 2;
      bool numbered = win->number > wnNoNumber && win->number < 10;
      if (win->flags & wfZoom) right = w - 6;
      if (numbered) right -= 2;
      // Two columns go to the blanks around the title. With w 40, both icons and a number, left is
      // 6 and right 32, so room is 24; the number then stands at 33 and the zoom icon at 35.
      int room = right - left - 2;
      if (room > 0) {
        // The title is the user's text (a file name), in UTF-8.
        std::string t = win->getTitle(room);
        t.resize(platform::textPrefix(t, room));
        if (!t.empty()) {
          t = " " + t + " ";
          int n = platform::textWidth(t);
          // The cut to room above keeps n within right - left, so the upper bound never falls
          // below the lower one, which std::clamp requires.
          int at = std::clamp((w - n) / 2, left, right - n);
          b.moveUtf8(at, t, titleAttr, n);
        }
      }
      if (numbered) {
        int at = (win->flags & wfZoom) ? w - 7 : w - 3;
        if (at > left) b.moveChar(at, static_cast<char>('0' + win->number), lineAttr, 1);
      }
      TRect close = closeIcon(), zoom = zoomIcon();
      if (!close.empty()) {
        b.moveStr(close.a.x, "[ ]", lineAttr);
        b.moveChar(close.a.x + 1, kCloseMark, iconAttr, 1);
      }
      if (!zoom.empty()) {
        b.moveStr(zoom.a.x, "[ ]", lineAttr);
        b.moveChar(zoom.a.x + 1, win->zoomed() ? kUnzoomMark : kZoomMark, iconAttr, 1);
      }
    }
    if (y == size.y - 1 && y > 0) {
      TRect corner = resizeCorner();
      if (!corner.empty()) {
        b.moveChar(corner.a.x, static_cast<char>(196), iconAttr, 1);
        b.moveChar(corner.a.x + 1, static_cast<char>(217), iconAttr, 1);
      }
    }
    writeLine(0, y, w, 1, b);
  }
}

void TFrame::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & (sfActive | sfDragging)) drawView();
}

// Follows the mouse until the button is released; event then holds the release, so letting go away
// from the icon cancels the command.
bool TFrame::trackIcon(TEvent& event, const TRect& icon) {
  while (mouseEvent(event, evMouseMove)) {}
  return icon.contains(makeLocal(event.where));
}

void TFrame::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  TWindow* win = window();
  if (event.what != evMouseDown || !win) return;
  TPoint p = makeLocal(event.where);
  auto command = [this, win, &event](uint16_t cmd) {
    TEvent e;
    e.what = evCommand;
    e.command = cmd;
    e.infoPtr = win;
    putEvent(e);
    clearEvent(event);
  };
  auto drag = [this, win, &event](uint8_t mode) {
    // The limits are in the coordinates of the window's owner, as the window's bounds are; without
    // an owner the window's own bounds serve.
    TRect limits = win->owner ? win->owner->getExtent() : win->getBounds();
    TPoint minSize, maxSize;
    win->sizeLimits(minSize, maxSize);
    win->dragView(event, static_cast<uint8_t>(win->dragMode | mode), limits, minSize, maxSize);
    clearEvent(event);
  };
  if (p.y == 0) {
    TRect close = closeIcon(), zoom = zoomIcon();
    if (close.contains(p)) {
      if (trackIcon(event, close)) command(cmClose);
      clearEvent(event);
    } else if (zoom.contains(p) || (event.doubleClick && (win->flags & wfZoom))) {
      // A double click elsewhere on the top row zooms at once, since there is no icon to track; on
      // a window without wfZoom it falls through to moving.
      if (zoom.contains(p) ? trackIcon(event, zoom) : true) command(cmZoom);
      clearEvent(event);
    } else if (win->flags & wfMove) {
      drag(dmDragMove);
    }
  } else if (resizeCorner().contains(p)) {
    // The corner cannot be pulled past the owner's edges.
    drag(dmDragGrow | dmLimitHiX | dmLimitHiY);
  }
}
