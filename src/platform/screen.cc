/*
 * Keeps a grid of character cells with a stamp per row, reads rows back as bytes or UTF-8, and
 * repairs wide characters cut in half by a write. Writes that cover the whole grid renew the
 * stamps of all rows from one clock that never goes back. The readers go through the const
 * accessors, so reading renews no stamp.
 */
#include "platform/screen.h"

#include <algorithm>
#include <atomic>

#include "platform/textcells.h"

namespace platform {

// Relaxed order is enough: callers need distinct numbers, not any ordering of other memory.
// Counting starts at 1, so 0 is never handed out.
uint64_t ScreenBuffer::newIdentity() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

ScreenBuffer::ScreenBuffer(const ScreenBuffer& other)
    : cursor(other.cursor),
      width_(other.width_),
      height_(other.height_),
      cells_(other.cells_),
      stamps_(other.stamps_),
      clock_(other.clock_),
      identity_(newIdentity()) {}

// The copied stamps may equal ones noted for this buffer's former cells; the new identity is what
// tells them apart.
ScreenBuffer& ScreenBuffer::operator=(const ScreenBuffer& other) {
  if (this == &other) return *this;
  cursor = other.cursor;
  width_ = other.width_;
  height_ = other.height_;
  cells_ = other.cells_;
  stamps_ = other.stamps_;
  clock_ = other.clock_;
  identity_ = newIdentity();
  return *this;
}

void ScreenBuffer::resize(int width, int height) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  cells_.assign(static_cast<size_t>(width_) * height_, makeCell(' ', 0x07));
  // The clock runs on instead of restarting, so a stamp noted before the resize cannot match.
  stamps_.assign(static_cast<size_t>(height_), ++clock_);
  if (cursor.x >= width_) cursor.x = width_ > 0 ? width_ - 1 : 0;
  if (cursor.y >= height_) cursor.y = height_ > 0 ? height_ - 1 : 0;
}

void ScreenBuffer::clear(Cell fill) {
  cells_.assign(cells_.size(), fill);
  stamps_.assign(stamps_.size(), ++clock_);
}

std::string ScreenBuffer::rowBytes(int y) const {
  std::string out;
  if (y < 0 || y >= height_) return out;
  out.reserve(width_);
  for (int x = 0; x < width_; ++x) {
    const Cell c = at(x, y);
    if (!isWideTail(c)) out += static_cast<char>(cellByte(c));
  }
  return out;
}

std::string ScreenBuffer::rowText(int y, int from, int n) const {
  std::string out;
  if (y < 0 || y >= height_) return out;
  // The count starts at `from` even when that is negative: from -2 with n 5 reads columns 0 to 2.
  const int to = n < 0 ? width_ : std::min(width_, from + n);
  for (int x = std::max(from, 0); x < to; ++x) {
    const Cell c = at(x, y);
    if (isWideTail(c)) continue;
    const char32_t ch = cellChar(c);
    if (isClusterId(ch))
      out += clusterText(ch);
    else if (ch < 0x80)
      appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(ch)));
    else
      appendUtf8(out, ch);
  }
  return out;
}

uint8_t cellByte(Cell c) {
  if (isWideTail(c)) return 0;
  const char32_t ch = cellChar(c);
  if (ch < 0x80) return static_cast<uint8_t>(ch);
  const std::optional<uint8_t> byte = unicodeToCp437(ch);
  return byte ? *byte : '?';
}

void keepWideCharactersWhole(Cell* row, int width, int from, int to) {
  // The edge between cells b - 1 and b: a first half there needs its second half
  // after it, and a second half its first half before it.
  auto mend = [&](int b) {
    if (b <= 0 || b > width) return;
    Cell& left = row[b - 1];
    // The characters must match too, since halves of two different wide characters can meet here;
    // then both become blanks, each keeping its attribute.
    const bool pair =
        b < width && isWideTail(row[b]) && !isWideTail(left) && cellChar(row[b]) == cellChar(left);
    if (pair) return;
    if (!isWideTail(left) && cellCharWidth(cellChar(left)) == 2) left = makeCell(' ', cellAttr(left));
    if (b < width && isWideTail(row[b])) row[b] = makeCell(' ', cellAttr(row[b]));
  };
  // Only the two edges are mended, so the cells written between them must already hold whole
  // pairs. Writing [10, 12) checks columns 9 with 10 and 11 with 12.
  mend(from);
  if (to != from) mend(to);
}

}  // namespace platform
