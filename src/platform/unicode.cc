/*
 * Decodes and checks UTF-8 byte by byte and answers questions about single characters from
 * utf8proc's tables. The inline functions of the header take the frequent paths and fall through
 * to decodeLongerUtf8 and lookUpProps here when those do not settle the answer. The property bytes
 * in planeProps are the one state shared between calls; they fill on demand, so no setup call is
 * needed. Values that are not Unicode scalars are turned away before a utf8proc call, here or in
 * the inline callers.
 */
#include "platform/unicode.h"

#include <utf8proc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The range the second byte of a sequence may take after its lead byte: the lead
// bytes that would give overlong forms, surrogates or values past U+10FFFF narrow it.
struct SecondByte {
  uint8_t low;
  uint8_t high;
};
SecondByte secondByteRange(uint8_t lead) {
  switch (lead) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
  }
}

utf8proc_int32_t asCodepoint(char32_t ch) { return static_cast<utf8proc_int32_t>(ch); }

}  // namespace

namespace detail {

// Static storage starts at zero, and zero means not looked up yet. Each byte stands alone and a
// repeated lookup stores the same value, so relaxed ordering is enough.
std::atomic<uint8_t> planeProps[kKeptProps];

uint8_t lookUpProps(char32_t ch) {
  const utf8proc_property_t* p = utf8proc_get_property(asCodepoint(ch));
  // kFilled keeps the result nonzero even for a character of width 0 with no flags; without it
  // charProps would look that character up again on each call.
  uint8_t props = kFilled;
  // Control characters are given one cell here, whatever width utf8proc reports, because they are
  // drawn as glyphs.
  props |= p->category == UTF8PROC_CATEGORY_CC ? 1 : static_cast<uint8_t>(p->charwidth & 3);
  switch (p->boundclass) {
    case UTF8PROC_BOUNDCLASS_EXTEND:
    case UTF8PROC_BOUNDCLASS_SPACINGMARK:
    case UTF8PROC_BOUNDCLASS_ZWJ: props |= kContinues; break;
    case UTF8PROC_BOUNDCLASS_PREPEND: props |= kPrepends; break;
    default: break;
  }
  if (ch < kKeptProps) planeProps[ch].store(props, std::memory_order_relaxed);
  return props;
}

// Malformed input the inline reader declined lands here too, so everything is checked from the
// lead byte on. C0, C1 and F5 to FF begin no sequence. Each failure consumes one byte, which lets
// a caller resume at the next.
Utf8Char decodeLongerUtf8(std::string_view bytes) {
  const auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead < 0x80) return {lead, 1, true};
  int length = 0;
  char32_t ch = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
  } else {
    return {lead, 1, false};
  }
  // Must come before bytes[1] is read: the text may end inside the sequence.
  if (bytes.size() < static_cast<size_t>(length)) return {lead, 1, false};
  const SecondByte second = secondByteRange(lead);
  const auto b1 = static_cast<uint8_t>(bytes[1]);
  if (b1 < second.low || b1 > second.high) return {lead, 1, false};
  // Each following byte adds six bits: F0 9F 98 80 goes 0, 0x1F, 0x7D8, 0x1F600.
  ch = ch << 6 | (b1 & 0x3F);
  for (int i = 2; i < length; ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (!isContinuation(b)) return {lead, 1, false};
    ch = ch << 6 | (b & 0x3F);
  }
  return {ch, static_cast<uint8_t>(length), true};
}

}  // namespace detail

// Steps back over at most three continuation bytes to a possible lead, then decodes forward to
// confirm it. For C3 A9 with end 2 the answer is 0; for C3 A9 A9 with end 3 the sequence at 0
// stops at 2, so the last byte stands alone and the answer is 2.
size_t utf8SequenceStart(std::string_view bytes, size_t end) {
  const size_t last = end - 1;
  if (!isContinuation(static_cast<uint8_t>(bytes[last]))) return last;
  for (size_t back = 1; back <= 3 && back <= last; ++back) {
    const size_t start = last - back;
    if (isContinuation(static_cast<uint8_t>(bytes[start]))) continue;
    const Utf8Char c = decodeUtf8(bytes.substr(start, end - start));
    return c.valid && start + c.length == end ? start : last;
  }
  return last;
}

bool isValidUtf8(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // Runs of ASCII, eight bytes at a time.
    while (end - p >= 8) {
      uint64_t word;
      // memcpy reads the word at any alignment.
      std::memcpy(&word, p, 8);
      // p stays put here, so ASCII bytes ahead of the non-ASCII one are then stepped over singly.
      if (word & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    if (static_cast<uint8_t>(*p) < 0x80) {
      ++p;
      continue;
    }
    const Utf8Char c = decodeUtf8(std::string_view(p, static_cast<size_t>(end - p)));
    if (!c.valid) return false;
    p += c.length;
  }
  return true;
}

void appendUtf8(std::string& out, char32_t ch) {
  // Replaced before the length is chosen, so U+FFFD goes out through the three-byte branch as EF
  // BF BD.
  if (!detail::isScalar(ch)) ch = 0xFFFD;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// A value that is no scalar, a cluster id for instance, stands apart from both neighbours, and
// state restarts at 0 as at any known boundary.
bool clusterBreak(char32_t before, char32_t after, int32_t& state) {
  if (!detail::isScalar(before) || !detail::isScalar(after)) {
    state = 0;
    return true;
  }
  return utf8proc_grapheme_break_stateful(asCodepoint(before), asCodepoint(after), &state);
}

// Final sigma U+03C2 goes up to U+03A3 and down to U+03C3, where the other two sigmas also end.
char32_t foldCase(char32_t ch) {
  if (ch < 0x80) return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch;
  if (!detail::isScalar(ch)) return ch;
  // Upper then lower case brings every case form of a letter to one: the final sigma
  // and the Kelvin sign included, which lower case alone leaves apart.
  return static_cast<char32_t>(utf8proc_tolower(utf8proc_toupper(asCodepoint(ch))));
}

bool isLetterOrDigit(char32_t ch) {
  // Setting bit 0x20 maps capitals onto small letters; '@' becomes 0x60 and '[' becomes 0x7B, both
  // just outside the range.
  if (ch < 0x80) return (ch >= '0' && ch <= '9') || ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z');
  if (!detail::isScalar(ch)) return false;
  switch (utf8proc_category(asCodepoint(ch))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO: return true;
    default: return false;
  }
}

bool isMark(char32_t ch) {
  if (ch < 0x300 || !detail::isScalar(ch)) return false;
  switch (utf8proc_category(asCodepoint(ch))) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME: return true;
    default: return false;
  }
}

std::optional<char32_t> composeCluster(std::string_view utf8) {
  utf8proc_uint8_t* composed = nullptr;
  // utf8proc allocates the result with malloc and the caller frees it; on an error n is negative
  // and composed stays null, which free accepts.
  const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                                          static_cast<utf8proc_ssize_t>(utf8.size()), &composed,
                                          static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::optional<char32_t> one;
  if (n > 0) {
    const std::string_view out(reinterpret_cast<const char*>(composed), static_cast<size_t>(n));
    const Utf8Char c = decodeUtf8(out);
    // The first character must span the whole output; a letter and mark with no composed form
    // leave two characters, and the result is empty.
    if (c.valid && c.length == out.size()) one = c.ch;
  }
  std::free(composed);
  return one;
}

}  // namespace platform
