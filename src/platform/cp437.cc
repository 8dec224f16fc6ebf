/*
 * Converts between code page 437 bytes and Unicode. Bytes become text by indexing the glyph table;
 * the other way is a binary search in a reverse table built once at start-up. The string
 * converters walk their input with these look-ups, and utf8TextToCp437 also takes whole clusters
 * and reports what it left out.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/textcells.h"

namespace platform {
namespace {

// Look-alikes that typed or pasted text may use for a code page 437 glyph.
constexpr std::pair<char32_t, uint8_t> kAliases[] = {
    {0x25B6, 0x10}, {0x25C0, 0x11}, {0x25C6, 0x04}, {0x00A4, 0x0F}, {0x03B2, 0xE1},
    {0x03BC, 0xE6}, {0x00D8, 0xE8}, {0x2126, 0xEA}, {0x00F0, 0xEB}, {0x00F8, 0xED},
    {0x2208, 0xEE}, {0x212B, 0x8F}, {0xFFFD, 0xFE},
};

struct ReverseEntry {
  char32_t code;
  uint8_t byte;
};

// Sorted by code point, for binary search: every byte's glyph plus the aliases.
std::array<ReverseEntry, 255 + std::size(kAliases)> buildReverse() {
  std::array<ReverseEntry, 255 + std::size(kAliases)> table{};
  size_t n = 0;
  // Byte 0 is left out, so no look-up answers it.
  for (int b = 1; b < 256; ++b) table[n++] = {kCp437Glyphs[b], static_cast<uint8_t>(b)};
  for (auto [code, byte] : kAliases) table[n++] = {code, byte};
  // std::sort does not keep equal elements in order, so an alias must not repeat a glyph's code
  // point.
  std::sort(table.begin(), table.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.code < b.code; });
  return table;
}

const auto kReverse = buildReverse();

}  // namespace

std::optional<uint8_t> unicodeToCp437(char32_t code) {
  if (code < 0x80) {
    if (code < 0x20 || code == 0x7F) return std::nullopt;
    return static_cast<uint8_t>(code);
  }
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), code,
                             [](const ReverseEntry& e, char32_t c) { return e.code < c; });
  // lower_bound stops at the next larger code point when the one sought is absent, hence the
  // comparison.
  if (it == kReverse.end() || it->code != code) return std::nullopt;
  return it->byte;
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) appendUtf8(out, kCp437Glyphs[static_cast<uint8_t>(c)]);
  return out;
}

std::string cp437TextToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x80)
      out += c;
    else
      appendUtf8(out, kCp437Glyphs[b]);
  }
  return out;
}

Cp437Conversion utf8TextToCp437(std::string_view text) {
  Cp437Conversion out;
  out.bytes.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // An ASCII byte is copied alone only if no byte of 0x80 or more follows: in "e" plus U+0301
    // the accent belongs to the letter's cluster.
    if (static_cast<uint8_t>(text[i]) < 0x80 &&
        (i + 1 == text.size() || static_cast<uint8_t>(text[i + 1]) < 0x80)) {
      out.bytes += text[i++];
      continue;
    }
    const TextCluster c = nextCluster(text.substr(i));
    const std::string_view cluster = text.substr(i, c.length);
    i += c.length;
    // Bytes that are not valid UTF-8 pass through unchanged and do not count as refused.
    if (!c.valid || (c.single && c.first < 0x80)) {
      out.bytes += cluster;
      continue;
    }
    std::optional<uint8_t> byte = c.single ? unicodeToCp437(c.first) : std::nullopt;
    if (!c.single) {
      if (const std::optional<char32_t> one = composeCluster(cluster)) byte = unicodeToCp437(*one);
    }
    if (byte) {
      out.bytes += static_cast<char>(*byte);
    } else {
      // Refused clusters are dropped; the first is kept as an example for the caller.
      if (out.refused == 0) out.firstRefused = cluster;
      ++out.refused;
    }
  }
  return out;
}

}  // namespace platform
