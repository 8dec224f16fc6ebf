/*
 * Sizes, fills and reads back the cell grid, whose row-major indexing rests on the width and
 * height that resize sets.
 */
#include "platform/screen.h"

#include "platform/cp437.h"

namespace platform {

void ScreenBuffer::resize(int width, int height) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  cells_.assign(static_cast<size_t>(width_) * height_, makeCell(' ', 0x07));
  // A cursor at x 100 moves to 79 when the width becomes 80, and to 0 when it becomes 0.
  if (cursor.x >= width_) cursor.x = width_ > 0 ? width_ - 1 : 0;
  if (cursor.y >= height_) cursor.y = height_ > 0 ? height_ - 1 : 0;
}

void ScreenBuffer::clear(Cell fill) { cells_.assign(cells_.size(), fill); }

std::string ScreenBuffer::rowBytes(int y) const {
  std::string out;
  // at() checks no bounds, so a row outside the grid stops here and reads as empty.
  if (y < 0 || y >= height_) return out;
  out.reserve(width_);
  for (int x = 0; x < width_; ++x) out += static_cast<char>(cellChar(at(x, y)));
  return out;
}

std::string ScreenBuffer::rowText(int y) const { return cp437ToUtf8(rowBytes(y)); }

}  // namespace platform
