#pragma once
// The screen as the framework sees it: a grid of 16-bit cells (code page 437 character
// in the low byte, attribute in the high byte) and the hardware cursor.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

using Cell = uint16_t;

inline constexpr Cell makeCell(uint8_t ch, uint8_t attr) { return static_cast<Cell>(attr << 8 | ch); }
inline constexpr uint8_t cellChar(Cell c) { return static_cast<uint8_t>(c & 0xFF); }
inline constexpr uint8_t cellAttr(Cell c) { return static_cast<uint8_t>(c >> 8); }

// Whether n cells are the same, compared as a whole rather than cell by cell (what a
// cell holds is this file's business alone): a block of kCellBlock in a few
// instructions, any other count through memcmp.
inline constexpr int kCellBlock = 8;
inline bool sameCells(const Cell* a, const Cell* b, int n) {
  if (n == kCellBlock) return std::memcmp(a, b, sizeof(Cell) * kCellBlock) == 0;
  return n <= 0 || std::memcmp(a, b, sizeof(Cell) * static_cast<size_t>(n)) == 0;
}

// Fills n cells with c, a block at a time.
inline void fillCells(Cell* cells, int n, Cell c) {
  Cell block[kCellBlock];
  for (Cell& b : block) b = c;
  int i = 0;
  for (; i + kCellBlock <= n; i += kCellBlock) std::memcpy(cells + i, block, sizeof block);
  for (; i < n; ++i) cells[i] = c;
}

enum class CursorShape : uint8_t { Underline, Block };

struct Cursor {
  int x = 0;
  int y = 0;
  bool visible = false;
  CursorShape shape = CursorShape::Underline;
  bool operator==(const Cursor&) const = default;
};

// A width x height grid, row-major. Resizing clears it to blanks in attribute 0x07.
//
// Every row carries a stamp, renewed by every access that can write the row: row() and
// at() of a buffer that is not const, clear() and resize(). So whoever noted a row's
// stamp knows that the row holds the same cells while the stamp is the same (the frame
// encoder skips such rows). A pointer or reference that a writing access gives is for
// writing at once: one kept and written through later, after a reader noted the stamp,
// would change the row unseen. Stamps belong to one buffer: a copy is a buffer of its
// own, with an identity of its own.
class ScreenBuffer {
 public:
  using Stamp = uint64_t;

  ScreenBuffer() : identity_(newIdentity()) {}
  ScreenBuffer(int width, int height) : identity_(newIdentity()) { resize(width, height); }
  ScreenBuffer(const ScreenBuffer& other);
  ScreenBuffer& operator=(const ScreenBuffer& other);

  void resize(int width, int height);
  void clear(Cell fill = makeCell(' ', 0x07));

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Cell* row(int y) {
    stamps_[static_cast<size_t>(y)] = ++clock_;
    return cells_.data() + static_cast<size_t>(y) * width_;
  }
  const Cell* row(int y) const { return cells_.data() + static_cast<size_t>(y) * width_; }
  Cell& at(int x, int y) { return row(y)[x]; }
  Cell at(int x, int y) const { return row(y)[x]; }

  Stamp stamp(int y) const { return stamps_[static_cast<size_t>(y)]; }
  // Tells this buffer from every other one, copies included, for as long as it lives.
  uint64_t identity() const { return identity_; }

  // Row y read back: as code page 437 bytes, or as UTF-8 for comparison with literals.
  std::string rowBytes(int y) const;
  std::string rowText(int y) const;

  Cursor cursor;

 private:
  static uint64_t newIdentity();

  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
  std::vector<Stamp> stamps_;
  Stamp clock_ = 0;  // the last stamp given
  uint64_t identity_;
};

}  // namespace platform
