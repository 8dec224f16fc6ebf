/*
 * Writes characters and attributes into a fixed row of cells, clipping at both ends. The byte
 * writers put one byte in one cell, while moveUtf8 steps through clusters that may take two. A
 * writer that changes characters ends by passing the range it touched to keepWhole. The counts
 * returned include cells that fell left of the buffer, so indent plus the count is still where the
 * text ends.
 */
#include "framework/drawbuffer.h"

#include <algorithm>

#include "platform/textcells.h"

using platform::Cell;

namespace {

inline Cell withChar(Cell cell, uint8_t ch) { return platform::makeCell(ch, platform::cellAttr(cell)); }

}  // namespace

void TDrawBuffer::moveChar(int indent, char c, uint8_t attr, int count) {
  if (indent < 0) {
    // Cells left of the buffer come off the count: indent -3 with count 10 writes 7 cells from 0.
    count += indent;
    indent = 0;
  }
  if (count > maxViewWidth - indent) count = maxViewWidth - indent;
  if (count <= 0) return;
  auto ch = static_cast<uint8_t>(c);
  for (Cell* p = data + indent; p < data + indent + count; ++p) {
    if (attr && ch)
      *p = platform::makeCell(ch, attr);
    else if (ch)
      *p = withChar(*p, ch);
    else if (attr)
      *p = platform::withAttr(*p, attr);
  }
  // Only a new character can split a wide one; a change of attribute leaves both halves in place.
  if (ch) keepWhole(indent, indent + count);
}

int TDrawBuffer::moveStr(int indent, std::string_view str, uint8_t attr) {
  int n = 0;
  for (char c : str) {
    int i = indent + n++;
    if (i < 0) continue;
    if (i >= maxViewWidth) break;
    data[i] =
        attr ? platform::makeCell(static_cast<uint8_t>(c), attr) : withChar(data[i], static_cast<uint8_t>(c));
  }
  // n may count cells left of the buffer and the one that ended the loop, so both ends are
  // clamped.
  keepWhole(std::clamp(indent, 0, maxViewWidth), std::clamp(indent + n, 0, maxViewWidth));
  return n;
}

int TDrawBuffer::moveCStr(int indent, std::string_view str, uint16_t attrs) {
  int n = 0;
  bool hot = false;
  for (char c : str) {
    if (c == '~') {
      hot = !hot;
      continue;
    }
    int i = indent + n++;
    if (i < 0) continue;
    if (i >= maxViewWidth) break;
    // With attrs 0x1F70, marked text gets 0x1F and the rest 0x70. Unlike in moveStr, an attribute
    // of 0 is written as it is.
    auto attr = static_cast<uint8_t>(hot ? attrs >> 8 : attrs & 0xFF);
    data[i] = platform::makeCell(static_cast<uint8_t>(c), attr);
  }
  keepWhole(std::clamp(indent, 0, maxViewWidth), std::clamp(indent + n, 0, maxViewWidth));
  return n;
}

void TDrawBuffer::moveBuf(int indent, const void* source, uint8_t attr, int count) {
  moveStr(indent, std::string_view(static_cast<const char*>(source), count > 0 ? count : 0), attr);
}

int TDrawBuffer::moveUtf8(int indent, std::string_view text, uint8_t attr, int cells, int skip) {
  cells = std::min(cells, maxViewWidth - indent);
  int n = 0;       // cells written
  int column = 0;  // of the text, from its start
  while (!text.empty() && n < cells) {
    const platform::TextCluster c = platform::nextCluster(text);
    const int width = c.width;
    Cell cell = platform::charCell(platform::cellCharOf(c, text), attr);
    text.remove_prefix(c.length);
    column += width;
    if (column <= skip) continue;
    // A wide character cut by the start of what shows, by the edge of what may be
    // written or by the left of the buffer is a blank in the half that shows.
    const int shown = std::min(column - skip, width);
    const int i = indent + n;
    // With skip 3, a wide character in columns 2 and 3 leaves column at 4 and shown at 1, so it
    // becomes one blank.
    const bool whole = shown == width && (width == 1 || (n + 2 <= cells && i >= 0));
    if (!whole) cell = platform::makeCell(' ', attr);
    const int put = std::min(shown, cells - n);
    if (i >= 0) data[i] = cell;
    // At i = -1 the right half still lands in cell 0, as a blank.
    if (put == 2 && i + 1 >= 0) data[i + 1] = whole ? platform::wideTail(cell) : cell;
    n += put;
  }
  keepWhole(std::clamp(indent, 0, maxViewWidth), std::clamp(indent + n, 0, maxViewWidth));
  return n;
}

int cstrLen(std::string_view str) {
  int n = 0;
  for (char c : str)
    if (c != '~') ++n;
  return n;
}
