// Options, Colors and Options, Mouse in the real program: a colour chosen by keys and
// the mouse shows on the screen in the exact VGA colours and stays through the 25/50
// switch, the mouse dialog and a resize of the terminal and the DOS shell; the reversed
// buttons are read back when the mouse dialog opens again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux.h"

namespace {

// A cell's colours as tmux shows them after 24-bit SGRs: "r;g;b" each, or "" for the
// terminal's default.
struct Colors {
  std::string fg, bg;
  bool operator==(const Colors&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Colors& c) { return os << "fg " << c.fg << " bg " << c.bg; }

// The colours of every cell of the pane, row by row, from `tmux capture-pane -e`,
// whose SGRs carry on from one row to the next.
std::vector<std::vector<Colors>> cellColors(const std::string& capture) {
  std::vector<std::vector<Colors>> rows(1);
  Colors pen;
  for (size_t i = 0; i < capture.size();) {
    if (capture[i] == '\n') {
      rows.emplace_back();
      ++i;
    } else if (capture.compare(i, 2, "\x1b[") == 0) {
      size_t end = capture.find('m', i);
      if (end == std::string::npos) break;
      std::vector<std::string> p;
      std::string params = capture.substr(i + 2, end - i - 2);
      for (size_t at = 0;;) {
        size_t semi = params.find(';', at);
        p.push_back(params.substr(at, semi - at));
        if (semi == std::string::npos) break;
        at = semi + 1;
      }
      for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] == "0" || p[k].empty()) {
          pen = {};
        } else if ((p[k] == "38" || p[k] == "48") && k + 4 < p.size() && p[k + 1] == "2") {
          (p[k] == "38" ? pen.fg : pen.bg) = p[k + 2] + ";" + p[k + 3] + ";" + p[k + 4];
          k += 4;
        } else if (p[k] == "39") {
          pen.fg.clear();
        } else if (p[k] == "49") {
          pen.bg.clear();
        }
      }
      i = end + 1;
    } else {
      // One cell per UTF-8 character.
      rows.back().push_back(pen);
      ++i;
      while (i < capture.size() && (static_cast<unsigned char>(capture[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return rows;
}

constexpr const char* kRed = "170;0;0";
constexpr const char* kCyan = "0;170;170";
constexpr const char* kBrown = "170;85;0";
constexpr const char* kBlack = "0;0;0";
constexpr const char* kGray = "170;170;170";
constexpr const char* kWhite = "255;255;255";

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmux.ok()) << tmux.error();
    ASSERT_TRUE(tmux.waitFor("Quill text editor, version 2.54")) << tmux.capture();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.capture().find("Information") == std::string::npos; }))
        << tmux.capture();
  }

  Colors at(int x, int y) const {
    auto rows = cellColors(tmux.capture(true));
    if (y >= static_cast<int>(rows.size()) || x >= static_cast<int>(rows[static_cast<size_t>(y)].size()))
      return {};
    return rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
  }
  bool waitForColors(int x, int y, const Colors& colors) const {
    return tmux.waitUntil([&] { return at(x, y) == colors; });
  }
  // The menu bar's "d" of "Edit" and the status line's "p" of "F3 Open", both in the
  // menus' normal colour.
  bool menusShow(const Colors& colors, int statusRow = 24) const {
    return waitForColors(12, 0, colors) && waitForColors(14, statusRow, colors);
  }

  Tmux tmux{80, 25,
            "env -u COMSPEC -u NO_COLOR COLORTERM=truecolor SHELL=/bin/sh PS1='dos> ' " +
                shellQuote(quillBinary("quill"))};
};

TEST_F(Settings, ColoursAndMouseSettingsHoldInTheRealTerminal) {
  const Colors redOnCyan{kRed, kCyan};

  // Options, Colors; Menus, Normal; a red foreground by keys.
  tmux.sendKeys({"M-o"});
  ASSERT_TRUE(tmux.waitFor("Colors...")) << tmux.capture();
  tmux.sendText("c");
  ASSERT_TRUE(tmux.waitFor("Text Text Text")) << tmux.capture();
  // The swatches in the VGA colours: brown is the third of the second row.
  EXPECT_TRUE(tmux.waitUntil([&] { return at(59, 7).fg == kBrown; })) << at(59, 7);
  tmux.sendKeys({"Down", "M-f", "Right", "Right", "Right", "Right"});
  ASSERT_TRUE(tmux.waitUntil([&] { return at(52, 16).fg == kRed; })) << tmux.capture();
  // A cyan background by a click on its swatch, and OK by a click.
  tmux.click(62, 12);
  ASSERT_TRUE(waitForColors(52, 16, redOnCyan)) << at(52, 16);
  tmux.click(50, 19);
  ASSERT_TRUE(menusShow(redOnCyan)) << at(12, 0) << " / " << at(14, 24);

  // The 25/50 switch: the menus open in the same colours.
  tmux.sendKeys({"M-v"});
  tmux.sendKeys({"M-f"});
  ASSERT_TRUE(tmux.waitFor("Open...")) << tmux.capture();
  EXPECT_TRUE(menusShow(redOnCyan, static_cast<int>(tmux.lines().size()) - 1)) << tmux.capture();
  tmux.sendKeys({"Escape", "Escape"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.capture().find("Open...") == std::string::npos; }));
  if (tmux.lines().size() != 25u) {
    tmux.sendKeys({"M-v"});
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.lines().size() == 25u; })) << tmux.capture();
  }

  // Options, Mouse: reverse the buttons by a click on the box, OK by a click.
  tmux.sendKeys({"M-o"});
  ASSERT_TRUE(tmux.waitFor("Mouse...")) << tmux.capture();
  tmux.sendText("m");
  ASSERT_TRUE(tmux.waitFor("[ ] Reverse mouse buttons")) << tmux.capture();
  tmux.click(27, 12);
  ASSERT_TRUE(tmux.waitFor("[X] Reverse mouse buttons")) << tmux.capture();
  tmux.click(36, 15);
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.capture().find("Mouse options") == std::string::npos; }));
  // Opened again, the dialog shows the buttons reversed; the right button, now the
  // left one, double-clicks the test text into its other colour.
  tmux.sendKeys({"M-o"});
  ASSERT_TRUE(tmux.waitFor("Mouse...")) << tmux.capture();
  tmux.sendText("m");
  ASSERT_TRUE(tmux.waitFor("[X] Reverse mouse buttons")) << tmux.capture();
  // The "F" of "Fast": black on gray, the label's normal colour, then its selected
  // white.
  ASSERT_TRUE(waitForColors(26, 9, {kBlack, kGray})) << at(26, 9);
  tmux.sendBytes("\x1b[<2;31;10M\x1b[<2;31;10m\x1b[<2;31;10M\x1b[<2;31;10m");
  ASSERT_TRUE(waitForColors(26, 9, {kWhite, kGray})) << at(26, 9);
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.capture().find("Mouse options") == std::string::npos; }));

  // A larger terminal, then the DOS shell and back: the colours stay.
  tmux.resize(100, 30);
  ASSERT_TRUE(tmux.waitUntil([&] {
    return tmux.lines().size() == 30u && tmux.lines()[29].find("F3 Open") != std::string::npos;
  })) << tmux.capture();
  EXPECT_TRUE(menusShow(redOnCyan, 29)) << at(12, 0) << " / " << at(14, 29);
  tmux.sendKeys({"M-f"});
  ASSERT_TRUE(tmux.waitFor("DOS shell")) << tmux.capture();
  tmux.sendText("d");
  ASSERT_TRUE(tmux.waitFor("dos>")) << tmux.capture();
  tmux.sendText("exit");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.alternateOn(); })) << tmux.capture();
  EXPECT_TRUE(menusShow(redOnCyan, 29)) << at(12, 0) << " / " << at(14, 29);
}

}  // namespace
