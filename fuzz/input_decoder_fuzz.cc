// Feeds arbitrary bytes to the input decoder, whole and in pieces, and aborts when the
// pieces decode otherwise than the whole, when something waits after expire(), or when
// an event comes out that no terminal input can mean.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/input_decoder.h"

namespace {

using platform::InputDecoder;
using platform::InputEvent;
using platform::TerminalReply;

struct Run {
  std::vector<InputEvent> events;
  std::vector<TerminalReply> replies;
};

void check(bool ok) {
  if (!ok) std::abort();
}

void drain(InputDecoder& d, Run& run) {
  InputEvent e;
  while (d.next(e)) {
    switch (e.kind) {
      // A key is a PC key, or a character typed that the PC keyboard has no code for.
      case InputEvent::Kind::Key: check(e.keyCode != 0 || e.ch != 0); break;
      case InputEvent::Kind::Mouse: check(e.x >= 0 && e.y >= 0); break;
      case InputEvent::Kind::Paste: check(!e.text.empty()); break;
      // Resizes and hang-ups come from signals, never from the bytes.
      case InputEvent::Kind::Resize:
      case InputEvent::Kind::HangUp: check(false); break;
    }
    run.events.push_back(e);
  }
  TerminalReply r;
  while (d.nextReply(r)) run.replies.push_back(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte chooses the pieces and whether a position report was asked for.
  uint32_t state = data[0] | 1u;
  bool asked = data[0] & 0x80;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  Run whole;
  InputDecoder a;
  if (asked) a.expectCursorPosition();
  a.feed(bytes);
  drain(a, whole);
  a.expire();
  drain(a, whole);
  check(!a.pending() && !a.pasting());

  Run pieces;
  InputDecoder b;
  if (asked) b.expectCursorPosition();
  for (size_t at = 0; at < bytes.size();) {
    state = state * 1103515245u + 12345u;
    size_t n = 1 + (state >> 16) % 16;
    b.feed(bytes.substr(at, n));
    at += n;
    drain(b, pieces);
  }
  b.expire();
  drain(b, pieces);
  check(!b.pending() && !b.pasting());
  check(pieces.events == whole.events);
  // Replies nobody reads are bounded, oldest dropped first: fed whole, only the newest
  // may be left.
  check(whole.replies.size() <= pieces.replies.size() &&
        std::equal(whole.replies.begin(), whole.replies.end(),
                   pieces.replies.end() - static_cast<std::ptrdiff_t>(whole.replies.size())));

  // The reader's delay running out between any two reads: anything goes, but sanely.
  Run timed;
  InputDecoder c;
  for (size_t at = 0; at < bytes.size();) {
    state = state * 1103515245u + 12345u;
    size_t n = 1 + (state >> 16) % 8;
    c.feed(bytes.substr(at, n));
    at += n;
    if (c.pending()) c.expire();
    check(!c.pending());
    drain(c, timed);
  }
  return 0;
}
