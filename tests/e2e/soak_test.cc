// A soak: a few hundred random keys, mouse reports, pastes, odd bytes and resizes against
// Quill in a real terminal, menus and dialogs opened on the way, from a fixed seed.
// Afterwards Quill must still answer, and give the terminal back when it quits.
//
// The input never quits on its own: no Alt+X, no X, no Enter (which could choose Exit in
// a menu), no clicks on the status line or where the File menu drops down. Nor does it
// reach any file but the one Quill edits in a directory of its own: no F2 or F3, and no
// N, O, S, A or C where the File menu may be open. The shell Quill would run is
// /bin/true.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/platform/tempdir.h"
#include "tmux.h"

namespace {

constexpr unsigned kSeed = 15;
constexpr int kActions = 400;

const std::vector<std::string> kKeys = {
    "Up",  "Down", "Left",   "Right", "Home", "End",  "PageUp", "PageDown", "Tab",    "BTab",  "BSpace",
    "DC",  "IC",   "Escape", "Space", "F1",   "F4",   "F5",     "F6",       "F7",     "F8",    "F9",
    "F10", "F11",  "F12",    "S-F6",  "C-F5", "M-F3", "S-Up",   "S-Right",  "C-Left", "C-End", "C-a",
    "C-c", "C-k",  "C-q",    "C-s",   "C-y",  "C-z",  "M-1",    "M-2",      "M-v",    "b",     "e",
    "q",   "z",    "B",      "Q",     "0",    "7",    "-",      "+",        "/",      ";",     "é",
};
// A menu opened by its key (or the first one by a click on its title), and the letters
// of entries that may be chosen in it: none that quits, saves or changes the directory.
struct Menu {
  const char* key;
  const char* letters;
};
const std::vector<Menu> kMenus = {{"M-f", "d"},   {"M-e", "utcps"}, {"M-s", "frs"}, {"M-w", "sztanpc"},
                                  {"M-o", "mcv"}, {"F10", "esw"},   {"", "apltc"}};
// Text for pastes: a paste's end mark cannot be made of it.
const std::string kPasteText = "abcxyz XYZ019\r\n\t\x1b[A\x03\x7f";
// Bytes that make up odd sequences, none of which is a key that quits. No M: a legacy
// mouse report cut short would take the start of the next action's bytes as its own.
const std::string kOddBytes = "\x1b\x1b[[O;;0123456789ABCDHFPQRS<m\x7f\x01\x09 ";

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmux.ok()) << tmux.error();
    ASSERT_TRUE(tmux.waitFor("sh>")) << tmux.capture();
  }

  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  // A cell where a click, a move or a release may land.
  std::pair<int, int> cell() {
    for (;;) {
      int x = pick(cols), y = pick(rows - 1);      // never the status line
      if (x <= 24 && y >= 1 && y <= 11) continue;  // nor the File menu's box
      return {x + 1, y + 1};
    }
  }
  std::string mouse(int button, std::pair<int, int> at, char final) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(at.first) + ";" +
           std::to_string(at.second) + final;
  }

  void act() {
    switch (pick(12)) {
      case 0:
      case 1:
      case 2:
      case 3: tmux.sendKeys({kKeys[pick(static_cast<int>(kKeys.size()))]}); break;
      case 4: {  // a click, a drag or a wheel turn
        auto from = cell();
        switch (pick(4)) {
          case 0: tmux.sendBytes(mouse(0, from, 'M') + mouse(0, from, 'm')); break;
          case 1: tmux.sendBytes(mouse(0, from, 'M') + mouse(32, cell(), 'M') + mouse(0, cell(), 'm')); break;
          case 2: tmux.sendBytes(mouse(64 + pick(2), from, 'M')); break;
          default: tmux.sendBytes(mouse(2, from, 'M') + mouse(2, from, 'm')); break;
        }
        break;
      }
      case 5: {  // a click on the menu bar
        tmux.sendBytes(mouse(0, {1 + pick(45), 1}, 'M') + mouse(0, {1 + pick(45), 1}, 'm'));
        break;
      }
      case 6:
      case 7: {
        const Menu& m = kMenus[pick(static_cast<int>(kMenus.size()))];
        if (*m.key)
          tmux.sendKeys({m.key});
        else
          tmux.sendBytes(mouse(0, {3, 1}, 'M') + mouse(0, {3, 1}, 'm'));
        const std::string letters = m.letters;
        if (pick(3)) tmux.sendText(std::string(1, letters[pick(static_cast<int>(letters.size()))]));
        break;
      }
      case 8: {
        std::string text;
        for (int n = pick(40); n > 0; --n) text += kPasteText[pick(static_cast<int>(kPasteText.size()))];
        tmux.sendBytes("\x1b[200~" + text + "\x1b[201~");
        break;
      }
      case 9: {
        std::string bytes;
        for (int n = 1 + pick(12); n > 0; --n) bytes += kOddBytes[pick(static_cast<int>(kOddBytes.size()))];
        tmux.sendBytes(bytes);
        break;
      }
      case 10:
        if (pick(3) == 0) {
          cols = 60 + pick(51);
          rows = 20 + pick(21);
          tmux.resize(cols, rows);
        }
        break;
      default:  // a press left held, or a release without a press
        tmux.sendBytes(mouse(0, cell(), pick(2) ? 'M' : 'm'));
        break;
    }
  }

  TempDir dir;
  Tmux tmux{80, 25, "env PS1='sh> ' TERM=screen /bin/sh"};
  std::mt19937 rng{kSeed};
  int cols = 80, rows = 25;
};

TEST_F(Soak, RandomInputLeavesQuillAnsweringAndTheTerminalRestored) {
  dir.write("soak.txt", "A text to type and paste into.\n");
  tmux.sendText("cd " + shellQuote(dir.path()) + " && HOME=\"$PWD\" COMSPEC=/bin/true " +
                shellQuote(quillBinary("quill")) + " soak.txt");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("║A text to type")) << tmux.capture();
  const int pid = tmux.shellJobPid();
  ASSERT_GT(pid, 0);

  for (int i = 0; i < kActions; ++i) {
    act();
    if (i % 100 == 99) {
      ASSERT_EQ(tmux.shellJobPid(), pid) << "Quill ended after action " << i << "\n" << tmux.capture();
    }
  }
  // And a paste whose end never comes.
  tmux.sendBytes("\x1b[200~no end");

  // Quill still answers: once the input has paused (a paste left open ends then), Esc
  // closes whatever is open and Alt+F drops the File menu down.
  tmux.resize(80, 25);
  bool answered = false;
  for (int attempt = 1; attempt <= 10 && !answered; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700 * attempt));
    tmux.sendKeys({"Escape", "Escape", "Escape", "Escape", "Escape", "M-f"});
    answered = tmux.waitFor("│ DOS shell     │", 3000);
  }
  ASSERT_TRUE(answered) << tmux.capture();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.capture().find("DOS shell") == std::string::npos; }))
      << tmux.capture();

  // Alt+X, and No should it ask whether to save the edited text.
  tmux.sendKeys({"M-x"});
  bool asked = false;
  ASSERT_TRUE(tmux.waitUntil(
      [&] {
        if (!asked && tmux.capture().find("modified. Save?") != std::string::npos) {
          asked = true;
          tmux.sendText("n");
        }
        return tmux.shellJobPid() < 0;
      },
      20000))
      << tmux.capture();
  EXPECT_FALSE(tmux.alternateOn());
  EXPECT_EQ(tmux.format("#{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}"), "0 0 1");
  tmux.sendText("echo soaked-$((6*7))");
  tmux.sendKeys({"Enter"});
  EXPECT_TRUE(tmux.waitFor("soaked-42")) << tmux.capture();
}

}  // namespace
