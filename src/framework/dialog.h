#pragma once
// TDialog: a window of controls, gray, that is usually run modally.
//
// A dialog can be moved and closed but not resized or zoomed, and keeps its size and
// place when the screen changes. Its colours are application entries 32 to 63:
//   1 passive frame, 2 frame and background, 3 frame icons, 4 scroll bar page,
//   5 scroll bar icons, 6 static text, 7-9 label normal, selected and hot letter,
//   10-15 button normal, default, selected, disabled, hot letter and shadow,
//   16-18 cluster normal, selected and hot letter, 19-21 input line normal, selected
//   and arrows, 22-25 history button, sides, bar page and bar icons, 26-29 list
//   normal, focused, selected and divider, 30 information pane, 31-32 reserved.
//
// Keys the focused control leaves: Esc gives cmCancel (put as the next event, so that
// a derived dialog sees it as a command), Enter presses the default button, Tab and
// Shift+Tab move the focus in insertion order. The close icon of a modal dialog gives
// cmCancel too. cmOK, cmCancel, cmYes and cmNo end a modal run with that command; a
// dialog is always valid for cmCancel, so cancelling never asks its controls.
//
// The first selectable control inserted holds the focus when the dialog opens; the
// focus stays where it is as more controls are inserted.

#include <string_view>

#include "framework/window.h"

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string_view aTitle);
  explicit TDialog(TStream& s) : TWindow(s) {}

  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  bool valid(uint16_t command) override;
};
