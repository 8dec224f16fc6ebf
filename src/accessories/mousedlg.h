#pragma once
// The "Mouse options" dialog: the double-click speed on a scroll bar, a test text to try
// it on, and whether the left and right buttons are swapped.
//
// The scroll bar's value is doubleDelay itself, in clock ticks, from 1 ("Fast") to 20
// ("Slow"); each move of the bar puts it in force at once, so that it can be tried on
// the test text while the dialog is open. Cancel (the button, Esc or the close icon)
// gives doubleDelay back the value it had when the dialog was built; OK keeps the last
// one. The dialog's data record is the check box's word, whose bit 0 is "buttons
// reversed": the caller loads mouseReverse into it and reads it back after OK.

#include <cstdint>
#include <string_view>

#include "framework/dialog.h"
#include "framework/statictext.h"

class TScrollBar;

// TClickTester: a line of text that switches between its two colours (a label's normal
// and selected text) at every double click on it. It takes every mouse press; single
// presses change nothing.
class TClickTester : public TStaticText {
 public:
  TClickTester(const TRect& bounds, std::string_view aText);

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;

  bool clicked = false;
};

class TMouseDialog : public TDialog {
 public:
  TMouseDialog();

  void handleEvent(TEvent& event) override;

  TScrollBar* mouseScrollBar = nullptr;
  uint16_t oldDelay = 0;
};
