/*
 * Expands a format string into text, one directive at a time, and writes text to the console.
 * formatStr scans the format once: plain characters are copied, and a directive takes the
 * parameter at index, turns it into a field and has pad bring it to its width. index moves on with
 * each directive that takes a parameter and is set outright by a "#" directive. Both forms of
 * formatStr run the same loop.
 */
#include "framework/formatstr.h"

#include <algorithm>

#include "platform/platform.h"

namespace {

constexpr int maxWidth = 255;

std::string decimal(int32_t value) {
  // Through 64 bits, so that the most negative value has a magnitude.
  int64_t v = value;
  bool negative = v < 0;
  uint64_t magnitude = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  char digits[24];
  int n = 0;
  // The digits come out lowest first and are appended in reverse below. Testing at the end makes 0
  // give "0" and not an empty text.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  std::string out;
  if (negative) out += '-';
  while (n) out += digits[--n];
  return out;
}

std::string hex(int32_t value) {
  // Unsigned, so that the shift brings in zeros and the loop ends: -1 gives "FFFFFFFF", which just
  // fills the eight digits.
  auto v = static_cast<uint32_t>(value);
  char digits[8];
  int n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[v & 0xF];
    v >>= 4;
  } while (v);
  std::string out;
  while (n) out += digits[--n];
  return out;
}

void pad(std::string& out, std::string_view field, int width, bool left, bool zeros) {
  // The width is a minimum: a field as long or longer is written whole, never cut.
  int fill = width - static_cast<int>(field.size());
  if (fill <= 0) {
    out += field;
  } else if (left) {
    out += field;
    out.append(static_cast<size_t>(fill), ' ');
  } else if (zeros) {
    // Zeros go after the sign: "-0005".
    if (!field.empty() && field[0] == '-') {
      out += '-';
      field.remove_prefix(1);
    }
    out.append(static_cast<size_t>(fill), '0');
    out += field;
  } else {
    out.append(static_cast<size_t>(fill), ' ');
    out += field;
  }
}

}  // namespace

std::string formatStr(std::string_view format, const FormatArg* params, size_t count) {
  std::string out;
  size_t index = 0;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    size_t start = i++;
    bool left = false, zeros = false;
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    // The zero is only noted here. The digit loop below reads it again, which leaves the width as
    // it is but sets haveDigits, as "%0#" needs.
    if (i < format.size() && format[i] == '0') zeros = true;
    int width = 0;
    bool haveDigits = false;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
      // The cap keeps a long run of digits from overflowing int, yet leaves room for parameter
      // numbers above maxWidth, which is applied only after "#" is dealt with.
      width = std::min(width * 10 + (format[i] - '0'), 100000);
      haveDigits = true;
      ++i;
    }
    if (i >= format.size()) {
      out += format.substr(start);  // an unfinished directive at the end
      break;
    }
    char type = format[i++];
    if (type == '#' && haveDigits && !left) {
      index = static_cast<size_t>(width);
      continue;
    }
    // Only "%%" with nothing between counts; "%5%" falls through to the unknown types and is
    // copied.
    if (type == '%' && i == start + 2) {
      out += '%';
      continue;
    }
    width = std::min(width, maxWidth);
    const FormatArg* arg = nullptr;
    std::string field;
    switch (type) {
      case 's':
      case 'd':
      case 'c':
      case 'x':
        // Past the last parameter arg stays null and the field empty, but it is still padded to
        // its width.
        arg = index < count ? &params[index] : nullptr;
        ++index;
        break;
      default: out += format.substr(start, i - start); continue;
    }
    bool numeric = false;
    if (arg) {
      if (arg->isText()) {
        field = type == 'c' ? std::string(arg->text().substr(0, 1)) : std::string(arg->text());
      } else {
        switch (type) {
          case 'c': field = std::string(1, static_cast<char>(arg->number() & 0xFF)); break;
          case 'x':
            field = hex(arg->number());
            numeric = true;
            break;
          default:
            field = decimal(arg->number());
            // A number shown by "%s" is not numeric here, so "%05s" with 42 pads with blanks and
            // "%05d" gives "00042".
            numeric = type == 'd';
            break;
        }
      }
    }
    // Left alignment beats zeros in pad: "%-05d" with 42 gives "42" and three blanks.
    pad(out, field, width, left, zeros && numeric);
  }
  return out;
}

std::string formatStr(std::string_view format, std::initializer_list<FormatArg> params) {
  return formatStr(format, params.begin(), params.size());
}

void printStr(std::string_view text) {
  // Without a host the text is dropped.
  if (platform::hasHost()) platform::host().consoleWrite(text);
}
