/*
 * Formats one input event as a single line of text; standing in the event's own namespace, it is
 * found by argument-dependent lookup.
 */
#pragma once
// Readable failure messages for platform input events in GoogleTest.

#include <cstdio>
#include <ostream>

#include "platform/input.h"

namespace platform {

inline void PrintTo(const InputEvent& e, std::ostream* os) {
  char buf[96];
  switch (e.kind) {
    case InputEvent::Kind::Key:
      std::snprintf(buf, sizeof buf, "key %04X shift %02X char U+%04X", e.keyCode, e.shiftState,
                    static_cast<unsigned>(e.ch));
      *os << buf;
      return;
    case InputEvent::Kind::Mouse: {
      // The value of mouseAction is the index here, so the order must match its enumeration.
      static const char* const kActions[] = {"press", "release", "move", "wheel up", "wheel down"};
      std::snprintf(buf, sizeof buf, "mouse %s at %d,%d buttons %X shift %02X",
                    kActions[static_cast<int>(e.mouseAction)], e.x, e.y, e.buttons, e.shiftState);
      *os << buf;
      return;
    }
    // The size is that of the whole text, but at most 40 bytes are quoted to keep the line short.
    case InputEvent::Kind::Paste:
      *os << "paste of " << e.text.size() << " bytes \"" << e.text.substr(0, 40) << "\""
          << (e.pasteEnds ? "" : " (more to come)");
      return;
    case InputEvent::Kind::Resize: *os << "resize " << e.width << "x" << e.height; return;
    case InputEvent::Kind::HangUp: *os << "hang-up"; return;
  }
}

}  // namespace platform
