#pragma once
// Hot letters of "~" texts ("E~x~it", "O~K~"): how labels, buttons and clusters
// recognise their key.

#include <string_view>

#include "framework/event.h"
#include "platform/keycodes.h"

// The character after the first "~", in upper case; 0 when the text has none.
inline char hotKey(std::string_view text) {
  size_t p = text.find('~');
  if (p == std::string_view::npos || p + 1 >= text.size()) return 0;
  char c = text[p + 1];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether a key event chooses the hot letter c: Alt+c always, and c typed alone (in
// either case) when letterAlone is set, which controls pass in the post-process
// phase, after the focused control (an input line) has had the chance to take it.
inline bool hotKeyMatches(const TEvent& event, char c, bool letterAlone) {
  if (event.what != evKeyDown || c == 0) return false;
  uint16_t alt = platform::altKeyCode(static_cast<uint8_t>(c));
  if (alt != 0 && event.keyCode == alt) return true;
  if (!letterAlone) return false;
  char typed = static_cast<char>(event.charCode());
  if (typed >= 'a' && typed <= 'z') typed = static_cast<char>(typed - 'a' + 'A');
  return typed == c && (event.shiftState & (kbAltShift | kbCtrlShift)) == 0;
}
