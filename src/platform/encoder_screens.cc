/*
 * Turns cell keys into the bytes a terminal is sent and keeps the model of what it shows. A key is
 * sent by glyph(), whose lengths must agree with glyphSize or the costs reckoned beforehand are
 * wrong. ShownScreen changes its keys, row hashes and known marks together: a scroll moves all
 * three, a shift within a row leaves the hash invalid, and showRow makes the row whole again.
 */
#include "platform/encoder_screens.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/textcells.h"

namespace platform::encoding {

const std::array<AsciiGlyph, 128> kAsciiGlyphs = [] {
  std::array<AsciiGlyph, 128> t{};
  std::string s;
  for (int b = 0; b < 128; ++b) {
    s.clear();
    appendUtf8(s, cp437ToUnicode(static_cast<uint8_t>(b)));
    t[b].size = static_cast<uint8_t>(s.size());
    for (size_t i = 0; i < s.size() && i < 3; ++i) t[b].bytes[i] = s[i];
  }
  return t;
}();

size_t clusterGlyphSize(char32_t id) {
  // Has to match glyph(), which sends one space for an empty cluster text.
  const size_t n = clusterText(id).size();
  return n > 0 ? n : 1;  // an id never given shows as a blank
}

// The view may point into buffer, into kAsciiGlyphs or at the cluster's text, so it is good only
// until buffer is reused. U+00E9 gives the two bytes C3 A9.
std::string_view glyph(Key key, char (&buffer)[4]) {
  char32_t ch = key & kCellCharMask;
  if (key & kWideTail) return {};
  if (ch < 0x80) {
    const AsciiGlyph& g = kAsciiGlyphs[ch];
    return std::string_view(g.bytes, g.size);
  }
  if (isClusterId(ch)) {
    const std::string_view text = clusterText(ch);
    return text.empty() ? std::string_view(" ") : text;
  }
  if (ch < 0xA0 || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
  if (ch < 0x800) {
    buffer[0] = static_cast<char>(0xC0 | (ch >> 6));
    buffer[1] = static_cast<char>(0x80 | (ch & 0x3F));
    return std::string_view(buffer, 2);
  }
  if (ch < 0x10000) {
    buffer[0] = static_cast<char>(0xE0 | (ch >> 12));
    buffer[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    buffer[2] = static_cast<char>(0x80 | (ch & 0x3F));
    return std::string_view(buffer, 3);
  }
  buffer[0] = static_cast<char>(0xF0 | (ch >> 18));
  buffer[1] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
  buffer[2] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
  buffer[3] = static_cast<char>(0x80 | (ch & 0x3F));
  return std::string_view(buffer, 4);
}

// Two keys per multiply.
uint64_t hashRow(const Key* keys, int width) {
  uint64_t h = 1469598103934665603ull;
  int x = 0;
  for (; x + 1 < width; x += 2) {
    // The second key fills the upper 32 bits, so swapping two neighbours changes the hash. An odd
    // width leaves one key for the step after the loop.
    h ^= static_cast<uint64_t>(keys[x]) | static_cast<uint64_t>(keys[x + 1]) << 32;
    h *= 1099511628211ull;
  }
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

// The shift may not exceed the height of the region. With top 2, bottom 9 and shift 3, rows 2 to 6
// take rows 5 to 9, and rows 7 to 9 are filled.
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
    if (fill != kUnknown) hash[static_cast<size_t>(y)] = hashRow(row(y), width);
  };
  if (shift > 0) {
    for (int y = top; y <= bottom - n; ++y) moveRow(y, y + n);
    for (int y = bottom - n + 1; y <= bottom; ++y) fillRow(y);
  } else {
    // Downward the copy starts at the bottom, so that each row is read before it is overwritten.
    for (int y = bottom; y >= top + n; --y) moveRow(y, y - n);
    for (int y = top; y < top + n; ++y) fillRow(y);
  }
}

void ShownScreen::shiftCells(int y, int x, int count, bool insert) {
  Key* r = row(y);
  if (insert) {
    // Source and target overlap; copying from the right end keeps cells from being overwritten
    // before they are read. The last count cells fall off the row.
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
