/*
 * Keeps a model of the terminal's cells in step as rows are scrolled, shifted and rewritten, so
 * that a frame can be compared with it by key. forget sizes the arrays, so it must come before the
 * other changes to a ShownScreen. Each change updates keys, hash and known together: a row's hash
 * counts only while its known flag is set.
 */
#include "platform/encoder_screens.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"

namespace platform::encoding {

const std::array<Glyph, 256> kGlyphs = [] {
  std::array<Glyph, 256> t{};
  std::string s;
  for (int b = 0; b < 256; ++b) {
    s.clear();
    appendUtf8(s, cp437ToUnicode(static_cast<uint8_t>(b)));
    t[b].size = static_cast<uint8_t>(s.size());
    for (size_t i = 0; i < s.size() && i < 3; ++i) t[b].bytes[i] = s[i];
  }
  return t;
}();

// Two cells per multiply: a key fits in 17 bits.
uint64_t hashRow(const Key* keys, int width) {
  uint64_t h = 1469598103934665603ull;
  int x = 0;
  for (; x + 1 < width; x += 2) {
    h ^= static_cast<uint64_t>(keys[x]) | static_cast<uint64_t>(keys[x + 1]) << 32;
    h *= 1099511628211ull;
  }
  // An odd width leaves one last cell to fold in alone.
  if (x < width) {
    h ^= keys[x];
    h *= 1099511628211ull;
  }
  return h;
}

void ShownScreen::forget(int w, int h) {
  width = w;
  height = h;
  keys.assign(static_cast<size_t>(w) * h, kUnknown);
  hash.assign(static_cast<size_t>(h), 0);
  known.assign(static_cast<size_t>(h), 0);
  pen = Pen{};
}

void ShownScreen::scroll(int top, int bottom, int shift, Key fill) {
  const int n = std::abs(shift);
  auto moveRow = [&](int to, int from) {
    std::copy(row(from), row(from) + width, row(to));
    hash[static_cast<size_t>(to)] = hash[static_cast<size_t>(from)];
    known[static_cast<size_t>(to)] = known[static_cast<size_t>(from)];
  };
  auto fillRow = [&](int y) {
    std::fill(row(y), row(y) + width, fill);
    known[static_cast<size_t>(y)] =
        fill != kUnknown;  // NOLINT(bugprone-narrowing-conversions): a bool is 0 or 1
    // A row of unknown cells keeps its old hash, which known marks as unusable.
    if (fill != kUnknown) hash[static_cast<size_t>(y)] = hashRow(row(y), width);
  };
  if (shift > 0) {
    // The order matters: for a shift of 1 over rows 0 to 3, row 0 takes 1, then 1 takes 2, then 2
    // takes 3. Starting from the bottom would spread row 3 over them all.
    for (int y = top; y <= bottom - n; ++y) moveRow(y, y + n);
    for (int y = bottom - n + 1; y <= bottom; ++y) fillRow(y);
  } else {
    for (int y = bottom; y >= top + n; --y) moveRow(y, y - n);
    for (int y = top; y < top + n; ++y) fillRow(y);
  }
}

void ShownScreen::shiftCells(int y, int x, int count, bool insert) {
  Key* r = row(y);
  if (insert) {
    // The ranges overlap, so moving cells right must copy from the end.
    std::copy_backward(r + x, r + width - count, r + width);
    std::fill(r + x, r + x + count, kUnknown);
  } else {
    std::copy(r + x + count, r + width, r + x);
    std::fill(r + width - count, r + width, kUnknown);
  }
  known[static_cast<size_t>(y)] = 0;
}

void ShownScreen::showRow(int y, const Key* rowKeys, uint64_t rowHash) {
  std::copy(rowKeys, rowKeys + width, row(y));
  hash[static_cast<size_t>(y)] = rowHash;
  known[static_cast<size_t>(y)] = 1;
}

}  // namespace platform::encoding
