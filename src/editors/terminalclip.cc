#include "editors/terminalclip.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/platform.h"

std::optional<std::string> terminalClipboardText(std::string_view text, bool utf8, size_t limit) {
  std::string out;
  out.reserve(std::min(text.size(), limit));
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // its LF follows
    if (utf8 && c >= 0x80) {
      // A byte that is no part of a UTF-8 character goes as the glyph it shows as.
      const platform::Utf8Char u = platform::decodeUtf8(text.substr(i));
      if (u.valid)
        out.append(text.substr(i, u.length));
      else
        platform::appendUtf8(out, platform::cp437ToUnicode(c));
      i += u.length - 1;
    } else if (utf8 || c == '\t' || c == '\r' || c == '\n') {
      out += static_cast<char>(c);
    } else {
      platform::appendUtf8(out, platform::cp437ToUnicode(c));
    }
    // Stopped as soon as it is too large: a large text is not converted for nothing.
    if (out.size() > limit) return std::nullopt;
  }
  return out;
}

bool copyToTerminalClipboard(std::string_view text, bool utf8) {
  // A copy of nothing hands nothing over: the terminal's clipboard keeps what it had
  // (an empty OSC 52 would clear it in some terminals).
  if (text.empty()) return true;
  const std::optional<std::string> clip = terminalClipboardText(text, utf8);
  if (!clip) return false;
  if (platform::hasHost()) platform::host().setClipboard(*clip);
  return true;
}
