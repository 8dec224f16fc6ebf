// quill-screen: draws a test frame on the real terminal (box lines, the 16 colours,
// blink, glyphs, the cursor) with the process id and the screen size, and shows the
// last input event. Keys: q quits, z runs the shell and comes back, k crashes the
// program on purpose (the terminal must be restored all the same).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/keycodes.h"
#include "platform/terminal.h"

using namespace platform;

namespace {

void put(ScreenBuffer& s, int x, int y, const std::string& text, uint8_t attr) {
  // The index is cast to int before it is added, since an unsigned sum would wrap for a negative
  // x. Cells outside the screen are dropped one by one.
  for (size_t i = 0; i < text.size(); ++i)
    if (s.contains(x + static_cast<int>(i), y))
      s.at(x + static_cast<int>(i), y) = makeCell(static_cast<uint8_t>(text[i]), attr);
}

std::string describe(const InputEvent& e) {
  char buf[96];
  switch (e.kind) {
    case InputEvent::Kind::Key:
      std::snprintf(buf, sizeof buf, "key %04X shift %02X", e.keyCode, e.shiftState);
      break;
    case InputEvent::Kind::Mouse: {
      static const char* actions[] = {"press", "release", "move", "wheel up", "wheel down"};
      std::snprintf(buf, sizeof buf, "mouse %s %d,%d buttons %d", actions[static_cast<int>(e.mouseAction)],
                    e.x, e.y, e.buttons);
      break;
    }
    case InputEvent::Kind::Paste: std::snprintf(buf, sizeof buf, "paste %zu bytes", e.text.size()); break;
    case InputEvent::Kind::Resize: std::snprintf(buf, sizeof buf, "resize %dx%d", e.width, e.height); break;
    case InputEvent::Kind::HangUp: std::snprintf(buf, sizeof buf, "hang-up"); break;
  }
  return buf;
}

// Painted from back to front, each later put covering what lies below; the box's first and last
// rows are drawn as sides and then replaced by the borders.
void draw(ScreenBuffer& s, const std::string& last) {
  const int w = s.width(), h = s.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.at(x, y) = makeCell(0xB0, 0x17);
  put(s, 0, 0, std::string(w, ' '), 0x70);
  put(s, 1, 0, "Quill terminal check", 0x70);
  put(s, 1, 0, "Q", 0x74);
  std::string pid = "pid " + std::to_string(processId());
  // Right-aligned with one free column: on 80 columns "pid 1234" starts at 80 - 1 - 8 = 71.
  put(s, w - 1 - static_cast<int>(pid.size()), 0, pid, 0x70);

  const int bx = 2, by = 2, bw = 44, bh = 10;
  for (int y = by; y < by + bh; ++y) {
    put(s, bx, y, "\xBA" + std::string(bw - 2, ' ') + "\xBA", 0x1F);
  }
  put(s, bx, by, "\xC9" + std::string(bw - 2, '\xCD') + "\xBB", 0x1F);
  put(s, bx, by + bh - 1, "\xC8" + std::string(bw - 2, '\xCD') + "\xBC", 0x1F);
  put(s, bx + (bw - 9) / 2, by, " Colours ", 0x1F);

  put(s, bx + 2, by + 1, "size " + std::to_string(w) + "x" + std::to_string(h), 0x1E);
  put(s, bx + 2, by + 2, "fg:", 0x1E);
  // The digits are coloured on black, so colour 0 would not show and gets 0x70 instead.
  for (int c = 0; c < 16; ++c)
    put(s, bx + 6 + c, by + 2, std::string(1, "0123456789ABCDEF"[c]), static_cast<uint8_t>(c ? c : 0x70));
  put(s, bx + 2, by + 3, "bg:", 0x1E);
  // Only 8 backgrounds, because the attribute's top bit means blink. Colour 4 gives 0x4F, white on
  // red; 7 gives 0x70, black on light grey.
  for (int c = 0; c < 8; ++c)
    put(s, bx + 6 + 2 * c, by + 3, std::string(1, static_cast<char>('0' + c)) + " ",
        static_cast<uint8_t>(c << 4 | (c == 7 ? 0 : 15)));
  put(s, bx + 2, by + 4, "blink", 0x9E);
  put(s, bx + 2, by + 5, "glyphs \x01\x03\x04\x05\x06\x07\x08\x09 \x1E\x1F\x10\x11 \xB0\xB1\xB2\xDB \xF0\xF1",
      0x1E);
  put(s, bx + 2, by + 7, "last: " + last, 0x1E);
  // "last: " starts at bx + 2 and has 6 characters, so the cursor stands just after the text:
  // column 14 for "none".
  s.cursor = {bx + 8 + static_cast<int>(last.size()), by + 7, true, CursorShape::Underline};

  put(s, 0, h - 1, std::string(w, ' '), 0x70);
  put(s, 1, h - 1, "q Quit  z Shell  k Crash", 0x70);
}

}  // namespace

int main() {
  TerminalPlatform term;
  if (!term.ok()) {
    std::fputs("quill-screen: there is no terminal to draw on\n", stderr);
    return 1;
  }
  term.resume();
  std::string last = "none";
  for (;;) {
    draw(term.screen(), last);
    term.flush();
    InputEvent e;
    if (!term.waitInput(e, -1)) continue;
    if (e.kind == InputEvent::Kind::HangUp) term.endProgram();
    if (e.kind == InputEvent::Kind::Key) {
      char ch = static_cast<char>(e.keyCode & 0xFF);
      if (ch == 'q') break;
      // No suspend comes first, so restoring the terminal is left to the platform's handling of
      // the crash.
      if (ch == 'k') std::abort();
      if (ch == 'z') {
        // The shell needs the terminal to itself, so it is given up before the shell starts and
        // taken back once it ends.
        term.suspend();
        std::string shell = term.getEnv("SHELL").value_or("/bin/sh");
        int status = term.runProgram(shell);
        term.resume();
        last = "shell status " + std::to_string(status);
        // Skips the describe below, which would replace the shell's status with the key event.
        continue;
      }
    }
    last = describe(e);
  }
  // The order matters: after suspend the message goes to the ordinary screen, not onto the test
  // frame.
  term.suspend();
  term.consoleWrite("quill-screen: done\n");
  return 0;
}
