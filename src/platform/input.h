#pragma once
// What the platform delivers to the framework: keys as 16-bit key codes with the shift
// state and the character they type, mouse reports, pasted text, screen resizes, and
// the news that the terminal hung up or the program was told to end.

#include <cstdint>
#include <string>

namespace platform {

// Mouse button bits.
inline constexpr uint8_t mbLeftButton = 0x01;
inline constexpr uint8_t mbRightButton = 0x02;
inline constexpr uint8_t mbMiddleButton = 0x04;

enum class MouseAction : uint8_t { Press, Release, Move, WheelUp, WheelDown };

struct InputEvent {
  // HangUp: the program is to end (SIGHUP, SIGTERM and the other ending signals, or the
  // terminal gone). Nothing can be asked any more; the program keeps what it must and
  // calls Platform::endProgram().
  enum class Kind : uint8_t { Key, Mouse, Paste, Resize, HangUp };
  Kind kind = Kind::Key;

  // Key: the 16-bit key code (platform/keycodes.h), whose character byte is the code
  // page 437 one of the character typed (0 when it has none, or when that byte is a
  // control code: typedKeyCode), and the character typed itself (0 for a key that types
  // none: a command key, Ctrl or Alt with a letter).
  // Key and mouse: kb*Shift bits.
  uint16_t keyCode = 0;
  char32_t ch = 0;
  uint8_t shiftState = 0;

  // Mouse: what happened, the buttons held after it (mb* bits; for Press they include
  // the pressed one, for Release they no longer do), and the cell, 0-based.
  MouseAction mouseAction = MouseAction::Move;
  uint8_t buttons = 0;
  int x = 0;
  int y = 0;

  // Paste: the pasted text in UTF-8, line ends as CR. A long paste comes in pieces;
  // pasteEnds is set in the last.
  std::string text;
  bool pasteEnds = true;

  // Resize: the screen's new size (the screen buffer has it already).
  int width = 0;
  int height = 0;

  static InputEvent key(uint16_t code, uint8_t shift = 0, char32_t ch = 0) {
    InputEvent e;
    e.kind = Kind::Key;
    e.keyCode = code;
    e.shiftState = shift;
    e.ch = ch;
    return e;
  }
  static InputEvent mouse(MouseAction action, int x, int y, uint8_t buttons, uint8_t shift = 0) {
    InputEvent e;
    e.kind = Kind::Mouse;
    e.mouseAction = action;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    e.shiftState = shift;
    return e;
  }
  static InputEvent paste(std::string text, bool ends = true) {
    InputEvent e;
    e.kind = Kind::Paste;
    e.text = std::move(text);
    e.pasteEnds = ends;
    return e;
  }
  static InputEvent hangUp() {
    InputEvent e;
    e.kind = Kind::HangUp;
    return e;
  }
  static InputEvent resize(int width, int height) {
    InputEvent e;
    e.kind = Kind::Resize;
    e.width = width;
    e.height = height;
    return e;
  }

  bool operator==(const InputEvent&) const = default;
};

}  // namespace platform
