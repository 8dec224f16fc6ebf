#pragma once
// The screen as the framework sees it: a grid of 16-bit cells (code page 437 character
// in the low byte, attribute in the high byte) and the hardware cursor.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using Cell = uint16_t;

inline constexpr Cell makeCell(uint8_t ch, uint8_t attr) { return static_cast<Cell>(attr << 8 | ch); }
inline constexpr uint8_t cellChar(Cell c) { return static_cast<uint8_t>(c & 0xFF); }
inline constexpr uint8_t cellAttr(Cell c) { return static_cast<uint8_t>(c >> 8); }

enum class CursorShape : uint8_t { Underline, Block };

struct Cursor {
  int x = 0;
  int y = 0;
  bool visible = false;
  CursorShape shape = CursorShape::Underline;
  bool operator==(const Cursor&) const = default;
};

// A width x height grid, row-major. Resizing clears it to blanks in attribute 0x07.
class ScreenBuffer {
 public:
  ScreenBuffer() = default;
  ScreenBuffer(int width, int height) { resize(width, height); }

  void resize(int width, int height);
  void clear(Cell fill = makeCell(' ', 0x07));

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Cell* row(int y) { return cells_.data() + static_cast<size_t>(y) * width_; }
  const Cell* row(int y) const { return cells_.data() + static_cast<size_t>(y) * width_; }
  Cell& at(int x, int y) { return row(y)[x]; }
  Cell at(int x, int y) const { return row(y)[x]; }

  // Row y read back: as code page 437 bytes, or as UTF-8 for comparison with literals.
  std::string rowBytes(int y) const;
  std::string rowText(int y) const;

  Cursor cursor;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace platform
