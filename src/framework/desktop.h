#pragma once
// TDesktop: the group between the menu bar and the status line that holds the
// windows, over a TBackground that fills it with a pattern (character 176).
//
// tile and cascade arrange the tileable (ofTileable), visible subviews within a
// rectangle. tile makes a grid with at least as many columns as rows (2 windows side by
// side, 4 in two rows of two, 5 in three columns...), the frontmost window at the top
// left, going down each column and then right; where the grid has a spare cell, the
// leftmost columns hold one window less. cascade stacks them from the rectangle's top
// left, each one cell further right and down than the one behind it, all reaching the
// bottom right corner. When a window would get less than its minimum size, neither
// moves anything and tileError is called.
//
// cmNext brings the backmost window to the front; cmPrev sends the front window to the
// back, so the two cycle through the windows in opposite directions.

#include "framework/group.h"

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, char aPattern);
  explicit TBackground(TStream& s);
  void store(TStream& s) const override;
  void draw() override;
  TPalette& getPalette() const override;

  char pattern;
};

class TDesktop : public TGroup {
 public:
  explicit TDesktop(const TRect& bounds);
  explicit TDesktop(TStream& s);
  void store(TStream& s) const override;

  void handleEvent(TEvent& event) override;
  void cascade(const TRect& r);
  void tile(const TRect& r);
  virtual void tileError();

  TBackground* background = nullptr;
};
