#pragma once
// TIndicator: the view on an edit window's bottom frame line that shows the cursor's
// line and column, counted from 1, with the colon on cell 7 (further right for a line
// number of six digits or more), and a mark (character 15) on cell 0 while the text
// has unsaved changes. It draws double lines in its colour 1,
// or single lines in its colour 2 while the window is being dragged, and redraws only
// when what it shows changes.

#include "framework/view.h"

class TIndicator : public TView {
 public:
  explicit TIndicator(const TRect& bounds);
  // Loads the view data only (editorstreams.h).
  explicit TIndicator(TStream& s) : TView(s) {}

  void draw() override;
  TPalette& getPalette() const override;
  void setState(uint16_t aState, bool enable) override;
  void setValue(const TPoint& aLocation, bool aModified);

  TPoint location{};
  bool modified = false;
};
