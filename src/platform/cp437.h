#pragma once
// Code page 437, the character set of the screen cells and of the files Quill edits,
// and its mapping to and from Unicode for the terminal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/unicode.h"

namespace platform {

// The Unicode character that shows the code page 437 byte on a terminal.
char32_t cp437ToUnicode(uint8_t byte);

// The byte for a typed or pasted character; nothing for control characters and for
// characters that code page 437 lacks.
std::optional<uint8_t> unicodeToCp437(char32_t code);

// Whole strings: screen text read back as UTF-8, pasted UTF-8 text turned into bytes.
// Tabs and line ends survive the trip into code page 437; other control characters
// and characters without a code page 437 form are dropped.
std::string cp437ToUtf8(std::string_view bytes);
std::string utf8ToCp437(std::string_view text);

}  // namespace platform
