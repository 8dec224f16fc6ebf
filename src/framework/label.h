#pragma once
// TLabel: the caption of a control in a dialog, its link.
//
// The label shows highlighted while its link has the focus. A click on the label, or
// its hot letter ("~T~ext to find": Alt+T, or T alone when the focused control does
// not take letters), gives the focus to the link. The text is drawn from column 1.
// The link belongs to the same group and outlives the label's use of it.

#include "framework/statictext.h"

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string_view aText, TView* aLink);
  explicit TLabel(TStream& s);
  void store(TStream& s) const override;

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;

  TView* link;

 private:
  void focusLink();
};
