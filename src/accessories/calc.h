#pragma once
// The desk calculator: a dialog of twenty buttons around a one-line display.
//
// TCalcDisplay holds the whole state and does all the work. It takes every key that
// reaches it (digits, '.', + - * / % =, Enter as '=', Backspace and Esc to delete the
// last character, C to clear, '_' or ± to change the sign) and the cmCalcKey
// broadcasts of its own dialog's buttons, which carry the pressed button. Results are
// shown with at most 11 significant digits and 10 decimals, rounded half up, without
// trailing zeros; "Error" after a division by zero or a result of 15 integer digits or
// more, until C. The sign key on a zero that is not being typed (at the start, after C
// or a zero result) makes the number about to be typed negative: '_' then 5 shows -5.
// It keeps these true: number holds 1 to 15 characters, digits with at most one '.' or
// the text "Error"; a number without a digit other than 0 carries no sign, but for one
// being typed after the sign key.
//
// Beyond the keys: Ctrl+Ins hands the number shown, with its sign, to the application
// (cmCalcCopy) for the clipboard ("Error" is not handed on); pasted digits and operators are taken as typed,
// and any other pasted character is ignored.
//
// TCalculator lays the buttons and the display out; the display, the only selectable
// view, holds the focus. The click that activates an inactive calculator also presses
// the button under the mouse.

#include <cstdint>
#include <string>

#include "framework/dialog.h"

class TButton;

enum TCalcState : uint8_t {
  csFirst,  // a result, the first zero or an operand: the next digit starts a new number
  csValid,  // a number is being typed
  csError,  // "Error" shows; only C is taken
};

// Broadcast by every calculator button to its dialog, infoPtr = the button.
inline constexpr uint16_t cmCalcKey = 100;

// Sent by a display to the application: put the number in infoPtr (a const
// std::string*, valid for the call) into the clipboard.
inline constexpr uint16_t cmCalcCopy = 920;

class TCalcDisplay : public TView {
 public:
  explicit TCalcDisplay(const TRect& bounds);

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;

  // Works one key (see the head of this file) and redraws.
  void calcKey(uint8_t key);
  // A zero with no operation pending; the operand stays.
  void clear();
  // The number as shown: the digits, after a '-' when negative.
  std::string text() const;

  TCalcState status = csFirst;
  std::string number;
  char sign = ' ';
  char operatorKey = '=';  // the pending operation: '=' (none), + - * / % or CR
  double operand = 0;

 private:
  void startEntry();
  void showError();
  void showReal(double r);
  double readDisplay() const;
  // The button of this calculator that p points to, or nullptr.
  TButton* ownButton(const void* p) const;
};

class TCalculator : public TDialog {
 public:
  TCalculator();
};
