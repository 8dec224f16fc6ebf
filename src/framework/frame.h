#pragma once
// TFrame: the border of a window, with its title, number and icons, and the mouse
// handles that move, resize, zoom and close the window.
//
// The frame fills its window (it is the window's backmost view) and follows its
// size. It draws double lines while the window is active, single lines while it is
// passive or being dragged; the interior it does not cover with lines is blank in the
// frame's colour. On the top line: the title from the window's getTitle, centred and
// cut to fit between the icons; the window number (1 to 9) left of the zoom icon. The
// icons show only on the active window, not while it is dragged, and only for the
// flags it has: "[■]" close at the top left, "[↑]" zoom at the top right ("[↕]" when
// the window is zoomed), and a resize corner "─┘" at the bottom right. The borders
// of the window's ofFramed subviews are drawn too, in single lines, joined to the
// frame where they meet it (the separator of a window split in two).
//
// Mouse: a press on the top line moves the window (wfMove), on the corner resizes it
// within its size limits (wfGrow); a click on an icon, released on it, closes or zooms
// the window, as does a double click on the top line (wfZoom).
//
// Colours: 1 passive frame, 2 passive title, 3 active frame, 4 active title, 5 icons
// (also the whole frame while dragged); window colours 1, 1, 2, 2 and 3.

#include <vector>

#include "framework/view.h"

class TWindow;

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  explicit TFrame(TStream& s) : TView(s) {}

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;

  // Where the icons are, in frame coordinates: each answers an empty rectangle when
  // the icon is not shown.
  TRect closeIcon() const;
  TRect zoomIcon() const;
  TRect resizeCorner() const;

 private:
  TWindow* window() const;
  bool iconsShown() const;
  // Follows a press on an icon until the release; true when it ends on the icon.
  bool trackIcon(TEvent& event, const TRect& icon);
  // A straight run of line cells from (x1, y1) to (x2, y2), inclusive; horizontal
  // when y1 equals y2. style is 1 for single lines, 2 for double.
  struct FrameLine {
    int x1, y1, x2, y2;
    uint8_t style;
  };
  // The outer frame and the borders of the ofFramed subviews.
  std::vector<FrameLine> lines() const;
  void drawLines(TDrawBuffer& b, int y, uint8_t lineAttr, const std::vector<FrameLine>& lines);
};
