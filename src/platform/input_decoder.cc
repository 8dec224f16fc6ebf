#include "platform/input_decoder.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/keycodes.h"

namespace platform {
namespace inputdetail {

// Modifier bits as terminals number them: their modifier parameter less one.
constexpr uint8_t kShift = 1, kAlt = 2, kCtrl = 4;

// clang-format off
enum class Key : uint8_t {
  Char, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Center,
  PadMinus, PadPlus, PadStar, Tab, Enter, Backspace, Esc,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

struct Item {
  enum class Kind : uint8_t {
    Drop,        // nothing: an unknown sequence, a focus report, a bad byte
    Key,         // key, ch, mods
    Mouse,       // cb, mx, my, release, sgr
    Reply,       // reply
    CursorOrF3,  // CSI 1;m R: a position report if one was asked for, else a modified F3
    PasteStart,
    StringStart,  // introducer: an OSC, DCS or APC string follows
    SkipRest,     // a sequence too long to be real: drop it up to its final byte
  };
  Kind kind = Kind::Drop;
  Key key = Key::Char;
  char32_t ch = 0;
  uint8_t mods = 0;
  bool sequence = false;       // a key from CSI or SS3, to which a leading ESC adds Alt
  bool truncated = false;      // an unfinished sequence dropped by expiry
  int cb = 0, mx = 0, my = 0;  // mouse: button byte as reported, 1-based cell
  bool release = false;
  bool sgr = false;
  TerminalReply reply;
  char introducer = 0;
};

}  // namespace inputdetail

namespace {

using inputdetail::Item;
using inputdetail::kAlt;
using inputdetail::kCtrl;
using inputdetail::Key;
using inputdetail::kShift;

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kMaxSequence = 128;  // bytes after the introducer before a sequence is garbage
constexpr int kNumberCap = 99999999;  // numbers saturate here instead of overflowing
constexpr int kMaxParams = 8;
constexpr int kMaxSubs = 4;
constexpr size_t kPasteChunk = 1 << 16;  // pasted bytes handed out at the most in one event
constexpr size_t kMaxReplies = 64;
constexpr std::string_view kPasteEnd = "\x1b[201~";

Key fKey(int n) { return static_cast<Key>(static_cast<int>(Key::F1) + n - 1); }

uint8_t byteAt(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

Item drop(bool truncated = false) {
  Item item;
  item.truncated = truncated;
  return item;
}

Item keyItem(Key key, uint8_t mods = 0, bool sequence = false) {
  Item item;
  item.kind = Item::Kind::Key;
  item.key = key;
  item.mods = mods;
  item.sequence = sequence;
  return item;
}

Item charItem(char32_t ch, uint8_t mods = 0, bool sequence = false) {
  Item item = keyItem(Key::Char, mods, sequence);
  item.ch = ch;
  return item;
}

Item replyItem(TerminalReply::Kind kind, int value, int value2) {
  Item item;
  item.kind = Item::Kind::Reply;
  item.reply = {kind, value, value2};
  return item;
}

Item kindItem(Item::Kind kind) {
  Item item;
  item.kind = kind;
  return item;
}

uint8_t modsOf(int param) { return param < 1 ? 0 : static_cast<uint8_t>((param - 1) & 7); }

// --- Key codes ---------------------------------------------------------------------------

struct CodeRow {
  uint16_t normal, shift, ctrl, alt;
};

// Cursor, editing and keypad keys, in the order of Key from Up; Shift keeps the plain
// code (the shift state tells it) except on Ins and Del, which have the framework's codes.
constexpr CodeRow kEditingKeys[] = {
    {kbUp, kbUp, kbCtrlUp, kbAltUp},
    {kbDown, kbDown, kbCtrlDown, kbAltDown},
    {kbLeft, kbLeft, kbCtrlLeft, kbAltLeft},
    {kbRight, kbRight, kbCtrlRight, kbAltRight},
    {kbHome, kbHome, kbCtrlHome, kbAltHome},
    {kbEnd, kbEnd, kbCtrlEnd, kbAltEnd},
    {kbPgUp, kbPgUp, kbCtrlPgUp, kbAltPgUp},
    {kbPgDn, kbPgDn, kbCtrlPgDn, kbAltPgDn},
    {kbIns, kbShiftIns, kbCtrlIns, kbAltIns},
    {kbDel, kbShiftDel, kbCtrlDel, kbAltDel},
    {0x4C00, 0x4C00, 0x8F00, 0},  // keypad 5
    {kbGrayMinus, kbGrayMinus, 0x8E00, 0x4A00},
    {kbGrayPlus, kbGrayPlus, 0x9000, 0x4E00},
    {0x372A, 0x372A, 0x9600, 0x3700},  // keypad *
    {kbTab, kbShiftTab, kbCtrlTab, 0xA500},
    {kbEnter, kbEnter, kbCtrlEnter, kbAltEnter},
    {kbBack, kbBack, kbCtrlBack, kbAltBack},
    {kbEsc, kbEsc, kbEsc, 0x0100},
    {kbF1, kbShiftF1, kbCtrlF1, kbAltF1},
    {kbF2, kbShiftF2, kbCtrlF2, kbAltF2},
    {kbF3, kbShiftF3, kbCtrlF3, kbAltF3},
    {kbF4, kbShiftF4, kbCtrlF4, kbAltF4},
    {kbF5, kbShiftF5, kbCtrlF5, kbAltF5},
    {kbF6, kbShiftF6, kbCtrlF6, kbAltF6},
    {kbF7, kbShiftF7, kbCtrlF7, kbAltF7},
    {kbF8, kbShiftF8, kbCtrlF8, kbAltF8},
    {kbF9, kbShiftF9, kbCtrlF9, kbAltF9},
    {kbF10, kbShiftF10, kbCtrlF10, kbAltF10},
    {kbF11, kbShiftF11, kbCtrlF11, kbAltF11},
    {kbF12, kbShiftF12, kbCtrlF12, kbAltF12},
};

uint16_t altCharCode(char32_t ch) {
  if (ch == ' ') return kbAltSpace;
  if (ch < 0x21 || ch > 0x7E) return 0;
  if (uint16_t code = altKeyCode(static_cast<uint8_t>(ch))) return code;
  auto scan = static_cast<uint16_t>(charKeyCode(static_cast<uint8_t>(ch)) >> 8);
  // The keys of the top row after the digits (and their shifted signs) have Alt codes
  // of their own, from 78h on, as the digits do.
  if (scan >= 0x02 && scan <= 0x0D) return static_cast<uint16_t>((0x76 + scan) << 8);
  return static_cast<uint16_t>(scan << 8);
}

uint16_t ctrlCharCode(char32_t ch) {
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
    return static_cast<uint16_t>((charKeyCode(static_cast<uint8_t>(ch)) & 0xFF00) | (ch & 0x1F));
  // clang-format off
  switch (ch) {
    case ' ': return kbSpace;
    case '@': case '2': return 0x0300;
    case '[': return 0x1A1B;
    case '\\': return 0x2B1C;
    case ']': return 0x1B1D;
    case '^': case '6': return 0x071E;
    case '_': case '-': return 0x0C1F;
    default: return 0;
  }
  // clang-format on
}

// The key code of a decoded key, 0 when the PC keyboard has none for it.
uint16_t keyCodeOf(const Item& item) {
  bool shift = item.mods & kShift, alt = item.mods & kAlt, ctrl = item.mods & kCtrl;
  if (item.key == Key::Char) {
    if (alt) return altCharCode(item.ch);
    if (ctrl) return ctrlCharCode(item.ch);
    return typedKeyCode(item.ch);
  }
  const CodeRow& row = kEditingKeys[static_cast<int>(item.key) - static_cast<int>(Key::Up)];
  return alt ? row.alt : ctrl ? row.ctrl : shift ? row.shift : row.normal;
}

uint8_t shiftStateOf(uint8_t mods) {
  return static_cast<uint8_t>((mods & kShift ? kbLeftShift : 0) | (mods & kAlt ? kbAltShift : 0) |
                              (mods & kCtrl ? kbCtrlShift : 0));
}

// --- Sequences ---------------------------------------------------------------------------

// A control sequence's parameters: up to kMaxParams numbers, each with sub-parameters
// after ':'. Empty ones read as the fallback.
struct Csi {
  char marker = 0;  // '<', '=', '>' or '?' before the parameters
  char intermediate = 0;
  int intermediates = 0;
  char final = 0;
  int count = 0;
  bool bad = false;
  int values[kMaxParams][kMaxSubs];

  Csi() {
    for (auto& param : values) std::fill(std::begin(param), std::end(param), -1);
  }
  int sub(int i, int j, int fallback) const {
    if (i >= std::min(count, kMaxParams) || values[i][j] < 0) return fallback;
    return values[i][j];
  }
  int param(int i, int fallback) const { return sub(i, 0, fallback); }
};

Item tildeKey(int n, uint8_t mods) {
  // clang-format off
  switch (n) {
    case 1: case 7: return keyItem(Key::Home, mods, true);
    case 2: return keyItem(Key::Ins, mods, true);
    case 3: return keyItem(Key::Del, mods, true);
    case 4: case 8: return keyItem(Key::End, mods, true);
    case 5: return keyItem(Key::PgUp, mods, true);
    case 6: return keyItem(Key::PgDn, mods, true);
    case 11: case 12: case 13: case 14: case 15: return keyItem(fKey(n - 10), mods, true);
    case 17: case 18: case 19: case 20: case 21: return keyItem(fKey(n - 11), mods, true);
    case 23: case 24: return keyItem(fKey(n - 12), mods, true);
    // F13 to F20: rxvt and the Linux console send them for Shift+F3 to Shift+F10.
    case 25: case 26: return keyItem(fKey(n - 22), mods | kShift, true);
    case 28: case 29: return keyItem(fKey(n - 23), mods | kShift, true);
    case 31: case 32: case 33: case 34: return keyItem(fKey(n - 24), mods | kShift, true);
    default: return drop();
  }
  // clang-format on
}

// A key reported by its Unicode code point (kitty's CSI u, xterm's modifyOtherKeys).
// shifted is the key's shifted character where the terminal gives it.
Item codePointKey(int code, int shifted, uint8_t mods, bool unshiftedLetters) {
  // clang-format off
  switch (code) {
    case 27: return keyItem(Key::Esc, mods, true);
    case 13: case 57414: return keyItem(Key::Enter, mods, true);
    case 9: return keyItem(Key::Tab, mods, true);
    case 8: case 127: return keyItem(Key::Backspace, mods, true);
    case 57409: return charItem('.', mods, true);
    case 57410: return charItem('/', mods, true);
    case 57411: return keyItem(Key::PadStar, mods, true);
    case 57412: return keyItem(Key::PadMinus, mods, true);
    case 57413: return keyItem(Key::PadPlus, mods, true);
    case 57415: return charItem('=', mods, true);
    case 57416: return charItem(',', mods, true);
    case 57417: return keyItem(Key::Left, mods, true);
    case 57418: return keyItem(Key::Right, mods, true);
    case 57419: return keyItem(Key::Up, mods, true);
    case 57420: return keyItem(Key::Down, mods, true);
    case 57421: return keyItem(Key::PgUp, mods, true);
    case 57422: return keyItem(Key::PgDn, mods, true);
    case 57423: return keyItem(Key::Home, mods, true);
    case 57424: return keyItem(Key::End, mods, true);
    case 57425: return keyItem(Key::Ins, mods, true);
    case 57426: return keyItem(Key::Del, mods, true);
    case 57427: return keyItem(Key::Center, mods, true);
    default: break;
  }
  // clang-format on
  if (code >= 57399 && code <= 57408) return charItem(U'0' + (code - 57399), mods, true);
  // Other control codes, surrogates, and kitty's remaining functional keys (lock and
  // modifier keys, media keys, F13 and up), which live in the private use area.
  if (code < 0x20 || code == 0x7F || (code >= 0xD800 && code <= 0xDFFF) ||
      (code >= 0xE000 && code <= 0xF8FF) || code > 0x10FFFF)
    return drop();
  char32_t ch = static_cast<char32_t>(code);
  if (mods & kShift) {
    if (shifted > 0 && shifted <= 0x10FFFF)
      ch = static_cast<char32_t>(shifted);
    else if (unshiftedLetters && ch >= 'a' && ch <= 'z')
      ch -= 0x20;
  }
  return charItem(ch, mods, true);
}

Item privateReply(const Csi& c) {
  int p0 = c.param(0, 0), p1 = c.param(1, 0);
  if (c.marker == '?' && c.intermediates == 0) {
    if (c.final == 'u') return replyItem(TerminalReply::Kind::KittyKeyboardFlags, p0, 0);
    if (c.final == 'c') return replyItem(TerminalReply::Kind::DeviceAttributes, p0, 0);
    if (c.final == 'R') return replyItem(TerminalReply::Kind::CursorPosition, p0, p1);
  }
  if (c.marker == '?' && c.intermediate == '$' && c.final == 'y')
    return replyItem(TerminalReply::Kind::ModeReport, p0, p1);
  return replyItem(TerminalReply::Kind::Other, p0, p1);
}

Item interpret(const Csi& c) {
  if (c.bad) return drop();
  if (c.marker == '<') {
    if (c.intermediates != 0 || (c.final != 'M' && c.final != 'm') || c.count < 3) return drop();
    Item item = kindItem(Item::Kind::Mouse);
    item.cb = c.param(0, 0);
    item.mx = c.param(1, 1);
    item.my = c.param(2, 1);
    item.sgr = true;
    item.release = c.final == 'm';
    return item;
  }
  if (c.marker != 0) return privateReply(c);
  if (c.intermediates != 0) {
    if (c.intermediates == 1 && c.intermediate == '$' && c.final == 'y')
      return replyItem(TerminalReply::Kind::ModeReport, c.param(0, 0), c.param(1, 0));
    return drop();
  }
  // kitty reports key releases when asked to; they are not keys pressed.
  if (c.sub(1, 1, 1) == 3) return drop();
  uint8_t mods = modsOf(c.param(1, 1));
  // A letter-final key with one parameter may carry its modifier there (CSI 5D).
  uint8_t letterMods = c.count <= 1 ? modsOf(c.param(0, 1)) : mods;
  switch (c.final) {
    case 'A': return keyItem(Key::Up, letterMods, true);
    case 'B': return keyItem(Key::Down, letterMods, true);
    case 'C': return keyItem(Key::Right, letterMods, true);
    case 'D': return keyItem(Key::Left, letterMods, true);
    case 'H': return keyItem(Key::Home, letterMods, true);
    case 'F': return keyItem(Key::End, letterMods, true);
    case 'E':
    case 'G': return keyItem(Key::Center, letterMods, true);
    case 'P': return keyItem(Key::F1, letterMods, true);
    case 'Q': return keyItem(Key::F2, letterMods, true);
    case 'S': return keyItem(Key::F4, letterMods, true);
    case 'R':
      if (c.count >= 2) {
        // A position report for row 1 looks like a modified F3; any other row cannot.
        Item item = replyItem(TerminalReply::Kind::CursorPosition, c.param(0, 1), c.param(1, 1));
        if (item.reply.value == 1) {
          item.kind = Item::Kind::CursorOrF3;
          item.mods = mods;
        }
        return item;
      }
      return keyItem(Key::F3, letterMods, true);
    case 'Z': return keyItem(Key::Tab, static_cast<uint8_t>(letterMods | kShift), true);
    // rxvt's Shift+arrows.
    case 'a': return c.count == 0 ? keyItem(Key::Up, kShift, true) : drop();
    case 'b': return c.count == 0 ? keyItem(Key::Down, kShift, true) : drop();
    case 'c': return c.count == 0 ? keyItem(Key::Right, kShift, true) : drop();
    case 'd': return c.count == 0 ? keyItem(Key::Left, kShift, true) : drop();
    case '~': {
      int n = c.param(0, 0);
      if (n == 27 && c.count >= 3) return codePointKey(c.param(2, -1), -1, mods, false);
      if (n == 200) return kindItem(Item::Kind::PasteStart);
      return tildeKey(n, mods);
    }
    // rxvt marks Shift with '$', Ctrl with '^' and both with '@' in place of '~'.
    case '$': return tildeKey(c.param(0, 0), kShift);
    case '^': return tildeKey(c.param(0, 0), kCtrl);
    case '@': return tildeKey(c.param(0, 0), kCtrl | kShift);
    case 'u': return codePointKey(c.sub(0, 0, -1), c.sub(0, 1, -1), mods, true);
    case 'M':
      // urxvt's decimal mouse form: the button byte still carries its offset of 32.
      if (c.count >= 3) {
        Item item = kindItem(Item::Kind::Mouse);
        item.cb = c.param(0, 32) - 32;
        item.mx = c.param(1, 1);
        item.my = c.param(2, 1);
        return item;
      }
      return drop();
    case 't': return replyItem(TerminalReply::Kind::Other, c.param(0, 0), c.param(1, 0));
    default: return drop();  // focus reports (CSI I, CSI O) and sequences we do not know
  }
}

// Each parse function reads one item at the start of s and answers the bytes it took,
// or 0 when the item is not complete yet. With final set, no more bytes will come in
// time: it never answers 0 and resolves what it has.

// s ends inside a sequence: wait for more bytes, or drop what came when none will.
size_t cutShort(std::string_view s, bool final, Item& out) {
  if (!final) return 0;
  out = drop(true);
  return s.size();
}

// The Linux console's F1 to F5: CSI [ A to CSI [ E.
size_t parseConsoleFKey(std::string_view s, bool final, Item& out) {
  if (s.size() < 4) return cutShort(s, final, out);
  uint8_t c = byteAt(s, 3);
  if (c >= 'A' && c <= 'E') {
    out = keyItem(fKey(c - 'A' + 1), 0, true);
    return 4;
  }
  out = drop();
  return c >= 0x40 && c <= 0x7E ? 4 : 3;
}

// The legacy mouse report: CSI M and three raw bytes, each offset by 32.
size_t parseLegacyMouse(std::string_view s, bool final, Item& out) {
  if (s.size() < 6) return cutShort(s, final, out);
  out = kindItem(Item::Kind::Mouse);
  out.cb = std::max(0, byteAt(s, 3) - 32);
  out.mx = byteAt(s, 4) - 32;
  out.my = byteAt(s, 5) - 32;
  return 6;
}

// A parameter byte (0x30 to 0x3F) c of csi; sub is the index of the sub-parameter
// being read.
void addParameterByte(Csi& csi, int& sub, uint8_t c) {
  if (csi.count == 0) csi.count = 1;
  if (csi.intermediates != 0) {  // NOLINT(bugprone-branch-clone): two malformations, both bad
    csi.bad = true;              // parameters after an intermediate byte
  } else if (c <= '9') {
    if (csi.count <= kMaxParams && sub < kMaxSubs) {
      int& v = csi.values[csi.count - 1][sub];
      v = std::min(kNumberCap, std::max(v, 0) * 10 + (c - '0'));
    }
  } else if (c == ';') {
    ++csi.count;
    sub = 0;
  } else if (c == ':') {
    ++sub;
  } else {
    csi.bad = true;  // a marker byte in the middle
  }
}

size_t parseCsi(std::string_view s, bool final, Item& out) {
  if (s.size() < 3) {
    if (!final) return 0;
    out = charItem('[', kAlt);
    return 2;
  }
  if (s[2] == '[') return parseConsoleFKey(s, final, out);
  if (s[2] == 'M') return parseLegacyMouse(s, final, out);
  Csi csi;
  size_t i = 2;
  if (s[i] >= 0x3C && s[i] <= 0x3F) csi.marker = s[i++];
  int sub = 0;
  for (;;) {
    if (i - 2 >= kMaxSequence) {
      out = kindItem(Item::Kind::SkipRest);
      return i;
    }
    if (i >= s.size()) return cutShort(s, final, out);
    uint8_t c = byteAt(s, i);
    if (c >= 0x30 && c <= 0x3F) {
      addParameterByte(csi, sub, c);
      ++i;
      continue;
    }
    if (c >= 0x20 && c <= 0x2F) {
      // rxvt ends its Shift+key sequences with '$' (CSI 3$ is Shift+Del), where mode
      // reports use '$' as an intermediate after two parameters (CSI 12;2$y).
      if (c == '$' && csi.marker == 0 && csi.count == 1 && sub == 0 && csi.intermediates == 0 &&
          csi.values[0][0] >= 0) {
        csi.final = '$';
        out = interpret(csi);
        return i + 1;
      }
      csi.intermediate = static_cast<char>(c);
      ++csi.intermediates;
      ++i;
      continue;
    }
    if (c >= 0x40 && c <= 0x7E) {
      csi.final = static_cast<char>(c);
      out = interpret(csi);
      return i + 1;
    }
    // A control or non-ASCII byte cuts the sequence short: drop what came before it,
    // and let the byte start the next item.
    out = drop();
    return i;
  }
}

size_t parseSs3(std::string_view s, bool final, Item& out) {
  if (s.size() < 3) {
    if (!final) return 0;
    out = charItem('O', kAlt);
    return 2;
  }
  size_t i = 2;
  int m = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (i - 2 >= kMaxSequence) {
      out = kindItem(Item::Kind::SkipRest);
      return i;
    }
    m = std::min(kNumberCap, m * 10 + (s[i] - '0'));
    ++i;
  }
  if (i >= s.size()) return cutShort(s, final, out);
  uint8_t c = byteAt(s, i);
  if (c < 0x40 || c > 0x7E) {
    out = drop();
    return i;
  }
  // Konsole puts the modifier between SS3 and the letter (SS3 2 P is Shift+F1).
  uint8_t mods = modsOf(m == 0 ? 1 : m);
  // clang-format off
  switch (c) {
    case 'A': out = keyItem(Key::Up, mods, true); break;
    case 'B': out = keyItem(Key::Down, mods, true); break;
    case 'C': out = keyItem(Key::Right, mods, true); break;
    case 'D': out = keyItem(Key::Left, mods, true); break;
    case 'H': out = keyItem(Key::Home, mods, true); break;
    case 'F': out = keyItem(Key::End, mods, true); break;
    case 'E': out = keyItem(Key::Center, mods, true); break;
    case 'M': out = keyItem(Key::Enter, mods, true); break;
    case 'P': case 'Q': case 'R': case 'S':
      out = keyItem(fKey(c - 'P' + 1), mods, true);
      break;
    // rxvt's Ctrl+arrows.
    case 'a': out = keyItem(Key::Up, kCtrl, true); break;
    case 'b': out = keyItem(Key::Down, kCtrl, true); break;
    case 'c': out = keyItem(Key::Right, kCtrl, true); break;
    case 'd': out = keyItem(Key::Left, kCtrl, true); break;
    default: out = drop(); break;
  }
  // clang-format on
  return i + 1;
}

size_t parseUtf8(std::string_view s, bool final, Item& out) {
  uint8_t b = byteAt(s, 0);
  size_t len;
  char32_t code;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    code = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    code = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    code = b & 0x07;
  } else {
    out = drop();
    return 1;
  }
  for (size_t k = 1; k < len; ++k) {
    if (k >= s.size()) {
      if (!final) return 0;
      out = drop(true);
      return k;
    }
    uint8_t c = byteAt(s, k);
    if ((c & 0xC0) != 0x80) {
      out = drop();
      return 1;
    }
    code = code << 6 | (c & 0x3F);
  }
  bool overlong = (len == 3 && code < 0x800) || (len == 4 && code < 0x10000);
  if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    out = drop();
    return len;
  }
  out = charItem(code);
  return len;
}

Item controlKey(uint8_t b) {
  switch (b) {
    case 0x00: return charItem(' ', kCtrl);
    case 0x08: return charItem('h', kCtrl);  // also Ctrl+Backspace: the terminal sends both alike
    case 0x09: return keyItem(Key::Tab);
    case 0x0D: return keyItem(Key::Enter);
    case 0x1C: return charItem('\\', kCtrl);
    case 0x1D: return charItem(']', kCtrl);
    case 0x1E: return charItem('^', kCtrl);
    case 0x1F: return charItem('_', kCtrl);
    case 0x7F: return keyItem(Key::Backspace);
    default: return charItem(U'a' + (b - 1), kCtrl);
  }
}

size_t parseItem(std::string_view s, bool final, Item& out);

size_t parseEscape(std::string_view s, bool final, Item& out) {
  if (s.size() < 2) {
    if (!final) return 0;
    out = keyItem(Key::Esc);
    return 1;
  }
  uint8_t c = byteAt(s, 1);
  if (c == '[') return parseCsi(s, final, out);
  if (c == 'O') return parseSs3(s, final, out);
  if (c == 'P' || c == ']' || c == '_') {
    out = kindItem(Item::Kind::StringStart);
    out.introducer = static_cast<char>(c);
    return 2;
  }
  if (c == kEsc) {
    // rxvt sends Alt with a special key as ESC before the key's sequence (ESC ESC [ A).
    // Anything else after the first ESC makes it an Esc key of its own.
    if (s.size() < 3) {
      if (!final) return 0;
      out = keyItem(Key::Esc);
      return 1;
    }
    if (s[2] != '[' && s[2] != 'O') {
      out = keyItem(Key::Esc);
      return 1;
    }
    Item inner;
    size_t n = s[2] == '[' ? parseCsi(s.substr(1), final, inner) : parseSs3(s.substr(1), final, inner);
    if (n == 0) return 0;
    if (inner.kind == Item::Kind::Key && inner.sequence) {
      out = inner;
      out.mods |= kAlt;
      out.sequence = false;
      return 1 + n;
    }
    if (inner.truncated) {
      out = inner;
      return 1 + n;
    }
    out = keyItem(Key::Esc);
    return 1;
  }
  Item inner;
  size_t n = parseItem(s.substr(1), final, inner);
  if (n == 0) return 0;
  out = inner;
  if (inner.kind == Item::Kind::Key) out.mods |= kAlt;
  return 1 + n;
}

size_t parseItem(std::string_view s, bool final, Item& out) {
  uint8_t b = byteAt(s, 0);
  if (b == kEsc) return parseEscape(s, final, out);
  if (b < 0x20 || b == 0x7F) {
    out = controlKey(b);
    return 1;
  }
  if (b < 0x80) {
    out = charItem(b);
    return 1;
  }
  return parseUtf8(s, final, out);
}

// The length of the longest start of s that ends on a whole UTF-8 character: a
// character cut short at the end is left out.
size_t wholeCharacters(std::string_view s) {
  const size_t n = s.size();
  for (size_t back = 1; back <= 4 && back <= n; ++back) {
    uint8_t c = byteAt(s, n - back);
    if ((c & 0xC0) == 0x80) continue;
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? n - back : n;
  }
  return n;
}

// Pasted text in UTF-8 with every line end as CR. Control characters but tabs are left
// out (they are keys, not text), and so is a byte that is no part of a UTF-8 character.
std::string pasteText(std::string_view raw) {
  std::string lines;
  lines.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    const auto b = static_cast<uint8_t>(raw[i]);
    if (b == '\n') {
      lines += '\r';
      ++i;
    } else if (b == '\r') {
      lines += '\r';
      i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
    } else if (b < 0x80) {
      if (b == '\t' || (b >= 0x20 && b != 0x7F)) lines += raw[i];
      ++i;
    } else {
      const Utf8Char c = decodeUtf8(raw.substr(i));
      if (c.valid && c.ch >= 0xA0) lines.append(raw.substr(i, c.length));
      i += c.length;
    }
  }
  return lines;
}

}  // namespace

void InputDecoder::feed(std::string_view bytes) {
  buf_.append(bytes);
  decode(false);
}

bool InputDecoder::next(InputEvent& event) {
  if (events_.empty()) return false;
  event = std::move(events_.front());
  events_.pop_front();
  return true;
}

bool InputDecoder::nextReply(TerminalReply& reply) {
  if (replies_.empty()) return false;
  reply = replies_.front();
  replies_.pop_front();
  return true;
}

bool InputDecoder::pending() const {
  switch (mode_) {
    case Mode::Normal: return !buf_.empty();
    case Mode::Paste: return false;  // a paste waits longer: pasting() tells the reader
    case Mode::String:
    case Mode::SkipSequence: return true;
  }
  return false;
}

void InputDecoder::expire() {
  if (mode_ == Mode::Paste) {
    // The input paused in a paste: its end mark is not coming. All that can be held
    // back is the start of an end mark, which is not text.
    buf_.clear();
    endPaste();
  }
  decode(true);
  if (mode_ == Mode::String && !stringHasContent_) {
    // ESC P, ESC ] or ESC _ with nothing after it was Alt with that key.
    apply(charItem(static_cast<unsigned char>(stringIntroducer_), kAlt));
  }
  if (mode_ != Mode::Paste) mode_ = Mode::Normal;
}

void InputDecoder::decode(bool final) {
  size_t pos = 0;
  while (pos < buf_.size()) {
    size_t before = pos;
    Mode modeBefore = mode_;
    switch (mode_) {
      case Mode::Paste: pos = decodePaste(pos); break;
      case Mode::String: pos = decodeString(pos, final); break;
      case Mode::SkipSequence: pos = skipSequence(pos); break;
      case Mode::Normal: {
        Item item;
        size_t n = parseItem(std::string_view(buf_).substr(pos), final, item);
        pos += n;
        if (n > 0) apply(item);
        break;
      }
    }
    if (pos == before && mode_ == modeBefore) break;  // the rest waits for more bytes
  }
  buf_.erase(0, pos);
}

size_t InputDecoder::decodePaste(size_t pos) {
  // The text runs to the end mark, or to an ESC that may start one arriving in pieces.
  size_t end = buf_.size();
  bool ended = false;
  for (size_t i = buf_.find(static_cast<char>(kEsc), pos); i != std::string::npos;
       i = buf_.find(static_cast<char>(kEsc), i + 1)) {
    size_t n = std::min(buf_.size() - i, kPasteEnd.size());
    if (std::string_view(buf_).substr(i, n) == kPasteEnd.substr(0, n)) {
      end = i;
      ended = n == kPasteEnd.size();
      break;
    }
  }
  std::string_view text = std::string_view(buf_).substr(pos, end - pos);
  if (text.size() > maxPaste - pasteLength_) {
    // Too long for a paste: it ends here, on a whole character, and the rest is typed.
    text = text.substr(0, wholeCharacters(text.substr(0, maxPaste - pasteLength_)));
    addPasteText(text);
    endPaste();
    return pos + text.size();
  }
  addPasteText(text);
  if (!ended) return end;
  endPaste();
  return end + kPasteEnd.size();
}

size_t InputDecoder::decodeString(size_t pos, bool final) {
  for (size_t i = pos; i < buf_.size(); ++i) {
    auto c = static_cast<uint8_t>(buf_[i]);
    if (c == 0x07) {
      pushReply({TerminalReply::Kind::Other, 0, 0});
      mode_ = Mode::Normal;
      return i + 1;
    }
    if (c == kEsc) {
      if (i + 1 >= buf_.size()) {
        if (!final) return i;
        mode_ = Mode::Normal;  // cut short in its terminator: dropped
        return buf_.size();
      }
      if (buf_[i + 1] == '\\') {
        pushReply({TerminalReply::Kind::Other, 0, 0});
        mode_ = Mode::Normal;
        return i + 2;
      }
      // An ESC that does not end the string starts the next item; the string is dropped.
      mode_ = Mode::Normal;
      return i;
    }
    stringHasContent_ = true;
  }
  return buf_.size();
}

size_t InputDecoder::skipSequence(size_t pos) {
  for (size_t i = pos; i < buf_.size(); ++i) {
    auto c = static_cast<uint8_t>(buf_[i]);
    if (c >= 0x20 && c <= 0x3F) continue;
    mode_ = Mode::Normal;
    return c >= 0x40 && c <= 0x7E ? i + 1 : i;
  }
  return buf_.size();
}

void InputDecoder::apply(const Item& item) {
  switch (item.kind) {
    case Item::Kind::Drop: return;
    case Item::Kind::Key: {
      const uint16_t code = keyCodeOf(item);
      // A character without a byte in code page 437 still types itself.
      const bool types = item.key == Key::Char && !(item.mods & (kAlt | kCtrl)) &&
                         (item.ch >= 0xA0 || (item.ch >= 0x20 && item.ch < 0x7F));
      const char32_t ch = types ? item.ch : 0;
      if (code != 0 || ch != 0) events_.push_back(InputEvent::key(code, shiftStateOf(item.mods), ch));
      return;
    }
    case Item::Kind::Mouse: {
      int cb = item.cb;
      if (cb & 128) return;  // buttons 8 to 11
      int x = std::max(0, item.mx - 1), y = std::max(0, item.my - 1);
      uint8_t shift = static_cast<uint8_t>((cb & 4 ? kbLeftShift : 0) | (cb & 8 ? kbAltShift : 0) |
                                           (cb & 16 ? kbCtrlShift : 0));
      int button = cb & 3;
      if (cb & 64) {
        if (item.release || button > 1) return;  // wheel releases; sideways tilt
        events_.push_back(InputEvent::mouse(button == 0 ? MouseAction::WheelUp : MouseAction::WheelDown, x, y,
                                            buttons_, shift));
        return;
      }
      static constexpr uint8_t kBit[4] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
      uint8_t bit = kBit[button];
      MouseAction action;
      if (cb & 32) {
        // Motion with no button says that none is held, whatever was missed before.
        buttons_ = bit ? static_cast<uint8_t>(buttons_ | bit) : 0;
        action = MouseAction::Move;
      } else if (item.release || bit == 0) {
        // The legacy forms do not say which button went up.
        buttons_ = item.sgr && bit ? static_cast<uint8_t>(buttons_ & ~bit) : 0;
        action = MouseAction::Release;
      } else {
        buttons_ |= bit;
        action = MouseAction::Press;
      }
      events_.push_back(InputEvent::mouse(action, x, y, buttons_, shift));
      return;
    }
    case Item::Kind::Reply:
      if (item.reply.kind == TerminalReply::Kind::CursorPosition) takeCursorRequest();
      pushReply(item.reply);
      return;
    case Item::Kind::CursorOrF3:
      if (takeCursorRequest()) {
        pushReply(item.reply);
      } else {
        Item key = item;
        key.kind = Item::Kind::Key;
        key.key = Key::F3;
        apply(key);
      }
      return;
    case Item::Kind::PasteStart:
      mode_ = Mode::Paste;
      pasteLength_ = 0;
      return;
    case Item::Kind::StringStart:
      mode_ = Mode::String;
      stringIntroducer_ = item.introducer;
      stringHasContent_ = false;
      return;
    case Item::Kind::SkipRest: mode_ = Mode::SkipSequence; return;
  }
}

void InputDecoder::addPasteText(std::string_view bytes) {
  pasteLength_ += bytes.size();
  while (!bytes.empty()) {
    size_t n = std::min(bytes.size(), kPasteChunk - pasteRaw_.size());
    pasteRaw_.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
    if (pasteRaw_.size() < kPasteChunk) break;
    // A full piece goes out without the character or the CR LF pair at its end cut in
    // two: they begin the next piece. Its last character stays too, so that the piece
    // that ends the paste is never empty.
    size_t cut = wholeCharacters(std::string_view(pasteRaw_).substr(0, pasteRaw_.size() - 1));
    if (cut > 0 && pasteRaw_[cut - 1] == '\r') --cut;
    flushPaste(cut, false);
  }
}

void InputDecoder::flushPaste(size_t upTo, bool ends) {
  std::string text = pasteText(std::string_view(pasteRaw_).substr(0, upTo));
  pasteRaw_.erase(0, upTo);
  if (!text.empty()) {
    events_.push_back(InputEvent::paste(std::move(text), ends));
  } else if (ends && !events_.empty() && events_.back().kind == InputEvent::Kind::Paste) {
    events_.back().pasteEnds = true;  // the piece before was the last with text
  }
}

void InputDecoder::endPaste() {
  flushPaste(pasteRaw_.size(), true);
  pasteLength_ = 0;
  mode_ = Mode::Normal;
}

void InputDecoder::pushReply(const TerminalReply& reply) {
  if (replies_.size() == kMaxReplies) replies_.pop_front();
  replies_.push_back(reply);
}

bool InputDecoder::takeCursorRequest() {
  if (cursorRequests_ == 0) return false;
  --cursorRequests_;
  return true;
}

}  // namespace platform
