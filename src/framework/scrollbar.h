#pragma once
// TScrollBar: a bar of arrows, page areas and a thumb that shows and sets a value
// within a range.
//
// The bar is vertical when it is one column wide, else horizontal. Its cells are an
// arrow at each end, the page area between them and, on it, the thumb at the place
// that stands for value. It keeps minVal <= value <= maxVal: setParams and its
// shorter forms clamp what they are given. Whenever value changes, scrollDraw tells
// the owner with the broadcast cmScrollBarChanged (infoPtr = the bar), which is how
// the views of a window follow their scroll bars.
//
// The mouse: a press first broadcasts cmScrollBarClicked to the owner. A press on an
// arrow steps by arStep, on a page area by pgStep, and both repeat while the button
// is held (evMouseAuto) and the mouse stays on that part; dragging the thumb follows
// the mouse; the wheel moves by three arrow steps. Keys reach a bar that is made
// selectable or ofPostProcess: arrows step, PgUp/PgDn (and Ctrl+Left/Right for the
// horizontal bar) page, Home/End (Ctrl+PgUp/PgDn for the vertical bar) go to the ends.
//
// Colours: 1 page area, 2 arrows, 3 thumb; window colours 4, 5 and 5.

#include "framework/view.h"

// Parts of a scroll bar, as scrollStep takes them: bit 0 is "toward the maximum",
// bit 1 "a page", bit 2 "vertical".
inline constexpr int sbLeftArrow = 0;
inline constexpr int sbRightArrow = 1;
inline constexpr int sbPageLeft = 2;
inline constexpr int sbPageRight = 3;
inline constexpr int sbUpArrow = 4;
inline constexpr int sbDownArrow = 5;
inline constexpr int sbPageUp = 6;
inline constexpr int sbPageDown = 7;
inline constexpr int sbIndicator = 8;

// Options of TWindow::standardScrollBar.
inline constexpr uint16_t sbHorizontal = 0x0000;
inline constexpr uint16_t sbVertical = 0x0001;
inline constexpr uint16_t sbHandleKeyboard = 0x0002;

class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);  // vertical when 1 column wide, else horizontal
  explicit TScrollBar(TStream& s);
  void store(TStream& s) const override;

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;

  // A maximum below the minimum becomes the minimum and the value is clamped into the
  // range; the bar redraws when its thumb moved (nothing else it shows depends on the
  // numbers) and calls scrollDraw when the value changed.
  void setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
  void setRange(int aMin, int aMax);
  void setStep(int aPgStep, int aArStep);
  void setValue(int aValue);

  // The value changed: broadcasts cmScrollBarChanged to the owner.
  virtual void scrollDraw();
  // How far a click on part moves the value (negative toward the minimum).
  virtual int scrollStep(int part);

  // The part under the point p (view coordinates), or -1 when it is outside the bar.
  int partAt(TPoint p) const;
  // The thumb's cell along the bar (1 to length - 2).
  int thumbPos() const;
  bool vertical() const { return size.x == 1; }

  int value = 0, minVal = 0, maxVal = 0, pgStep = 1, arStep = 1;

 private:
  int length() const { return vertical() ? size.y : size.x; }
  void moveBy(long long delta);
  // The value for the thumb standing at cell pos along the bar.
  int valueAt(int pos) const;
  bool handleKey(uint16_t keyCode);
};
