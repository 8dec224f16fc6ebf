#pragma once
// Events: what the event loop hands to the views.
//
// Mouse events carry screen coordinates in `where`; a view turns them into its own
// with makeLocal. Positional events (evMouse, the wheel included) go to the topmost
// visible view under the mouse; focused events (evKeyboard, evCommand) go through the
// pre-process views, the current chain and the post-process views; broadcasts reach
// every subview.
//
// A key event carries the 16-bit key code, whose character byte is the code page 437
// one of the character typed (0 when the code page has none, or has a control code for
// it, so that every key map and hot key goes by it as ever), and the character itself in `unicode` (0 for a
// key that types none). typedChar() is the character a key types, also for an event made with its key code
// alone.
//
// A bracketed paste arrives as a run of evKeyDown events, one per character (CR as
// kbEnter, Tab as kbTab), each with `pasted` set, so that an editor can tell typed text
// from pasted text (and, say, skip auto-indent); the last one of the paste has
// `pasteEnds` set too. Other control characters of a paste are dropped. Pasted keys are
// not routed: the program hands them to the focused view only, and only when it takes
// text (ofTextInput), so pasted text never runs commands.
//
// The wheel is its own positional class, evMouseWheel, with `wheel` -1 (up) or +1
// (down). It is not in a view's default event mask: a view that scrolls adds it.

#include <cstdint>

#include "framework/objects.h"

// Event classes.
inline constexpr uint16_t evNothing = 0x0000;
inline constexpr uint16_t evMouseDown = 0x0001;
inline constexpr uint16_t evMouseUp = 0x0002;
inline constexpr uint16_t evMouseMove = 0x0004;
inline constexpr uint16_t evMouseAuto = 0x0008;
inline constexpr uint16_t evKeyDown = 0x0010;
inline constexpr uint16_t evMouseWheel = 0x0020;
inline constexpr uint16_t evCommand = 0x0100;
inline constexpr uint16_t evBroadcast = 0x0200;

// Event masks.
inline constexpr uint16_t evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel;
inline constexpr uint16_t evKeyboard = evKeyDown;
inline constexpr uint16_t evMessage = 0xFF00;
inline constexpr uint16_t positionalEvents = evMouse;
inline constexpr uint16_t focusedEvents = evKeyboard | evCommand;

// Mouse button bits of TEvent::buttons (after mouseReverse).
inline constexpr uint8_t mbLeftButton = 0x01;
inline constexpr uint8_t mbRightButton = 0x02;
inline constexpr uint8_t mbMiddleButton = 0x04;

struct TEvent {
  uint16_t what = evNothing;

  // Mouse: buttons held, a second press of the same button at the same cell within
  // doubleDelay ticks, the cell in screen coordinates, the wheel's direction.
  uint8_t buttons = 0;
  bool doubleClick = false;
  TPoint where{};
  int8_t wheel = 0;

  // Keys (the shift state also travels with mouse events).
  uint16_t keyCode = 0;
  char32_t unicode = 0;
  uint8_t shiftState = 0;
  bool pasted = false;
  bool pasteEnds = false;
  uint8_t charCode() const { return static_cast<uint8_t>(keyCode & 0xFF); }
  uint8_t scanCode() const { return static_cast<uint8_t>(keyCode >> 8); }
  // The character typed: unicode, else the character of the key code's byte (an ASCII
  // byte as it is, control characters included, a byte above as its code page 437
  // character); 0 for none.
  char32_t typedChar() const;

  // Commands and broadcasts.
  uint16_t command = 0;
  union {
    void* infoPtr = nullptr;
    int32_t infoLong;
    uint16_t infoWord;
    int16_t infoInt;
    uint8_t infoByte;
    char infoChar;
  };
};

// Mouse settings, read on every mouse event.
extern uint16_t doubleDelay;  // ticks within which a second press is a double click (8)
extern uint16_t repeatDelay;  // ticks a button is held before evMouseAuto starts (8)
extern bool mouseReverse;     // swap the left and right buttons
