#include "platform/screen.h"

#include <atomic>

#include "platform/cp437.h"

namespace platform {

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
  for (int x = 0; x < width_; ++x) out += static_cast<char>(cellChar(at(x, y)));
  return out;
}

std::string ScreenBuffer::rowText(int y) const { return cp437ToUtf8(rowBytes(y)); }

}  // namespace platform
