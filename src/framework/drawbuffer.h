#pragma once
// TDrawBuffer: one row of cells that a view builds before it writes it with
// writeBuf or writeLine. A cell is a code page 437 character in the low byte and an
// attribute in the high byte, as on the screen. Everything past maxViewWidth is cut
// off; nothing here allocates.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen.h"

inline constexpr int maxViewWidth = 1024;

class TDrawBuffer {
 public:
  // count cells from indent: the character c (0 keeps the characters) in attr (0 keeps
  // the attributes).
  void moveChar(int indent, char c, uint8_t attr, int count);
  // The string's characters from indent, in attr (0 keeps the attributes). Answers the
  // number of cells written.
  int moveStr(int indent, std::string_view str, uint8_t attr);
  // The "~" form: text between "~" marks in the high byte of attrs, the rest in the low
  // byte; the marks take no cell. Answers the number of cells written.
  int moveCStr(int indent, std::string_view str, uint16_t attrs);
  // count bytes of source as characters from indent, in attr (0 keeps the attributes).
  void moveBuf(int indent, const void* source, uint8_t attr, int count);
  void putChar(int indent, char c) {
    if (indent >= 0 && indent < maxViewWidth)
      data[indent] = static_cast<platform::Cell>((data[indent] & 0xFF00) | static_cast<uint8_t>(c));
  }
  void putAttribute(int indent, uint8_t attr) {
    if (indent >= 0 && indent < maxViewWidth)
      data[indent] = static_cast<platform::Cell>((data[indent] & 0x00FF) | attr << 8);
  }

  platform::Cell data[maxViewWidth] = {};
};

// The length of a "~" string on screen (without the marks).
int cstrLen(std::string_view str);
