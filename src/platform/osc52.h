#pragma once
// The terminal's clipboard: the OSC 52 sequence that hands a text to it, and the base64
// that the sequence carries the text in.

#include <string>
#include <string_view>

namespace platform {

// bytes in base64 (RFC 4648: A-Z a-z 0-9 + /, padded with '=').
std::string base64(std::string_view bytes);

// The sequence that puts the UTF-8 text into the terminal's clipboard ("c"): OSC 52,
// the text in base64, ST. Terminals that do not know it ignore it.
std::string osc52Sequence(std::string_view utf8);

}  // namespace platform
