#pragma once
// TEventQueue: turns the platform's input into framework events.
//
// Keys pass through with their shift state and the character they type. A paste (UTF-8
// text) becomes one evKeyDown per character, marked pasted, handed out one at a time
// without waiting; the last of a whole paste is marked pasteEnds. Mouse reports
// become evMouseDown/Up/Move and evMouseWheel with the buttons swapped when
// mouseReverse is set; a press of the same button at the same cell no later than
// doubleDelay ticks (of about 55 ms) after the last press is a double click (a third
// press is not); while a button is held, evMouseAuto repeats at the mouse's cell,
// first after repeatDelay ticks and then every tick.

#include <cstdint>
#include <string>

#include "framework/event.h"
#include "platform/input.h"

class TEventQueue {
 public:
  // HangUp: the terminal hung up or the program was told to end (platform/input.h).
  enum class Result { Event, Resize, HangUp, Nothing };

  // The next event that needs no waiting (the rest of a paste), if any.
  bool takeQueued(TEvent& event);
  // Waits for input (while a button is held, no longer than the next repeat).
  Result wait(TEvent& event);
  // Forgets held buttons and the last click (the events service stops or starts).
  void reset();
  uint8_t buttonsHeld() const { return buttons_; }

 private:
  void convertMouse(TEvent& event);

  platform::InputEvent input_;
  std::string paste_;
  size_t pasteAt_ = 0;
  bool pasteEnds_ = true;  // paste_ is the last piece of its paste
  uint8_t buttons_ = 0;
  TPoint where_{};
  uint32_t autoTicks_ = 0;
  uint64_t downMs_ = 0;
  uint8_t downButton_ = 0;
  TPoint downWhere_{-1, -1};
  bool lastWasDouble_ = false;
};
