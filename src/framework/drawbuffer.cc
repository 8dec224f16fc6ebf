/*
 * Fills a row of cells with text and attributes, clipping at both ends so that a view may start
 * left of the row or run past it.
 */
#include "framework/drawbuffer.h"

using platform::Cell;

namespace {

inline Cell withChar(Cell cell, uint8_t ch) { return static_cast<Cell>((cell & 0xFF00) | ch); }
inline Cell withAttr(Cell cell, uint8_t attr) { return static_cast<Cell>((cell & 0x00FF) | attr << 8); }

}  // namespace

void TDrawBuffer::moveChar(int indent, char c, uint8_t attr, int count) {
  if (indent < 0) {
    // The part left of the row is dropped: indent -3 with count 10 leaves 7 cells from column 0.
    count += indent;
    indent = 0;
  }
  if (count > maxViewWidth - indent) count = maxViewWidth - indent;
  auto ch = static_cast<uint8_t>(c);
  for (Cell* p = data + indent; count > 0; --count, ++p) {
    if (attr && ch)
      *p = platform::makeCell(ch, attr);
    else if (ch)
      *p = withChar(*p, ch);
    else if (attr)
      *p = withAttr(*p, attr);
  }
}

int TDrawBuffer::moveStr(int indent, std::string_view str, uint8_t attr) {
  int n = 0;
  for (char c : str) {
    // Characters left of the row still advance n, so with indent -2 the third one lands in column
    // 0.
    int i = indent + n++;
    if (i < 0) continue;
    if (i >= maxViewWidth) break;
    data[i] =
        attr ? platform::makeCell(static_cast<uint8_t>(c), attr) : withChar(data[i], static_cast<uint8_t>(c));
  }
  return n;
}

int TDrawBuffer::moveCStr(int indent, std::string_view str, uint16_t attrs) {
  int n = 0;
  bool hot = false;
  for (char c : str) {
    if (c == '~') {
      // A mark flips the colour without advancing n, so "~O~K" fills two adjacent cells.
      hot = !hot;
      continue;
    }
    int i = indent + n++;
    if (i < 0) continue;
    if (i >= maxViewWidth) break;
    auto attr = static_cast<uint8_t>(hot ? attrs >> 8 : attrs & 0xFF);
    data[i] = platform::makeCell(static_cast<uint8_t>(c), attr);
  }
  return n;
}

void TDrawBuffer::moveBuf(int indent, const void* source, uint8_t attr, int count) {
  // The length is explicit, so zero bytes in source take cells too; a negative count writes
  // nothing.
  moveStr(indent, std::string_view(static_cast<const char*>(source), count > 0 ? count : 0), attr);
}

int cstrLen(std::string_view str) {
  int n = 0;
  for (char c : str)
    if (c != '~') ++n;
  return n;
}
