#pragma once
// The bytes of a text that take one cell each, found eight at a time: the line layout
// and the column count step over them in one go and look closer only at the others.

#include <cstddef>
#include <cstdint>
#include <cstring>

// The length of the run at the start of the n bytes at s that holds no tab, no CR and,
// in a UTF-8 text, no byte beyond ASCII.
inline size_t plainRun(const char* s, size_t n, bool utf8) {
  constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  // A byte of w that is zero shows as its high bit here (and only then).
  auto zeros = [](uint64_t w) { return (w - ones) & ~w & highs; };
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, s + i, 8);
    const uint64_t stops = zeros(w ^ (ones * '\t')) | zeros(w ^ (ones * '\r')) | (utf8 ? w & highs : 0);
    if (stops != 0) break;
  }
  for (; i < n; ++i) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b == '\t' || b == '\r' || (utf8 && b >= 0x80)) break;
  }
  return i;
}
