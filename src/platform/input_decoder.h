#pragma once
// Turns the bytes a terminal sends into input events and terminal replies.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/input.h"

namespace platform {

namespace inputdetail {
struct Item;  // one decoded key, mouse report, reply or mode change
}

struct TerminalReply {  // a terminal's answer to a query; never a key
  enum class Kind : uint8_t { KittyKeyboardFlags, DeviceAttributes, ModeReport, CursorPosition, Other };
  Kind kind = Kind::Other;
  int value = 0;   // flags; mode number; row
  int value2 = 0;  // mode state; column

  bool operator==(const TerminalReply&) const = default;
};

// A pure state machine from terminal input bytes to events: keys as the 16-bit key codes
// of keycodes.h with the shift state, mouse reports, bracketed pastes, and the replies to
// the reader's queries. It knows no time: bytes whose meaning depends on what follows
// (a lone ESC, a sequence or a UTF-8 character cut short) wait until more bytes come or
// the reader calls expire(). The decoding of a byte stream never depends on how it was
// split into feeds. Unknown or malformed sequences are dropped whole, never typed; the
// bytes it keeps are bounded whatever it is fed.
//
// A paste is handed out in pieces of at most 64 KiB that never split a UTF-8 character
// or a CR LF pair. It ends at its end mark, after maxPaste bytes, or when the reader
// calls expire() during it (the input paused: the end mark is not coming), so that a
// stray paste start never leaves the keys ignored. What arrived is delivered as a paste.
class InputDecoder {
 public:
  static constexpr size_t maxPaste = size_t{1} << 20;

  void feed(std::string_view bytes);     // bytes read from the terminal
  bool next(InputEvent& event);          // the next complete event
  bool nextReply(TerminalReply& reply);  // the next reply seen in the input
  bool pending() const;                  // bytes wait whose meaning depends on what follows
  void expire();                         // none followed in time: resolve them
  // A paste has not ended yet.
  bool pasting() const { return mode_ == Mode::Paste; }

  // The reader has asked for the cursor position: the next CSI row;col R is that reply.
  // Without a request it is the modified F3 that xterm-style terminals send the same way.
  void expectCursorPosition() { ++cursorRequests_; }

 private:
  enum class Mode : uint8_t { Normal, Paste, String, SkipSequence };

  void decode(bool final);
  size_t decodePaste(size_t pos);
  size_t decodeString(size_t pos, bool final);
  size_t skipSequence(size_t pos);
  void apply(const inputdetail::Item& item);
  void addPasteText(std::string_view bytes);
  // Hands out the first upTo bytes held as a piece of the paste; ends: the last piece.
  void flushPaste(size_t upTo, bool ends);
  void endPaste();
  void pushReply(const TerminalReply& reply);
  bool takeCursorRequest();

  std::string buf_;  // bytes not decoded yet: the start of one unfinished item
  Mode mode_ = Mode::Normal;
  std::deque<InputEvent> events_;
  std::deque<TerminalReply> replies_;
  uint8_t buttons_ = 0;  // mouse buttons held, as the reports tell
  int cursorRequests_ = 0;
  char stringIntroducer_ = 0;
  bool stringHasContent_ = false;
  std::string pasteRaw_;    // pasted UTF-8 not yet handed out
  size_t pasteLength_ = 0;  // bytes of the paste so far
};

}  // namespace platform
