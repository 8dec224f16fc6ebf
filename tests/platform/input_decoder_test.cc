/*
 * Feeds terminal byte streams to an InputDecoder and checks the key, mouse and paste events and
 * the terminal replies that come out. Most tests are tables: expectRows passes a row's bytes to
 * decode, which splits them, feeds a fresh decoder, drains both of its queues and returns a
 * Decoded to compare with the row. Each row runs whole, byte by byte and cut in two at each place,
 * so a result may not depend on how reads happen to split a sequence. Tests that need to look
 * between feeds, at pending(), pasting() or the effect of expire(), drive a decoder by hand
 * instead.
 */
#include "platform/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "support/platform/event_print.h"

namespace platform {

// In platform itself, where GoogleTest looks for it; static, as nothing else uses it.
static void PrintTo(const TerminalReply& r, std::ostream* os) {
  *os << "reply " << static_cast<int>(r.kind) << " (" << r.value << ", " << r.value2 << ")";
}

namespace {

using namespace std::string_literals;

// These are literals rather than constants so that adjacent ones join at compile time: CSI "1;5D"
// is the six bytes ESC [ 1 ; 5 D. Keeping the escape in a literal of its own also matters for hex:
// in ESC "f" the f stays a letter, while "\x1bf" would be read as one longer hex escape.
#define ESC "\x1b"
#define CSI ESC "["
#define SS3 ESC "O"
#define PASTE_START CSI "200~"
#define PASTE_END CSI "201~"

constexpr uint8_t S = kbLeftShift, C = kbCtrlShift, A = kbAltShift;
using Kind = TerminalReply::Kind;

// A key; one that types its character (the code of that character's key, without Ctrl
// or Alt) carries the character too.
InputEvent key(uint16_t code, uint8_t shift = 0) {
  // The low byte of a key code is its character and the high byte its scan code, so 0x1E61 gives
  // 0x61, 'a'.
  const auto c = static_cast<uint8_t>(code & 0xFF);
  // The code must equal charKeyCode(c), not merely have a printable low byte: another key whose
  // code ends in the same character is expected to carry no text. Enter's low byte is a control
  // code, so it fails at the first condition, and any Ctrl or Alt bit rules text out.
  const bool types =
      c >= 0x20 && c != 0x7F && code == charKeyCode(c) && !(shift & (kbCtrlShift | kbAltShift));
  // ASCII has the same values in Unicode and goes through unchanged; only 0x80 and up needs the
  // code page table, as for 0x0082, which carries U+00E9. A key that types nothing carries 0.
  return InputEvent::key(code, shift, types ? (c < 0x80 ? c : cp437ToUnicode(c)) : 0);
}
// A character that code page 437 lacks: no key code, the character alone.
InputEvent typed(char32_t ch, uint8_t shift = 0) { return InputEvent::key(0, shift, ch); }
// Cells count from 0, while the reports in the tables count from 1. The buttons are those held
// after the event, so releasing the left button with the right still down expects only the right
// one.
InputEvent mouse(MouseAction action, int x, int y, uint8_t buttons, uint8_t shift = 0) {
  return InputEvent::mouse(action, x, y, buttons, shift);
}

// What one run of the decoder produced. Events and replies come from separate queues, so the order
// within each is compared but not the order between a key and a reply.
struct Decoded {
  std::vector<InputEvent> events;
  std::vector<TerminalReply> replies;
  // Taken after the last drain: true if the decoder still holds bytes it cannot settle yet.
  bool pending = false;

  // Compares pending too, so a row with the right events still fails when bytes are left waiting.
  bool operator==(const Decoded&) const = default;
};

// Lets a failed EXPECT_EQ show the decoded items instead of raw bytes. It must stay in the
// namespace of Decoded, because GoogleTest finds it by argument-dependent lookup.
void PrintTo(const Decoded& d, std::ostream* os) {
  *os << "{";
  for (const auto& e : d.events) {
    PrintTo(e, os);
    *os << "; ";
  }
  for (const auto& r : d.replies) {
    PrintTo(r, os);
    *os << "; ";
  }
  *os << (d.pending ? "pending}" : "}");
}

struct Options {
  bool expire = false;     // the reader's Esc delay runs out after the last byte
  int cursorRequests = 0;  // position requests outstanding before the bytes come
};

// Feeds the bytes in pieces that end at the given cuts.
Decoded decode(std::string_view bytes, const std::vector<size_t>& cuts, Options options = {}) {
  // A new decoder for each call, since held mouse buttons, an open paste or half a sequence would
  // carry over from one run to the next.
  InputDecoder d;
  // The requests have to be registered before any byte is fed: the same bytes CSI 1;5R are a
  // position report while one is outstanding and Ctrl+F3 otherwise.
  for (int i = 0; i < options.cursorRequests; ++i) d.expectCursorPosition();
  Decoded out;
  size_t from = 0;
  // Runs after each piece, as a reader would do it, and appends to the same Decoded, so the result
  // is the concatenation over all pieces.
  auto drain = [&] {
    InputEvent e;
    while (d.next(e)) out.events.push_back(e);
    TerminalReply r;
    while (d.nextReply(r)) out.replies.push_back(r);
  };
  // Cuts are absolute offsets and must ascend without passing the end. The piece length cut - from
  // is unsigned, so a smaller cut would wrap to a huge length and feed the rest of the input more
  // than once.
  for (size_t cut : cuts) {
    d.feed(bytes.substr(from, cut - from));
    from = cut;
    drain();
  }
  // The piece after the last cut; with no cuts it is the whole input. For "abc" and cuts {1, 2}
  // the feeds are "a", "b" and "c".
  d.feed(bytes.substr(from));
  // The delay expires before the last drain, so events completed by the final piece and those
  // released by expire() are collected together, in order. Expiry happens only here, never at a
  // cut, so a split alone cannot turn an ESC into the Esc key.
  if (options.expire) {
    EXPECT_TRUE(d.pending()) << "expire() is only called while bytes wait";
    d.expire();
  }
  drain();
  out.pending = d.pending();
  return out;
}

// One table entry. The bytes are a std::string because a plain literal would end at a NUL; the
// Ctrl+Space row needs the s suffix to keep its single zero byte. Rows without replies may leave
// the last field out, which then demands that none arrive.
struct Row {
  const char* what;
  std::string bytes;
  std::vector<InputEvent> events;
  std::vector<TerminalReply> replies = {};
};

// Each row decodes to its events fed whole, byte by byte, and cut in two at every place.
void expectRows(const std::vector<Row>& rows, Options options = {}) {
  for (const Row& row : rows) {
    // Names the row in each failure message below, since all rows fail on the same source lines.
    SCOPED_TRACE(row.what);
    // The false demands that nothing is left waiting, also for rows whose input is garbage and
    // whose event list is empty.
    Decoded want{row.events, row.replies, false};
    EXPECT_EQ(decode(row.bytes, {}, options), want);
    // Offsets 1 to size - 1. A one-byte row has none, so it is simply fed whole again.
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < row.bytes.size(); ++i) everyByte.push_back(i);
    EXPECT_EQ(decode(row.bytes, everyByte, options), want) << "byte by byte";
    // For the six bytes of CSI 1;5D this makes five runs, with cuts 1 to 5, which reach states the
    // byte-by-byte run does not, such as several parameters arriving in one piece after a lone
    // ESC.
    for (size_t cut = 1; cut < row.bytes.size(); ++cut)
      EXPECT_EQ(decode(row.bytes, {cut}, options), want) << "cut at " << cut;
  }
}

// --- Keys -------------------------------------------------------------------------------

TEST(InputDecoder, PlainBytesOfEveryTerminal) {
  // Plain bytes say nothing about Shift, so "Z" expects the capital's code with no shift bit.
  // Characters of code page 437 above ASCII arrive as UTF-8 and become one key: the two bytes of
  // "é" give 0x0082. The last row expects nothing at all, so an ESC in front of a character
  // without an Alt code must not come out as a separate Esc and letter.
  expectRows({
      {"a", "a", {key(0x1E61)}},
      {"Z", "Z", {key(0x2C5A)}},
      {"1 and ~", "1~", {key(0x0231), key(0x297E)}},
      {"space", " ", {key(kbSpace)}},
      {"e acute", "é", {key(0x0082)}},
      {"light shade", "░", {key(0x00B0)}},
      {"euro sign has no code page 437 form: it types itself", "€a", {typed(U'€'), key(0x1E61)}},
      {"an emoji likewise", "😀", {typed(U'😀')}},
      {"the glyph of a control byte types itself, never a Ctrl key",
       "☺§↓⌂",
       {typed(U'☺'), typed(U'§'), typed(U'↓'), typed(U'⌂')}},
      {"Enter", "\r", {key(kbEnter)}},
      {"Tab", "\t", {key(kbTab)}},
      {"Backspace", "\x7f", {key(kbBack)}},
      {"Ctrl+H and legacy Ctrl+Backspace", "\x08", {key(kbCtrlH, C)}},
      {"Ctrl+J and legacy Ctrl+Enter", "\n", {key(kbCtrlJ, C)}},
      {"Ctrl+Space", "\0"s, {key(kbSpace, C)}},
      {"Ctrl+backslash", "\x1c", {key(0x2B1C, C)}},
      {"Ctrl+]", "\x1d", {key(0x1B1D, C)}},
      {"Alt+x", ESC "x", {key(kbAltX, A)}},
      {"Alt+X", ESC "X", {key(kbAltX, A)}},
      {"Alt+1", ESC "1", {key(kbAlt1, A)}},
      {"Alt+0", ESC "0", {key(kbAlt0, A)}},
      {"Alt+minus", ESC "-", {key(kbAltMinus, A)}},
      {"Alt+Space", ESC " ", {key(kbAltSpace, A)}},
      {"Alt+Backspace", ESC "\x7f", {key(kbAltBack, A)}},
      {"Alt+Enter", ESC "\r", {key(kbAltEnter, A)}},
      {"Alt+e acute has no code", ESC "é", {}},
  });
}

TEST(InputDecoder, CtrlLettersIncludingTheFlowControlOnes) {
  // The position in this array fixes the byte: entry i is checked against byte i + 1, so kbCtrlA
  // goes with 01 and kbCtrlZ with 1A. The order must stay alphabetical.
  const uint16_t codes[26] = {kbCtrlA, kbCtrlB, kbCtrlC, kbCtrlD, kbCtrlE, kbCtrlF, kbCtrlG, kbCtrlH, kbCtrlI,
                              kbCtrlJ, kbCtrlK, kbCtrlL, kbCtrlM, kbCtrlN, kbCtrlO, kbCtrlP, kbCtrlQ, kbCtrlR,
                              kbCtrlS, kbCtrlT, kbCtrlU, kbCtrlV, kbCtrlW, kbCtrlX, kbCtrlY, kbCtrlZ};
  // Ctrl+H, Ctrl+I and Ctrl+M arrive as Backspace-like 08, Tab and Enter.
  for (int i = 0; i < 26; ++i) {
    SCOPED_TRACE(static_cast<char>('A' + i));
    std::string byte(1, static_cast<char>(i + 1));
    // Ctrl is expected with each code except bytes 9 and 13, which are replaced below by the plain
    // keys. Byte 8 keeps kbCtrlH, because Backspace itself is 7F in these tests.
    InputEvent want = key(codes[i], C);
    if (i + 1 == 9) want = key(kbTab);
    if (i + 1 == 13) want = key(kbEnter);
    EXPECT_EQ(decode(byte, {}).events, std::vector<InputEvent>{want});
  }
}

// The second parameter is 1 plus a set of bits: Shift 1, Alt 2, Ctrl 4, Meta 8. So 1;6D is 6 - 1 =
// 5, Shift and Ctrl, and 1;13D is 12, Meta and Ctrl, of which Ctrl alone remains. Some
// combinations have key codes of their own, like Ctrl+Left; others, like Shift+Left, keep the
// plain code and differ only in the shift bits, so both fields need checking.
TEST(InputDecoder, XtermStyleKeys) {
  // xterm, VTE, kitty without its protocol, tmux and screen, Konsole, Alacritty.
  expectRows({
      {"F1", SS3 "P", {key(kbF1)}},
      {"F2", SS3 "Q", {key(kbF2)}},
      {"F3", SS3 "R", {key(kbF3)}},
      {"F4", SS3 "S", {key(kbF4)}},
      {"F5", CSI "15~", {key(kbF5)}},
      {"F6", CSI "17~", {key(kbF6)}},
      {"F7", CSI "18~", {key(kbF7)}},
      {"F8", CSI "19~", {key(kbF8)}},
      {"F9", CSI "20~", {key(kbF9)}},
      {"F10", CSI "21~", {key(kbF10)}},
      {"F11", CSI "23~", {key(kbF11)}},
      {"F12", CSI "24~", {key(kbF12)}},
      {"Shift+F1", CSI "1;2P", {key(kbShiftF1, S)}},
      {"Shift+F6", CSI "17;2~", {key(kbShiftF6, S)}},
      {"Shift+F12", CSI "24;2~", {key(kbShiftF12, S)}},
      {"Ctrl+F3, no position asked for", CSI "1;5R", {key(kbCtrlF3, C)}},
      {"Ctrl+F5", CSI "15;5~", {key(kbCtrlF5, C)}},
      {"Ctrl+F10", CSI "21;5~", {key(kbCtrlF10, C)}},
      {"Alt+F3", CSI "1;3R", {key(kbAltF3, A)}},
      {"Alt+F12", CSI "24;3~", {key(kbAltF12, A)}},
      {"Up", CSI "A", {key(kbUp)}},
      {"Down", CSI "B", {key(kbDown)}},
      {"Right", CSI "C", {key(kbRight)}},
      {"Left", CSI "D", {key(kbLeft)}},
      {"Up in cursor key mode", SS3 "A", {key(kbUp)}},
      {"Left in cursor key mode", SS3 "D", {key(kbLeft)}},
      {"Home", CSI "H", {key(kbHome)}},
      {"Home in cursor key mode", SS3 "H", {key(kbHome)}},
      {"End", CSI "F", {key(kbEnd)}},
      {"End in cursor key mode", SS3 "F", {key(kbEnd)}},
      {"Insert", CSI "2~", {key(kbIns)}},
      {"Delete", CSI "3~", {key(kbDel)}},
      {"PgUp", CSI "5~", {key(kbPgUp)}},
      {"PgDn", CSI "6~", {key(kbPgDn)}},
      {"keypad 5", CSI "E", {key(0x4C00)}},
      {"Shift+Left keeps Left", CSI "1;2D", {key(kbLeft, S)}},
      {"Shift+Home", CSI "1;2H", {key(kbHome, S)}},
      {"Shift+PgDn", CSI "6;2~", {key(kbPgDn, S)}},
      {"Ctrl+Left", CSI "1;5D", {key(kbCtrlLeft, C)}},
      {"Ctrl+Right", CSI "1;5C", {key(kbCtrlRight, C)}},
      {"Ctrl+Up", CSI "1;5A", {key(kbCtrlUp, C)}},
      {"Ctrl+Down", CSI "1;5B", {key(kbCtrlDown, C)}},
      {"Ctrl+Home", CSI "1;5H", {key(kbCtrlHome, C)}},
      {"Ctrl+Home, VT220 style", CSI "1;5~", {key(kbCtrlHome, C)}},
      {"Ctrl+End", CSI "1;5F", {key(kbCtrlEnd, C)}},
      {"Ctrl+PgUp", CSI "5;5~", {key(kbCtrlPgUp, C)}},
      {"Ctrl+PgDn", CSI "6;5~", {key(kbCtrlPgDn, C)}},
      {"Ctrl+Shift+Left", CSI "1;6D", {key(kbCtrlLeft, S | C)}},
      {"Alt+Down", CSI "1;3B", {key(kbAltDown, A)}},
      {"Ctrl+Ins", CSI "2;5~", {key(kbCtrlIns, C)}},
      {"Shift+Ins", CSI "2;2~", {key(kbShiftIns, S)}},
      {"Ctrl+Del", CSI "3;5~", {key(kbCtrlDel, C)}},
      {"Shift+Del", CSI "3;2~", {key(kbShiftDel, S)}},
      {"Alt+Ins", CSI "2;3~", {key(kbAltIns, A)}},
      {"Shift+Tab", CSI "Z", {key(kbShiftTab, S)}},
      {"Meta is folded away", CSI "1;13D", {key(kbCtrlLeft, C)}},
  });
}

// The middle number is the modifier value and the last the character, already shifted: 27;2;33 is
// '!' with Shift. Its expected code 0x0221 shares the high byte 02 with the 0x0231 of "1", as both
// sit on the same physical key. A combination with no code must vanish rather than type its bare
// character.
TEST(InputDecoder, XtermModifyOtherKeys) {
  // CSI 27;m;code~ at level 1 and 2; with formatOtherKeys the CSI code;m u form.
  expectRows({
      {"Ctrl+Enter", CSI "27;5;13~", {key(kbCtrlEnter, C)}},
      {"Shift+Enter", CSI "27;2;13~", {key(kbEnter, S)}},
      {"Ctrl+Shift+Enter", CSI "27;6;13~", {key(kbCtrlEnter, S | C)}},
      {"Ctrl+Tab", CSI "27;5;9~", {key(kbCtrlTab, C)}},
      {"Ctrl+a", CSI "27;5;97~", {key(kbCtrlA, C)}},
      {"Ctrl+i", CSI "27;5;105~", {key(kbCtrlI, C)}},
      {"Alt+x", CSI "27;3;120~", {key(kbAltX, A)}},
      {"Shift+z is a capital", CSI "27;2;90~", {key(0x2C5A, S)}},
      {"Shift+1 is an exclamation mark", CSI "27;2;33~", {key(0x0221, S)}},
      {"Ctrl+Space", CSI "27;5;32~", {key(kbSpace, C)}},
      {"Ctrl+1 has no code", CSI "27;5;49~", {}},
      {"Ctrl+Enter as CSI u", CSI "13;5u", {key(kbCtrlEnter, C)}},
  });
}

TEST(InputDecoder, KittyKeyboardProtocol) {
  // Lock keys add 64 and 128 to the modifier bits and must be masked off: 69 - 1 = 68 is Caps Lock
  // and Ctrl, 133 - 1 = 132 is Num Lock and Ctrl, 197 - 1 = 196 is both locks and Ctrl. A number
  // after a colon in the modifier field is the event type, where 3 is a release and gives no key.
  // The final byte decides what a number means: 13u is Enter, 13~ is F3.
  expectRows({
      {"Esc", CSI "27u", {key(kbEsc)}},
      {"Ctrl+Enter", CSI "13;5u", {key(kbCtrlEnter, C)}},
      {"Shift+Enter", CSI "13;2u", {key(kbEnter, S)}},
      {"Ctrl+Backspace", CSI "127;5u", {key(kbCtrlBack, C)}},
      {"Ctrl+a", CSI "97;5u", {key(kbCtrlA, C)}},
      {"Ctrl+c", CSI "99;5u", {key(kbCtrlC, C)}},
      {"Ctrl+h is not Backspace", CSI "104;5u", {key(kbCtrlH, C)}},
      {"Ctrl+Shift+a", CSI "97;6u", {key(kbCtrlA, S | C)}},
      {"Shift+a", CSI "97;2u", {key(0x1E41, S)}},
      {"Shift+a with its shifted key", CSI "97:65;2u", {key(0x1E41, S)}},
      {"Alt+x", CSI "120;3u", {key(kbAltX, A)}},
      {"Ctrl+i", CSI "105;5u", {key(kbCtrlI, C)}},
      {"Shift+Tab", CSI "9;2u", {key(kbShiftTab, S)}},
      {"keypad Enter", CSI "57414u", {key(kbEnter)}},
      {"keypad minus", CSI "57412u", {key(kbGrayMinus)}},
      {"keypad Left with Shift", CSI "57417;2u", {key(kbLeft, S)}},
      {"F1", CSI "P", {key(kbF1)}},
      {"F3 of kitty 0.26", CSI "R", {key(kbF3)}},
      {"F3 of later kitty", CSI "13~", {key(kbF3)}},
      {"Shift+F6", CSI "17;2~", {key(kbShiftF6, S)}},
      {"Ctrl+Left with Caps Lock", CSI "1;69D", {key(kbCtrlLeft, C)}},
      {"Ctrl+Left with Num Lock", CSI "1;133D", {key(kbCtrlLeft, C)}},
      {"Ctrl+a with both locks", CSI "97;197u", {key(kbCtrlA, C)}},
      {"a key press event", CSI "97;5:1u", {key(kbCtrlA, C)}},
      {"a key release event", CSI "97;5:3u", {}},
      {"the Shift key itself", CSI "57441;2u", {}},
      {"F13 has no code", CSI "57376u", {}},
  });
}

// Both formats of Ctrl+Enter have to give an identical event, so that code behind the decoder need
// not know which one tmux was set to.
TEST(InputDecoder, TmuxKeys) {
  // tmux rewrites Home and End, and sends its extended keys in either format.
  expectRows({
      {"Home", CSI "1~", {key(kbHome)}},
      {"End", CSI "4~", {key(kbEnd)}},
      {"S-F6", CSI "17;2~", {key(kbShiftF6, S)}},
      {"C-Left", CSI "1;5D", {key(kbCtrlLeft, C)}},
      {"M-x", ESC "x", {key(kbAltX, A)}},
      {"C-Enter, csi-u format", CSI "13;5u", {key(kbCtrlEnter, C)}},
      {"S-Enter, csi-u format", CSI "13;2u", {key(kbEnter, S)}},
      {"C-Enter, xterm format", CSI "27;5;13~", {key(kbCtrlEnter, C)}},
  });
}

TEST(InputDecoder, RxvtKeys) {
  // The final byte carries the modifiers here: ~ for none, $ for Shift, ^ for Ctrl and @ for both.
  // Lower-case arrow letters mean Shift after CSI but Ctrl after SS3, and a doubled ESC means Alt.
  // The rules combine: 29 is already the shifted F6, so 29^ is Ctrl+Shift+F6, with Ctrl+F6's code
  // and both shift bits.
  expectRows({
      {"F1", CSI "11~", {key(kbF1)}},
      {"F2", CSI "12~", {key(kbF2)}},
      {"F3", CSI "13~", {key(kbF3)}},
      {"F4", CSI "14~", {key(kbF4)}},
      {"Home", CSI "7~", {key(kbHome)}},
      {"End", CSI "8~", {key(kbEnd)}},
      {"Shift+Up", CSI "a", {key(kbUp, S)}},
      {"Shift+Right", CSI "c", {key(kbRight, S)}},
      {"Shift+Left", CSI "d", {key(kbLeft, S)}},
      {"Ctrl+Down", SS3 "b", {key(kbCtrlDown, C)}},
      {"Ctrl+Left", SS3 "d", {key(kbCtrlLeft, C)}},
      // Shift adds ten to F1 to F10; CSI 23~ and 24~ stay F11 and F12.
      {"Shift+F3", CSI "25~", {key(kbShiftF3, S)}},
      {"Shift+F6", CSI "29~", {key(kbShiftF6, S)}},
      {"Shift+F10", CSI "34~", {key(kbShiftF10, S)}},
      {"Ctrl+F5", CSI "15^", {key(kbCtrlF5, C)}},
      {"Ctrl+F3", CSI "13^", {key(kbCtrlF3, C)}},
      {"Ctrl+Shift+F6", CSI "29^", {key(kbCtrlF6, S | C)}},
      {"Alt+F3", ESC CSI "13~", {key(kbAltF3, A)}},
      {"Alt+Up", ESC CSI "A", {key(kbAltUp, A)}},
      {"Ctrl+Ins", CSI "2^", {key(kbCtrlIns, C)}},
      {"Shift+Ins", CSI "2$", {key(kbShiftIns, S)}},
      {"Ctrl+Del", CSI "3^", {key(kbCtrlDel, C)}},
      {"Shift+Del", CSI "3$", {key(kbShiftDel, S)}},
      {"Ctrl+Shift+Ins", CSI "2@", {key(kbCtrlIns, S | C)}},
      {"Ctrl+PgUp", CSI "5^", {key(kbCtrlPgUp, C)}},
      {"Ctrl+PgDn", CSI "6^", {key(kbCtrlPgDn, C)}},
      {"Shift+Home", CSI "7$", {key(kbHome, S)}},
      {"Shift+End", CSI "8$", {key(kbEnd, S)}},
      {"Ctrl+Home", CSI "7^", {key(kbCtrlHome, C)}},
      {"Ctrl+End", CSI "8^", {key(kbCtrlEnd, C)}},
  });
}

// The console's second bracket is not a final byte but announces exactly one more letter; the row
// with "x" behind it checks that the letter after that is typed and not swallowed. In Konsole's
// SS3 form the digit is the usual modifier value, so 5R is 5 - 1 = 4, Ctrl. SS3 M carries no
// modifier, so it comes out as plain Enter without the Shift bit.
TEST(InputDecoder, LinuxConsoleAndKonsoleKeys) {
  // clang-format off
  expectRows({
      {"console F1", CSI "[A", {key(kbF1)}},
      {"console F3", CSI "[C", {key(kbF3)}},
      {"console F5", CSI "[E", {key(kbF5)}},
      {"console Home", CSI "1~", {key(kbHome)}},
      {"console End", CSI "4~", {key(kbEnd)}},
      {"console keypad 5", CSI "G", {key(0x4C00)}},
      {"console Shift+F6, kernel key map", CSI "29~", {key(kbShiftF6, S)}},
      {"console F-key then a letter", CSI "[B" "x", {key(kbF2), key(0x2D78)}},
      {"Konsole Shift+F1", SS3 "2P", {key(kbShiftF1, S)}},
      {"Konsole Alt+F3", SS3 "3R", {key(kbAltF3, A)}},
      {"Konsole Ctrl+F3", SS3 "5R", {key(kbCtrlF3, C)}},
      {"Konsole Shift+Enter", SS3 "M", {key(kbEnter)}},
  });
  // clang-format on
}

// Checks where one item ends and the next begins. After two ESCs the following byte decides: "x"
// makes the first ESC a key of its own and the second the start of Alt+x, whereas "[" could begin
// rxvt's Alt form of a sequence.
TEST(InputDecoder, KeysRunTogetherInOneRead) {
  // clang-format off
  expectRows({
      {"typed text", "ab\r", {key(0x1E61), key(0x3062), key(kbEnter)}},
      {"arrows", CSI "A" CSI "1;5D" SS3 "P",
       {key(kbUp), key(kbCtrlLeft, C), key(kbF1)}},
      {"Alt keys", ESC "x" ESC "f" "q", {key(kbAltX, A), key(kbAltF, A), key(0x1071)}},
      {"Esc then Alt+x", ESC ESC "x", {key(kbEsc), key(kbAltX, A)}},
      {"UTF-8 between sequences", CSI "B" "é" CSI "C", {key(kbDown), key(0x0082), key(kbRight)}},
  });
  // clang-format on
}

// --- Esc and what waits for more --------------------------------------------------------

TEST(InputDecoder, WhatWaitsIsResolvedWhenTheDelayRunsOut) {
  // clang-format off
  expectRows({
      {"a lone ESC is Esc", ESC, {key(kbEsc)}},
      {"two ESCs are two Escs", ESC ESC, {key(kbEsc), key(kbEsc)}},
      {"and three are three", ESC ESC ESC, {key(kbEsc), key(kbEsc), key(kbEsc)}},
      {"an rxvt Alt sequence cut short", ESC ESC "[1", {}},
      {"ESC [ alone is Alt+[", ESC "[", {key(0x1A00, A)}},
      {"ESC O alone is Alt+O", ESC "O", {key(kbAltO, A)}},
      {"ESC P alone is Alt+P", ESC "P", {key(kbAltP, A)}},
      {"ESC ] alone is Alt+]", ESC "]", {key(0x1B00, A)}},
      {"a sequence cut short is dropped whole", CSI "1;", {}},
      {"a mouse report cut short", CSI "<0;12", {}},
      {"a legacy mouse report cut short", CSI "M #", {}},
      {"a reply string cut short", ESC "]11;rgb:00", {}},
      {"a key after Esc", "a" ESC, {key(0x1E61), key(kbEsc)}},
      {"a cut-short UTF-8 character", "\xc3", {}},
  }, {.expire = true});
  // clang-format on

  InputDecoder d;
  // Done by hand because the table can look only after expire(). Here the ESC must first be held
  // back, with no event, and then come out as exactly one key that leaves no trace for the byte
  // after it.
  d.feed(ESC);
  EXPECT_TRUE(d.pending());
  InputEvent e;
  // An Esc delivered already at this point would break each Alt key and sequence whose remaining
  // bytes arrive in a later read.
  EXPECT_FALSE(d.next(e));
  d.expire();
  EXPECT_FALSE(d.pending());
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e, key(kbEsc));
  d.feed("x");  // a later byte is a key of its own, not Alt+x
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e, key(0x2D78));
}

TEST(InputDecoder, CompleteItemsLeaveNothingWaiting) {
  InputDecoder d;
  // One decoder serves all of these, so anything left over from one item would show in the next.
  // Its events are never read: queued events do not count as pending, only undecided bytes do.
  for (const char* bytes : {"a", CSI "A", ESC "x", "é", CSI "<0;1;1M", CSI "?1u"}) {
    d.feed(bytes);
    EXPECT_FALSE(d.pending()) << bytes;
  }
  // Each of these is a proper prefix of something longer, such as two bytes of a three-byte
  // character or a legacy mouse report with one of its three bytes. A new decoder is needed for
  // each, since a waiting prefix would merge with the next one.
  for (const char* bytes : {ESC, CSI "1", SS3, "\xe2\x96", CSI "M!", ESC "P"}) {
    InputDecoder fresh;
    fresh.feed(bytes);
    EXPECT_TRUE(fresh.pending()) << bytes;
  }
}

// --- Garbage ------------------------------------------------------------------------------

TEST(InputDecoder, UnknownAndMalformedInputIsDroppedWhole) {
  // The closing A belongs to the overlong sequence and has to be dropped with its digits. If the
  // decoder gave up at some length and went back to plain text, the remaining digits and the A
  // would be typed before the "b".
  std::string longSequence = CSI + std::string(500, '1') + "A";
  // clang-format off
  expectRows({
      {"unknown tilde key", CSI "99~" "a", {key(0x1E61)}},
      {"unknown final", CSI "1;5X" "a", {key(0x1E61)}},
      {"unknown SS3", SS3 "z" "a", {key(0x1E61)}},
      {"focus in and out", CSI "I" CSI "O", {}},
      {"a paste end without a start", PASTE_END, {}},
      {"a marker in the middle", CSI "1?2A", {}},
      {"a sequence cut short by the next", CSI "1;" CSI "A", {key(kbUp)}},
      {"a sequence cut short by Enter", CSI "1;2" "\r", {key(kbEnter)}},
      {"an intermediate then digits", CSI " 1A", {}},
      {"a very long sequence", longSequence + "b", {key(0x3062)}},
      {"a stray UTF-8 continuation", "\x80" "a", {key(0x1E61)}},
      {"an invalid lead byte", "\xff" "a", {key(0x1E61)}},
      {"a lead byte without its continuation", "\xc3(", {key(0x0A28)}},
      {"an overlong form", "\xc0\xaf" "\xe0\x80\xaf", {}},
      {"a surrogate", "\xed\xa0\x80", {}},
  });
  // clang-format on
}

// The discarding state must last over many feeds and still recognise the end. The A finishes the
// run of a million digits, so only "b" is typed; BEL finishes the string of a million x's, so only
// "c" is typed.
TEST(InputDecoder, EndlessGarbageKeepsNothingAndRecovers) {
  InputDecoder d;
  d.feed(CSI);
  for (int i = 0; i < 1000; ++i) d.feed(std::string(1000, '7'));  // a sequence with no end
  d.feed("Ab");
  d.feed(ESC "]");
  for (int i = 0; i < 1000; ++i) d.feed(std::string(1000, 'x'));  // a string with no end
  d.feed("\ac");
  std::vector<InputEvent> events;
  InputEvent e;
  while (d.next(e)) events.push_back(e);
  EXPECT_EQ(events, (std::vector<InputEvent>{key(0x3062), key(0x2E63)}));
  EXPECT_FALSE(d.pending());

  // A flood of ESCs: each is an Esc at once but the last two, which could still be
  // rxvt's Alt with a key.
  d.feed(std::string(1000000, '\x1b'));
  // The comparison yields 0 or 1, so only true Esc keys are counted; an event of another sort
  // would leave the total short.
  size_t escs = 0;
  while (d.next(e)) escs += e == key(kbEsc);
  // 1,000,000 fed less the two still undecided.
  EXPECT_EQ(escs, 999998u);
  EXPECT_TRUE(d.pending());
}

// --- Mouse -------------------------------------------------------------------------------

TEST(InputDecoder, SgrMouseReports) {
  using M = MouseAction;
  // The first number packs several things: the low two bits are the button (0 left, 1 middle, 2
  // right, 3 none), 4, 8 and 16 are Shift, Alt and Ctrl, 32 is motion and 64 the wheel. So 35 is
  // 32 + 3, motion with no button, which also clears a button whose release never came. A final M
  // is a press and m a release. Cells drop by one, 17;8 becoming 16, 7, and 0 is held at 0 instead
  // of going to -1. The decoder remembers held buttons from report to report, which is why rows
  // send several.
  constexpr uint8_t L = mbLeftButton, R = mbRightButton, Mid = mbMiddleButton;
  // clang-format off
  expectRows({
      {"left click", CSI "<0;17;8M" CSI "<0;17;8m",
       {mouse(M::Press, 16, 7, L), mouse(M::Release, 16, 7, 0)}},
      {"middle and right press", CSI "<1;1;1M" CSI "<2;2;1M",
       {mouse(M::Press, 0, 0, Mid), mouse(M::Press, 1, 0, Mid | R)}},
      {"two buttons, the first released", CSI "<0;5;5M" CSI "<2;5;5M" CSI "<0;5;5m",
       {mouse(M::Press, 4, 4, L), mouse(M::Press, 4, 4, L | R), mouse(M::Release, 4, 4, R)}},
      {"drag", CSI "<0;3;3M" CSI "<32;4;3M" CSI "<32;5;4M" CSI "<0;5;4m",
       {mouse(M::Press, 2, 2, L), mouse(M::Move, 3, 2, L), mouse(M::Move, 4, 3, L),
        mouse(M::Release, 4, 3, 0)}},
      {"motion with no button", CSI "<35;20;9M", {mouse(M::Move, 19, 8, 0)}},
      {"motion says a missed release", CSI "<0;1;1M" CSI "<35;2;2M",
       {mouse(M::Press, 0, 0, L), mouse(M::Move, 1, 1, 0)}},
      {"wheel", CSI "<64;5;6M" CSI "<65;5;6M",
       {mouse(M::WheelUp, 4, 5, 0), mouse(M::WheelDown, 4, 5, 0)}},
      {"wheel while a button is held", CSI "<0;1;1M" CSI "<65;1;1M",
       {mouse(M::Press, 0, 0, L), mouse(M::WheelDown, 0, 0, L)}},
      {"Shift, Alt and Ctrl", CSI "<4;1;1M" CSI "<8;1;1m" CSI "<16;1;1M",
       {mouse(M::Press, 0, 0, L, S), mouse(M::Release, 0, 0, 0, A), mouse(M::Press, 0, 0, L, C)}},
      {"far cells", CSI "<0;300;100M", {mouse(M::Press, 299, 99, L)}},
      {"a cell of 0 stays on the screen", CSI "<0;0;0M", {mouse(M::Press, 0, 0, L)}},
      {"sideways wheel and extra buttons", CSI "<66;1;1M" CSI "<128;1;1M", {}},
      {"too few fields", CSI "<0;1M", {}},
  });
  // clang-format on
}

// X10 reports are three raw bytes after CSI M, each 32 above its value, with cells counted from 1.
// In " 1(" the space is button 0, '1' is 49 - 33 = 16 and '(' is 40 - 33 = 7. The bytes must be
// taken as they are, even FF, which gives column 222, or ESC, whose 27 - 33 is below zero and
// becomes 0. '#' is 3, a release that does not name its button, so all are let go. The urxvt form
// offsets only the button, so its 17;8 is decimal as in SGR.
TEST(InputDecoder, LegacyMouseReports) {
  using M = MouseAction;
  constexpr uint8_t L = mbLeftButton;
  // clang-format off
  expectRows({
      {"X10 press and release", CSI "M 1(" CSI "M#1(",
       {mouse(M::Press, 16, 7, L), mouse(M::Release, 16, 7, 0)}},
      {"X10 drag", CSI "M !!" CSI "M@\"!", {mouse(M::Press, 0, 0, L), mouse(M::Move, 1, 0, L)}},
      {"X10 wheel", CSI "M`!!" CSI "Ma!!",
       {mouse(M::WheelUp, 0, 0, 0), mouse(M::WheelDown, 0, 0, 0)}},
      {"X10 raw bytes past column 95", CSI "M \xff!" "a",
       {mouse(M::Press, 222, 0, L), key(0x1E61)}},
      {"X10 bytes that could start a sequence", CSI "M \x1b[" "a",
       {mouse(M::Press, 0, 58, L), key(0x1E61)}},
      {"urxvt decimal form", CSI "32;17;8M" CSI "35;17;8M",
       {mouse(M::Press, 16, 7, L), mouse(M::Release, 16, 7, 0)}},
  });
  // clang-format on
}

// --- Paste -------------------------------------------------------------------------------

TEST(InputDecoder, BracketedPasteIsOneEventOfUtf8Text) {
  // clang-format off
  expectRows({
      {"plain text", PASTE_START "hello" PASTE_END, {InputEvent::paste("hello")}},
      {"line ends become CR", PASTE_START "a\r\nb\nc\rd\r\n\r\n" PASTE_END,
       {InputEvent::paste("a\rb\rc\rd\r\r")}},
      {"UTF-8 as it is", PASTE_START "é€░\tx" PASTE_END, {InputEvent::paste("é€░\tx")}},
      {"bytes that are not UTF-8 are left out", PASTE_START "a\xFF\xC3" "b" PASTE_END, {InputEvent::paste("ab")}},
      {"keys inside are text", PASTE_START "x" CSI "A" "\x03" "y" CSI "20" PASTE_END,
       {InputEvent::paste("x[Ay[20")}},
      {"typing after the paste", PASTE_START "t" PASTE_END "u",
       {InputEvent::paste("t"), key(0x1675)}},
      {"an empty paste", PASTE_START PASTE_END, {}},
  });
  // clang-format on

  // A paste across feeds is one paste; no Esc delay ends it, only the reader's longer
  // wait for a pause does.
  InputDecoder d;
  // pending() must be false inside a paste, or a reader that calls expire() after the short Esc
  // delay would cut a slow paste apart. pasting() is the separate sign that the longer wait
  // applies.
  d.feed(PASTE_START "slow");
  EXPECT_FALSE(d.pending());
  EXPECT_TRUE(d.pasting());
  d.feed(" paste" PASTE_END);
  InputEvent e;
  // The two feeds must be joined in one event; the check after it makes sure neither half was also
  // delivered alone.
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e, InputEvent::paste("slow paste"));
  EXPECT_FALSE(d.next(e));
  EXPECT_FALSE(d.pasting());
}

TEST(InputDecoder, APasteWhoseEndNeverComesEndsAtAPauseOrAtItsCap) {
  // The input pauses: what came is the paste (not the start of an end mark held back),
  // and keys are keys again.
  for (std::string_view held : {"", ESC, CSI "20"}) {
    InputDecoder d;
    d.feed(PASTE_START "ab");
    // Each value is a prefix of the end mark (the empty one trivially), so the decoder cannot yet
    // tell whether it is text.
    d.feed(held);
    InputEvent e;
    EXPECT_FALSE(d.next(e));
    // Closes the paste even when no byte is held back, the case where held is empty.
    d.expire();
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e, InputEvent::paste("ab"));
    EXPECT_FALSE(d.next(e)) << "held " << held.size();
    // Shows that paste mode is really over: still inside it, these bytes would be text and no Up
    // key would come.
    d.feed(CSI "A");
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e, key(kbUp));
    EXPECT_FALSE(d.pending());
    EXPECT_FALSE(d.pasting());
  }

  // Past the cap, on a whole character, the rest is typed.
  std::string text = std::string(InputDecoder::maxPaste - 1, 'a') + "é" + "b";
  // The text is maxPaste - 1 one-byte letters, so the two-byte "é" would end one byte past the
  // cap. It must move to the typed side whole, not split. The start mark is six bytes long, so the
  // cut at 7 falls just after the first letter.
  Decoded got = decode(PASTE_START + text, {7, 100000, InputDecoder::maxPaste - 20});
  std::string pasted;
  std::vector<InputEvent> typed;
  for (const InputEvent& e : got.events) {
    // The paste may arrive as several events, so their texts are joined before comparing; whatever
    // else came is kept in order as typed keys.
    if (e.kind == InputEvent::Kind::Paste)
      pasted += e.text;
    else
      typed.push_back(e);
  }
  EXPECT_EQ(pasted, std::string(InputDecoder::maxPaste - 1, 'a'));
  // Two keys and no more: 0x82 is "é" in code page 437, so both its bytes came through together as
  // one character.
  EXPECT_EQ(typed, (std::vector<InputEvent>{key(charKeyCode(0x82)), key(charKeyCode('b'))}));
  EXPECT_FALSE(got.pending);
}

// The repeated block is 65533 + 2 + 2 = 65537 bytes, one more than 65536. Multiples of 65536
// therefore fall one byte earlier in each block: first between CR and LF, then between "é" and CR,
// then inside "é" itself. Changing the run length loses this drift.
TEST(InputDecoder, AHugePasteComesInPiecesWithNothingLostOrCut) {
  // Long enough for several pieces, with a two-byte character and a CR LF at the
  // boundaries where a piece would end.
  std::string text;
  while (text.size() < 200000) text += std::string(65533, 'a') + "é\r\n";
  // And a piece of three-byte characters with no ASCII byte in it.
  while (text.size() < 400000) text += "░";
  // The text as it was, each CR LF made CR.
  std::string want;
  for (size_t i = 0; i < text.size(); ++i) {
    want += text[i];
    // Skips the LF after a CR has been copied. Reading text[i + 1] is valid even at the last
    // character, where std::string yields a NUL.
    if (text[i] == '\r' && text[i + 1] == '\n') ++i;
  }
  std::string bytes = PASTE_START + text + PASTE_END;
  std::vector<size_t> everyByte;
  for (size_t i = 1; i < bytes.size(); ++i) everyByte.push_back(i);
  // Byte by byte, a CR is always the last byte of its feed, so the decoder has to remember it to
  // drop an LF that comes with the next one.
  for (const auto& cuts : {std::vector<size_t>{}, everyByte}) {
    Decoded got = decode(bytes, cuts);
    std::string pasted;
    for (const auto& e : got.events) {
      // A single key here would mean that part of the paste was taken for typing.
      ASSERT_EQ(e.kind, InputEvent::Kind::Paste);
      pasted += e.text;
    }
    // With only one event no boundary between pieces would have been crossed, and the comparison
    // below would prove little.
    EXPECT_GT(got.events.size(), 1u);
    EXPECT_EQ(pasted, want);
  }
}

// --- Replies -----------------------------------------------------------------------------

TEST(InputDecoder, TerminalRepliesNeverBecomeKeys) {
  // clang-format off
  expectRows({
      {"kitty flags", CSI "?1u", {}, {{Kind::KittyKeyboardFlags, 1, 0}}},
      {"kitty flags of 0", CSI "?0u", {}, {{Kind::KittyKeyboardFlags, 0, 0}}},
      {"primary device attributes", CSI "?62;22c", {}, {{Kind::DeviceAttributes, 62, 0}}},
      {"mode report", CSI "?2026;2$y", {}, {{Kind::ModeReport, 2026, 2}}},
      {"ANSI mode report", CSI "12;1$y", {}, {{Kind::ModeReport, 12, 1}}},
      {"position report, not for row 1", CSI "12;40R", {}, {{Kind::CursorPosition, 12, 40}}},
      {"extended position report", CSI "?1;5R", {}, {{Kind::CursorPosition, 1, 5}}},
      {"secondary device attributes", CSI ">0;276;0c", {}, {{Kind::Other, 0, 276}}},
      {"text area size", CSI "8;24;80t", {}, {{Kind::Other, 8, 24}}},
      {"unknown private reply", CSI "?1;2x", {}, {{Kind::Other, 1, 2}}},
      {"OSC ended by BEL", ESC "]11;rgb:0000/0000/0000\x07", {}, {{Kind::Other, 0, 0}}},
      {"OSC ended by ST", ESC "]11;rgb:ffff/ffff/ffff" ESC "\\", {}, {{Kind::Other, 0, 0}}},
      {"DCS", ESC "P>|XTerm(379)" ESC "\\", {}, {{Kind::Other, 0, 0}}},
      {"APC", ESC "_Gi=1;OK" ESC "\\", {}, {{Kind::Other, 0, 0}}},
      {"keys around a reply", "a" CSI "?1u" "b",
       {key(0x1E61), key(0x3062)}, {{Kind::KittyKeyboardFlags, 1, 0}}},
      {"Esc just before a reply", ESC CSI "?0u", {key(kbEsc)}, {{Kind::KittyKeyboardFlags, 0, 0}}},
      {"a string cut short by a key sequence", ESC "]11;" CSI "A", {key(kbUp)}},
  });
  // clang-format on
}

// Each request is good for one report. With one outstanding, the first CSI 1;5R is the answer and
// the second is Ctrl+F3 again. A report for another row is recognisable without a request, yet
// still uses one up: after 3;7R the following 1;2R is Shift+F3, since 2 - 1 = 1 is Shift. Both
// readings depend on the count alone, so code that asks for a position must register it before the
// answer can arrive.
TEST(InputDecoder, APositionReportIsOnlyTakenWhenAskedFor) {
  // clang-format off
  expectRows({
      {"asked once, two reports", CSI "1;5R" CSI "1;5R",
       {key(kbCtrlF3, C)}, {{Kind::CursorPosition, 1, 5}}},
      {"asked for: Ctrl+F3's bytes are the answer", CSI "1;5R", {}, {{Kind::CursorPosition, 1, 5}}},
      {"another row's report uses up the request", CSI "3;7R" CSI "1;2R",
       {key(kbShiftF3, S)}, {{Kind::CursorPosition, 3, 7}}},
  }, {.cursorRequests = 1});
  // clang-format on
}

TEST(InputDecoder, UnreadRepliesAreBounded) {
  InputDecoder d;
  // Nothing is read between these feeds, so the replies pile up as they would with a caller that
  // ignores them.
  for (int i = 0; i < 1000; ++i) d.feed(CSI "?1u");
  // A reply of a different kind goes in last, so it can be told apart from the flood.
  d.feed(CSI "?62c");
  int count = 0;
  TerminalReply r, last;
  while (d.nextReply(r)) {
    last = r;
    ++count;
  }
  // 1001 replies went in, so some must have been discarded. The exact limit is left open here and
  // may change without touching this test.
  EXPECT_LT(count, 1000);
  // Replies come out oldest first, so the last one read being the last one fed shows that a full
  // queue gives up old entries rather than refusing new ones.
  EXPECT_EQ(last, (TerminalReply{Kind::DeviceAttributes, 62, 0})) << "the newest are kept";
}

}  // namespace
}  // namespace platform
