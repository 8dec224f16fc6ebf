#include "framework/desktop.h"

#include <vector>

TBackground::TBackground(const TRect& bounds, char aPattern) : TView(bounds), pattern(aPattern) {
  growMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::draw() {
  TDrawBuffer b;
  b.moveChar(0, pattern, mapColor(1), size.x);
  writeLine(0, 0, size.x, size.y, b);
}

TPalette& TBackground::getPalette() const {
  static TPalette palette("\x01");
  return palette;
}

TDesktop::TDesktop(const TRect& bounds) : TGroup(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  TRect r = getExtent();
  background = new TBackground(r, static_cast<char>(176));
  insert(background);
}

void TDesktop::handleEvent(TEvent& event) {
  TGroup::handleEvent(event);
  if (event.what != evCommand) return;
  switch (event.command) {
    case cmNext:
      if (valid(cmReleasedFocus)) selectNext(false);
      break;
    case cmPrev:
      if (current && valid(cmReleasedFocus)) current->putInFrontOf(background);
      break;
    default: return;
  }
  clearEvent(event);
}

namespace {

std::vector<TView*> tileable(TGroup* g) {
  std::vector<TView*> views;
  g->forEach([&views](TView* p) {
    if ((p->options & ofTileable) && (p->state & sfVisible)) views.push_back(p);
  });
  return views;
}

bool fits(TView* p, const TRect& r) {
  TPoint min, max;
  p->sizeLimits(min, max);
  return r.b.x - r.a.x >= min.x && r.b.y - r.a.y >= min.y;
}

// Moves every view to its place, or none when some place is too small for its view.
bool arrange(TGroup* g, const std::vector<TView*>& views, std::vector<TRect>& places) {
  for (size_t i = 0; i < views.size(); ++i)
    if (!fits(views[i], places[i])) return false;
  g->lock();
  for (size_t i = 0; i < views.size(); ++i) views[i]->locate(places[i]);
  g->unlock();
  return true;
}

}  // namespace

void TDesktop::cascade(const TRect& r) {
  std::vector<TView*> views = tileable(this);
  int n = static_cast<int>(views.size());
  if (n == 0) return;
  // views[0] is the frontmost: it gets the largest offset and stays in front.
  std::vector<TRect> places;
  for (int i = 0; i < n; ++i) {
    int offset = n - 1 - i;
    places.emplace_back(r.a.x + offset, r.a.y + offset, r.b.x, r.b.y);
  }
  if (!arrange(this, views, places)) tileError();
}

void TDesktop::tile(const TRect& r) {
  std::vector<TView*> views = tileable(this);
  int n = static_cast<int>(views.size());
  if (n == 0) return;
  // The whole square root of n, counted up: n is a handful of windows, and a call of
  // sqrt would map the whole maths library into the program for this alone.
  int rows = 1;
  while ((rows + 1) * (rows + 1) <= n) ++rows;
  int cols = (n + rows - 1) / rows;
  int shortCols = cols * rows - n;  // columns holding rows - 1 windows
  int w = r.b.x - r.a.x, h = r.b.y - r.a.y;
  std::vector<TRect> places;
  for (int col = 0; col < cols; ++col) {
    int inCol = col < shortCols ? rows - 1 : rows;
    int x1 = r.a.x + col * w / cols, x2 = r.a.x + (col + 1) * w / cols;
    for (int row = 0; row < inCol; ++row)
      places.emplace_back(x1, r.a.y + row * h / inCol, x2, r.a.y + (row + 1) * h / inCol);
  }
  if (!arrange(this, views, places)) tileError();
}

void TDesktop::tileError() {}
