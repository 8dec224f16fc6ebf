#pragma once
// TButton: a push button that issues a command.
//
// The face shows the title (centred, or from column 1 with bfLeftJust) and a shadow
// on its right and below; while it is held down by the mouse the face moves one column
// right over its shadow. It is pressed by a mouse click released inside it, by Space
// while it has the focus, by its hot letter (Alt+letter, or the letter alone when the
// focused control does not take it), and by Enter when it is the dialog's default.
//
// The default: the button made with bfDefault is the default while no other button
// has the focus; a focused button is the default for as long as it keeps the focus.
// amDefault is true exactly for the button that Enter presses.
//
// A button whose command is disabled is drawn disabled and cannot be pressed; it
// follows the command set as it changes. Pressing first asks the input lines of the
// owner to record their history (cmRecordHistory, infoPtr = the button; not for a
// cmCancel button, since a cancelled dialog is not remembered), then either puts the
// command event in the queue (infoPtr = the button) or, with bfBroadcast, sends the
// command as a broadcast to the owner with infoPtr = the button. Clicking gives the
// button the focus only with bfGrabFocus, so a click on OK leaves the focus where it
// was.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/view.h"

inline constexpr uint16_t bfNormal = 0x00;
inline constexpr uint16_t bfDefault = 0x01;
inline constexpr uint16_t bfLeftJust = 0x02;
inline constexpr uint16_t bfBroadcast = 0x04;
inline constexpr uint16_t bfGrabFocus = 0x08;

class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string_view aTitle, uint16_t aCommand, uint16_t aFlags);
  explicit TButton(TStream& s);
  void store(TStream& s) const override;

  void draw() override;
  // Draws the face up or held down.
  void drawState(bool down);
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;
  // Takes (enable) or gives back the role of default button; the bfDefault button
  // itself keeps it.
  void makeDefault(bool enable);
  virtual void press();

  std::string title;
  uint16_t command;
  uint16_t flags;
  bool amDefault;

 private:
  bool down_ = false;
};
