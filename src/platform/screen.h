#pragma once
// The screen as the framework sees it: a grid of 32-bit cells and the hardware cursor.
//
// A cell holds the character it shows in its low 21 bits (a Unicode scalar, or the id
// of an interned cluster of several code points, textcells.h), in bit 21 whether it is
// the second half of a wide character, and the attribute in its high byte. A character
// below 128 is the code page 437 byte itself: the control characters stand for the PC's
// glyphs of those bytes (0 shows as a blank), which is what the frame encoder and the
// readers show. A wide character takes two cells: the first holds the character, the
// second the same character with the bit. Whoever writes cells keeps the two halves
// together (keepWideCharactersWhole); the frame encoder writes the pair as one
// character.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace platform {

using Cell = uint32_t;

inline constexpr Cell kCellCharMask = 0x1FFFFF;
inline constexpr Cell kWideTail = Cell{1} << 21;

// The character of a cell that shows a code page 437 byte: the byte below 128, its
// Unicode character above.
inline constexpr auto kCp437CellChars = [] {
  struct Table {
    char32_t chars[256];
  } t{};
  for (int b = 0; b < 256; ++b) t.chars[b] = b < 0x80 ? static_cast<char32_t>(b) : kCp437Glyphs[b];
  return t;
}();
// A cell that shows the code page 437 byte ch.
inline constexpr Cell makeCell(uint8_t ch, uint8_t attr) {
  return kCp437CellChars.chars[ch] | Cell{attr} << 24;
}
// A cell that shows the character (or cluster id) ch.
inline constexpr Cell charCell(char32_t ch, uint8_t attr) { return (ch & kCellCharMask) | Cell{attr} << 24; }
inline constexpr char32_t cellChar(Cell c) { return c & kCellCharMask; }
inline constexpr uint8_t cellAttr(Cell c) { return static_cast<uint8_t>(c >> 24); }
inline constexpr Cell withAttr(Cell c, uint8_t attr) { return (c & 0x00FFFFFF) | Cell{attr} << 24; }
// The second half of a wide character, and whether a cell is one.
inline constexpr Cell wideTail(Cell first) { return first | kWideTail; }
inline constexpr bool isWideTail(Cell c) { return (c & kWideTail) != 0; }

// The code page 437 byte a cell shows, for reading screens back as bytes: '?' for a
// character the code page lacks, 0 for the second half of a wide character.
uint8_t cellByte(Cell c);

// After cells [from, to) of a row of width cells were written: a wide character that
// lost one of its halves at either edge shows a blank in the half that is left.
void keepWideCharactersWhole(Cell* row, int width, int from, int to);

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

  // Row y read back: as code page 437 bytes (cellByte, a wide character's second half
  // left out), or as UTF-8 for comparison with literals.
  std::string rowBytes(int y) const;
  // The part of n cells from x (to the row's end when n < 0).
  std::string rowText(int y, int x = 0, int n = -1) const;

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
