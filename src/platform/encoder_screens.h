#pragma once
// The two screens the frame encoder's parts work between: the frame being encoded and
// what the terminal shows; both compare cells by their keys.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace platform::encoding {

// A cell as it looks: its character in bits 0 to 21 as the cell holds it (the second
// half of a wide character marked), and the style it is shown in in bits 24 to 31 (a
// blank keeps only what of its style shows). kUnknown matches no cell.
using Key = uint32_t;
inline constexpr Key kKeyCharMask = kCellCharMask | kWideTail;
inline constexpr Key kUnknown = Key{1} << 23;

inline bool isBlank(Key key) { return (key & kKeyCharMask) == ' '; }
inline int keyStyle(Key key) { return static_cast<int>(key >> 24); }
inline Key blankKey(int style) { return static_cast<Key>(style) << 24 | ' '; }
// A wide character's first half is followed by its second: the key just after with
// the bit. The terminal shows the two as one character, written at the first.
inline bool isWideHead(const Key* keys, int x, int width) {
  return x + 1 < width && (keys[x + 1] & kKeyCharMask) == ((keys[x] & kKeyCharMask) | kWideTail) &&
         !(keys[x] & kWideTail);
}

// Runs of keys are compared a block at a time, the block as a whole, whatever a key's
// size: the blocks of the cells they are made of.
inline constexpr int kKeyBlock = kCellBlock;
inline bool sameKeys(const Key* a, const Key* b, int n) {
  if (n == kKeyBlock) return std::memcmp(a, b, sizeof(Key) * kKeyBlock) == 0;
  return n <= 0 || std::memcmp(a, b, sizeof(Key) * static_cast<size_t>(n)) == 0;
}
// The first x in [from, to) where a[x] and b[x] differ, or `to` when none does.
inline int firstDifference(const Key* a, const Key* b, int from, int to) {
  int x = from;
  for (; x + kKeyBlock <= to; x += kKeyBlock)
    if (!sameKeys(a + x, b + x, kKeyBlock)) break;
  while (x < to && a[x] == b[x]) ++x;
  return x;
}
// One past the last x in [from, to) where a[x] and b[x] differ, or `from` when none does.
inline int endOfDifference(const Key* a, const Key* b, int from, int to) {
  int x = to;
  for (; x - kKeyBlock >= from; x -= kKeyBlock)
    if (!sameKeys(a + x - kKeyBlock, b + x - kKeyBlock, kKeyBlock)) break;
  while (x > from && a[x - 1] == b[x - 1]) --x;
  return x;
}

// What the terminal is sent for a key's character: its UTF-8, with the code page 437
// glyphs of the control characters (which are never sent as such), U+FFFD for a C1
// control and an interned cluster's bytes. The second half of a wide character is
// sent as nothing: its first half covers it. glyphSize is the bytes glyph() sends.
std::string_view glyph(Key key, char (&buffer)[4]);
struct AsciiGlyph {
  uint8_t size;
  char bytes[3];
};
extern const std::array<AsciiGlyph, 128> kAsciiGlyphs;
size_t clusterGlyphSize(char32_t id);
inline size_t glyphSize(Key key) {
  const char32_t ch = key & kCellCharMask;
  if (key & kWideTail) return 0;
  if (ch < 0x80) return kAsciiGlyphs[ch].size;
  if (ch < 0xA0) return 3;  // U+FFFD
  if (ch < 0x800) return 2;
  if (ch < 0x10000) return 3;
  if (ch <= 0x10FFFF) return 4;
  return clusterGlyphSize(ch);
}

// A row of keys hashed, for finding rows that moved.
uint64_t hashRow(const Key* keys, int width);

// Where the terminal's cursor is and which style is in effect (-1: unknown).
struct Pen {
  int x = -1;
  int y = -1;
  int sgr = -1;
};

// The rows of the scroll region in effect: line feeds and CUD stop or scroll at its
// bottom, reverse index and CUU at its top.
struct Margins {
  int top;
  int bottom;
};

// The frame being encoded, as the encoder's parts read it: its cells (for their
// attributes), their keys, and which rows differ from what the terminal shows.
struct NextFrame {
  const ScreenBuffer& cells;
  const Key* keys;
  const char* changed;

  int width() const { return cells.width(); }
  int height() const { return cells.height(); }
  const Key* row(int y) const { return keys + static_cast<size_t>(y) * cells.width(); }
};

// The terminal's state besides its cells, as far as the encoder knows it: the size of
// the frame it shows, the scroll region set and the pen. The scroll region stays set
// between frames.
struct TerminalState {
  int width = 0;
  int height = 0;
  // The scroll region set on the terminal, rows marginTop to marginBottom; -1: none,
  // the whole screen scrolls.
  int marginTop = 0;
  int marginBottom = -1;
  Pen pen;

  Margins margins() const {
    return {marginBottom < 0 ? 0 : marginTop, marginBottom < 0 ? height - 1 : marginBottom};
  }
};

// ShownScreen is what the terminal shows as far as the encoder knows it: its state, the
// key of every cell (kUnknown where it is not known) and a hash of every row that is
// known whole.
struct ShownScreen : TerminalState {
  std::vector<Key> keys;
  std::vector<uint64_t> hash;  // valid where known[y]
  std::vector<char> known;

  // Nothing of a w x h screen is known, the cursor included; the region is kept.
  void forget(int w, int h);
  Key* row(int y) { return keys.data() + static_cast<size_t>(y) * width; }
  const Key* row(int y) const { return keys.data() + static_cast<size_t>(y) * width; }

  // Rows top to bottom as a scroll by `shift` rows (up when positive) leaves them; the
  // rows it brings in show `fill`.
  void scroll(int top, int bottom, int shift, Key fill);
  // A DCH or ICH of `count` cells at (x, y): the cells it brings in are unknown.
  void shiftCells(int y, int x, int count, bool insert);
  // Row y shows rowKeys, whose hash is rowHash.
  void showRow(int y, const Key* rowKeys, uint64_t rowHash);
};

}  // namespace platform::encoding
