#pragma once
// Characters beyond code page 437: reading UTF-8, and what the Unicode data says of a
// character (the cells it takes on screen, where a grapheme cluster ends, its case, and
// whether it is a letter or a digit). The data comes from utf8proc.
//
// A grapheme cluster is what a user sees as one character: a base character with the
// combining marks that follow it, an emoji sequence joined by ZWJ, a flag's pair of
// regional indicators.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One UTF-8 sequence at the front of some bytes: the character and its length. A byte
// that does not begin a well-formed sequence (a stray continuation byte, a sequence cut
// short or overlong, a surrogate, a value past U+10FFFF) is one byte long and not valid;
// its character is then the byte's value.
struct Utf8Char {
  char32_t ch = 0;
  uint8_t length = 1;
  bool valid = true;
};

namespace detail {
Utf8Char decodeLongerUtf8(std::string_view bytes);
}  // namespace detail

// The sequence starting at bytes[0]; bytes must not be empty. ASCII, the two-byte
// sequences (the accented letters, Greek, Cyrillic...) and the three-byte ones whose
// lead byte allows every second byte (CJK among them) are read inline.
[[gnu::always_inline]] inline Utf8Char decodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead < 0x80) return {lead, 1, true};
  auto follows = [](char b) { return (static_cast<uint8_t>(b) & 0xC0) == 0x80; };
  if (lead >= 0xC2 && lead <= 0xDF && bytes.size() >= 2 && follows(bytes[1]))
    return {static_cast<char32_t>((lead & 0x1F) << 6 | (bytes[1] & 0x3F)), 2, true};
  if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && bytes.size() >= 3 && follows(bytes[1]) &&
      follows(bytes[2]))
    return {static_cast<char32_t>((lead & 0x0F) << 12 | (bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F)), 3, true};
  return detail::decodeLongerUtf8(bytes);
}

// Where the sequence that ends at offset end of bytes begins: end - 1 for an ASCII byte
// or a byte that is not part of a well-formed sequence ending there. end > 0.
size_t utf8SequenceStart(std::string_view bytes, size_t end);

// Whether every sequence of bytes is well formed (ASCII text always is).
bool isValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of a character (U+FFFD for one that is not a Unicode scalar).
void appendUtf8(std::string& out, char32_t ch);

namespace detail {
// What drawing and stepping ask of a character, in one byte: its width (the low two
// bits), whether it only continues a cluster, whether it prepends to the next one; the
// high bit marks the byte as filled. Those of the first two planes (nearly all text,
// the emoji among it) are looked up in the Unicode data once each and kept: a line of
// text asks them again and again.
inline constexpr uint8_t kContinues = 4, kPrepends = 8, kFilled = 0x80;
inline constexpr char32_t kKeptProps = 0x20000;
extern std::atomic<uint8_t> planeProps[kKeptProps];
uint8_t lookUpProps(char32_t ch);
// For a Unicode scalar.
[[gnu::always_inline]] inline uint8_t charProps(char32_t ch) {
  if (ch < kKeptProps) {
    const uint8_t props = planeProps[ch].load(std::memory_order_relaxed);
    if (props != 0) return props;
  }
  return lookUpProps(ch);
}
inline bool isScalar(char32_t ch) { return ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF); }
}  // namespace detail

// The cells the character takes on a terminal: 0 for combining marks and other
// characters of no width, 2 for wide ones (East Asian wide and fullwidth forms, emoji
// shown as pictures), 1 for the rest, control characters included (they are shown as
// code page 437 glyphs).
[[gnu::always_inline]] inline int charWidth(char32_t ch) {
  if (ch < 0x7F || !detail::isScalar(ch)) return 1;
  return detail::charProps(ch) & 3;
}

// Whether a grapheme cluster ends between before and after. state carries what the
// characters since the last known boundary said; start it at 0 at a boundary (the
// start of a line, say) and pass the same variable for each following pair.
bool clusterBreak(char32_t before, char32_t after, int32_t& state);

// Whether the character can only continue a cluster, never begin one after a
// character that is not a line break: combining marks, spacing marks, the zero width
// joiner, variation selectors. A cheap test for stepping backwards.
[[gnu::always_inline]] inline bool continuesCluster(char32_t ch) {
  if (ch < 0x300 || !detail::isScalar(ch)) return false;
  return (detail::charProps(ch) & detail::kContinues) != 0;
}

// The character's simple case folding, so that two characters that differ only in
// case fold to the same one (É and é, Σ, σ and ς, K and the Kelvin sign).
char32_t foldCase(char32_t ch);

// Whether the character is a letter or a digit, in any script.
bool isLetterOrDigit(char32_t ch);

// Whether the character joins whatever follows it into its cluster (a prepended
// concatenation mark, such as the Arabic number sign).
[[gnu::always_inline]] inline bool prependsCluster(char32_t ch) {
  if (ch < 0x600 || !detail::isScalar(ch)) return false;
  return (detail::charProps(ch) & detail::kPrepends) != 0;
}

// Whether the character is a combining mark (of no width, or spacing, or enclosing).
bool isMark(char32_t ch);

// The one character that a sequence of several (a letter and its combining marks, in
// UTF-8) composes to, if it does (canonical composition): "e" and U+0301 give é.
std::optional<char32_t> composeCluster(std::string_view utf8);

}  // namespace platform
