// quill-keys: shows, full screen on the real terminal, what each key, mouse action and
// paste decodes to: the key code in hex with its name and the shift state, the mouse
// action with its buttons and cell. Ctrl+C twice in a row quits; the program's PID is on
// screen so that a test can signal it.
#include <cstdio>
#include <deque>
#include <string>

#include "platform/input.h"
#include "platform/keycodes.h"
#include "platform/terminal.h"

namespace {

using platform::InputEvent;
using platform::MouseAction;
using platform::ScreenBuffer;

// keyName scans kNames from the top, and the first entry with a matching code gives the name.
struct Named {
  uint16_t code;
  const char* name;
};

// clang-format off
constexpr Named kNames[] = {
    {kbEsc, "Esc"}, {0x0100, "Alt+Esc"}, {kbBack, "Backspace"}, {kbCtrlBack, "Ctrl+Backspace"},
    {kbAltBack, "Alt+Backspace"}, {kbTab, "Tab"}, {kbShiftTab, "Shift+Tab"},
    {kbCtrlTab, "Ctrl+Tab"}, {0xA500, "Alt+Tab"}, {kbEnter, "Enter"},
    {kbCtrlEnter, "Ctrl+Enter"}, {kbAltEnter, "Alt+Enter"}, {kbSpace, "Space"},
    {kbAltSpace, "Alt+Space"}, {kbAltMinus, "Alt+-"}, {kbAltEqual, "Alt+="},
    {kbHome, "Home"}, {kbUp, "Up"}, {kbPgUp, "PgUp"}, {kbLeft, "Left"}, {kbRight, "Right"},
    {kbEnd, "End"}, {kbDown, "Down"}, {kbPgDn, "PgDn"}, {kbIns, "Ins"}, {kbDel, "Del"},
    {0x4C00, "Center"}, {0x8F00, "Ctrl+Center"}, {kbGrayMinus, "Gray-"}, {kbGrayPlus, "Gray+"},
    {0x372A, "Gray*"}, {kbCtrlHome, "Ctrl+Home"}, {kbCtrlUp, "Ctrl+Up"},
    {kbCtrlPgUp, "Ctrl+PgUp"}, {kbCtrlLeft, "Ctrl+Left"}, {kbCtrlRight, "Ctrl+Right"},
    {kbCtrlEnd, "Ctrl+End"}, {kbCtrlDown, "Ctrl+Down"}, {kbCtrlPgDn, "Ctrl+PgDn"},
    {kbAltHome, "Alt+Home"}, {kbAltUp, "Alt+Up"}, {kbAltPgUp, "Alt+PgUp"},
    {kbAltLeft, "Alt+Left"}, {kbAltRight, "Alt+Right"}, {kbAltEnd, "Alt+End"},
    {kbAltDown, "Alt+Down"}, {kbAltPgDn, "Alt+PgDn"}, {kbAltIns, "Alt+Ins"},
    {kbAltDel, "Alt+Del"}, {kbCtrlIns, "Ctrl+Ins"}, {kbShiftIns, "Shift+Ins"},
    {kbCtrlDel, "Ctrl+Del"}, {kbShiftDel, "Shift+Del"},
};
// clang-format on

// clang-format off
constexpr uint16_t kFunctionKeys[4][12] = {
    {kbF1, kbF2, kbF3, kbF4, kbF5, kbF6, kbF7, kbF8, kbF9, kbF10, kbF11, kbF12},
    {kbShiftF1, kbShiftF2, kbShiftF3, kbShiftF4, kbShiftF5, kbShiftF6, kbShiftF7, kbShiftF8,
     kbShiftF9, kbShiftF10, kbShiftF11, kbShiftF12},
    {kbCtrlF1, kbCtrlF2, kbCtrlF3, kbCtrlF4, kbCtrlF5, kbCtrlF6, kbCtrlF7, kbCtrlF8, kbCtrlF9,
     kbCtrlF10, kbCtrlF11, kbCtrlF12},
    {kbAltF1, kbAltF2, kbAltF3, kbAltF4, kbAltF5, kbAltF6, kbAltF7, kbAltF8, kbAltF9,
     kbAltF10, kbAltF11, kbAltF12},
};
// clang-format on

// The key's name in code page 437: "Shift+F6", "Ctrl+Q", "Alt+X", 'a'; "?" when the
// code is none of the keyboard's.
std::string keyName(uint16_t code) {
  // Named keys must be looked up first, because later tests judge by the low byte: Gray* is
  // 0x372A, and its 0x2A would come out as a plain '*'.
  for (const Named& n : kNames)
    if (n.code == code) return n.name;
  // The prefixes stand in the order of the rows of kFunctionKeys, so row 1 and column 5 give
  // "Shift+F6".
  static const char* const kPrefix[4] = {"", "Shift+", "Ctrl+", "Alt+"};
  for (int m = 0; m < 4; ++m)
    for (int f = 0; f < 12; ++f)
      if (kFunctionKeys[m][f] == code) return kPrefix[m] + std::string("F") + std::to_string(f + 1);
  auto ch = static_cast<uint8_t>(code & 0xFF);
  // Low bytes 1 to 26 are Ctrl+A to Ctrl+Z, but other keys can share them, so the high byte must
  // also match that of the letter's own key. For 17 the letter is 'A' + 16, which is Q.
  if (ch >= 1 && ch <= 26 &&
      (code & 0xFF00) == (platform::charKeyCode(static_cast<uint8_t>('A' + ch - 1)) & 0xFF00))
    return std::string("Ctrl+") + static_cast<char>('A' + ch - 1);
  if (uint8_t letter = platform::altKeyChar(code)) return std::string("Alt+") + static_cast<char>(letter);
  if (ch >= 0x20) return std::string("'") + static_cast<char>(ch) + "'";
  return "?";
}

// Each flag adds its name and a space, and pop_back takes off the last space, so Shift and Ctrl
// give "Shift Ctrl". The test for empty must come first, as pop_back on an empty string is
// undefined.
std::string shiftName(uint8_t shift) {
  std::string s;
  if (shift & kbShift) s += "Shift ";
  if (shift & kbCtrlShift) s += "Ctrl ";
  if (shift & kbAltShift) s += "Alt ";
  if (s.empty()) return "-";
  s.pop_back();
  return s;
}

std::string buttonsName(uint8_t buttons) {
  std::string s;
  if (buttons & platform::mbLeftButton) s += "Left ";
  if (buttons & platform::mbMiddleButton) s += "Middle ";
  if (buttons & platform::mbRightButton) s += "Right ";
  if (s.empty()) return "-";
  s.pop_back();
  return s;
}

std::string describe(const InputEvent& e) {
  char buf[160];
  switch (e.kind) {
    case InputEvent::Kind::Key:
      // The temporary strings behind c_str() live until the call has ended, so buf gets their text
      // in time. Names are padded to 16, more than the longest, "Ctrl+Backspace", to keep the
      // shift column straight.
      std::snprintf(buf, sizeof buf, "key   %04X  %-16s shift: %s", e.keyCode, keyName(e.keyCode).c_str(),
                    shiftName(e.shiftState).c_str());
      return buf;
    case InputEvent::Kind::Mouse: {
      // Indexed by the enum's value, so the order must follow MouseAction.
      static const char* const kActions[] = {"press", "release", "move", "wheel up", "wheel down"};
      std::snprintf(buf, sizeof buf, "mouse %-10s at %d,%d  buttons: %s  shift: %s",
                    kActions[static_cast<int>(e.mouseAction)], e.x, e.y, buttonsName(e.buttons).c_str(),
                    shiftName(e.shiftState).c_str());
      return buf;
    }
    case InputEvent::Kind::Paste: {
      std::string shown = e.text.substr(0, 40);
      for (char& c : shown)
        if (c == '\r') c = static_cast<char>(0x11);  // the left-arrow glyph marks a line end
      std::snprintf(buf, sizeof buf, "paste %zu bytes: ", e.text.size());
      // The pasted text is appended as a string and not printed with %s, which would stop at a
      // zero byte. At most 40 bytes are shown, while the count is for the whole paste.
      return buf + shown;
    }
    case InputEvent::Kind::Resize:
      std::snprintf(buf, sizeof buf, "resize to %d x %d", e.width, e.height);
      return buf;
    case InputEvent::Kind::HangUp: return "hang-up";
  }
  return "";
}

// Clips to the screen: characters left of column 0 are skipped but still counted, so "abcd" at x =
// -2 shows "cd" from column 0.
void put(ScreenBuffer& screen, int x, int y, const std::string& text, uint8_t attr) {
  if (y < 0 || y >= screen.height()) return;
  for (char c : text) {
    if (x >= screen.width()) break;
    if (x >= 0) screen.at(x, y) = platform::makeCell(static_cast<uint8_t>(c), attr);
    ++x;
  }
}

void draw(ScreenBuffer& screen, const std::deque<std::string>& log, const std::string& status) {
  constexpr uint8_t kBar = 0x70, kText = 0x07, kNote = 0x0E;
  screen.clear(platform::makeCell(' ', kText));
  put(screen, 0, 0, std::string(static_cast<size_t>(screen.width()), ' '), kBar);
  char title[96];
  std::snprintf(title, sizeof title, " Quill key check   PID %d   Ctrl+C twice quits", platform::processId());
  put(screen, 0, 0, title, kBar);
  put(screen, 1, 1, status, kNote);
  // Fills upwards from the bottom row, newest entry first, and stops at row 3, below the title and
  // status. On 25 rows that leaves room for the last 22 entries.
  int y = screen.height() - 1;
  for (auto it = log.rbegin(); it != log.rend() && y >= 3; ++it, --y) put(screen, 1, y, *it, kText);
  screen.cursor.visible = false;
}

}  // namespace

int main() {
  platform::TerminalPlatform terminal;
  if (!terminal.ok()) {
    std::fputs("quill-keys: there is no terminal to work on\n", stderr);
    return 1;
  }
  terminal.resume();

  std::deque<std::string> log;
  bool quitArmed = false;
  unsigned long count = 0;
  for (;;) {
    draw(terminal.screen(), log,
         quitArmed ? "Ctrl+C again quits." : "Press keys, click, drag, scroll or paste.");
    terminal.flush();
    InputEvent e;
    // A wait can end without an event; the loop then draws again and leaves quitArmed as it was.
    if (!terminal.waitInput(e, -1)) continue;
    if (e.kind == InputEvent::Kind::HangUp) terminal.endProgram();
    bool ctrlC = e.kind == InputEvent::Kind::Key && e.keyCode == kbCtrlC;
    // The old flag is tested before it is set again, so the first Ctrl+C arms and the second
    // quits. Another event between them, even a mouse move, disarms it.
    if (ctrlC && quitArmed) break;
    quitArmed = ctrlC;
    char number[16];
    std::snprintf(number, sizeof number, "%4lu  ", ++count);
    log.push_back(number + describe(e));
    while (log.size() > 200) log.pop_front();
  }
  // Reached by the break on the second Ctrl+C; it pairs with the resume before the loop.
  terminal.suspend();
  return 0;
}
