#pragma once
// The terminal's clipboard beside the clipboard editor. Cut and Copy hand their text to
// it as well (OSC 52, through the platform), so that other programs can paste it; the
// clipboard editor stays the clipboard that Paste uses, and text comes back in through
// the terminal's own paste.
//
// The terminal gets the text with each CR LF made LF, in UTF-8. Terminals take such a
// text only up to a size, so a copy over maxTerminalClipboard bytes (in UTF-8) goes to
// the clipboard editor alone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr size_t maxTerminalClipboard = size_t{100} * 1024;

// The text as the terminal's clipboard is to hold it, or nothing when that is over
// limit bytes: each CR LF made LF; a UTF-8 text as it is otherwise (a byte in it that is
// no part of a UTF-8 character as its code page 437 glyph), a code page 437 text through
// the code page's table, its tabs, CRs and LFs as they are.
std::optional<std::string> terminalClipboardText(std::string_view text, bool utf8,
                                                 size_t limit = maxTerminalClipboard);

// Hands the text to the terminal's clipboard (an empty one is not handed); false, with
// nothing handed, when it is too large for it.
bool copyToTerminalClipboard(std::string_view text, bool utf8);
