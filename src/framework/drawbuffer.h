#pragma once
// TDrawBuffer: one row of cells that a view builds before it writes it with
// writeBuf or writeLine. A cell is a character and an attribute, as on the screen
// (platform/screen.h). Everything past maxViewWidth is cut off; nothing here allocates.
//
// Two kinds of text go in. The interface's own strings (frames, menus, labels, the
// ASCII chart) are code page 437, one byte a cell: moveChar, moveStr, moveCStr, moveBuf
// and putChar take them. A user's text (a file name, a title, what an input line holds)
// is UTF-8, drawn cluster by cluster by moveUtf8: a wide character in two cells, marks
// on their character, a byte that is no part of a UTF-8 character as its code page 437
// glyph. Every write keeps the wide characters whole: one whose other half it covers
// leaves a blank in the half that stays.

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
  // UTF-8 text from indent, in attr, in at most `cells` cells, leaving out the first
  // `skip` cells of the text (a text scrolled sideways). A wide character cut by either
  // end shows as a blank in the cell that is left. Answers the cells written.
  int moveUtf8(int indent, std::string_view text, uint8_t attr, int cells = maxViewWidth, int skip = 0);
  void putChar(int indent, char c) {
    if (indent >= 0 && indent < maxViewWidth) {
      data[indent] = platform::makeCell(static_cast<uint8_t>(c), platform::cellAttr(data[indent]));
      keepWhole(indent, indent + 1);
    }
  }
  void putAttribute(int indent, uint8_t attr) {
    if (indent >= 0 && indent < maxViewWidth) data[indent] = platform::withAttr(data[indent], attr);
  }

  platform::Cell data[maxViewWidth] = {};

 private:
  void keepWhole(int from, int to) { platform::keepWideCharactersWhole(data, maxViewWidth, from, to); }
};

// The length of a "~" string on screen (without the marks).
int cstrLen(std::string_view str);
