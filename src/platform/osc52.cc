/*
 * Encodes text as base64, four digits for three bytes, so that no control byte in it can end the
 * OSC 52 sequence early.
 */
#include "platform/osc52.h"

#include <cstdint>

namespace platform {

std::string base64(std::string_view bytes) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Without the uint8_t step, bytes from 0x80 up would sign-extend where char is signed and
  // overwrite their neighbours' bits.
  auto byte = [&bytes](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out += digits[v >> shift & 0x3F];
  }
  // One byte left makes two digits, two make three, and '=' fills the group: "M" gives "TQ==".
  if (const size_t rest = bytes.size() - i; rest > 0) {
    const uint32_t v = byte(i) << 16 | (rest > 1 ? byte(i + 1) << 8 : 0);
    out += digits[v >> 18 & 0x3F];
    out += digits[v >> 12 & 0x3F];
    out += rest > 1 ? digits[v >> 6 & 0x3F] : '=';
    out += '=';
  }
  return out;
}

std::string osc52Sequence(std::string_view utf8) { return "\x1b]52;c;" + base64(utf8) + "\x1b\\"; }

}  // namespace platform
