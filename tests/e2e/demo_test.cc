// The framework's demo program in a real terminal: windows dragged with the mouse,
// zoomed and cycled from the keyboard, a dialog opened from the menu, and a clean exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tmux.h"

namespace {

// An SGR mouse report: press (button 0), motion with the button held (32), release.
std::string sgr(int code, int x, int y, bool release = false) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(x + 1) + ";" + std::to_string(y + 1) +
         (release ? "m" : "M");
}

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmux.ok()) << tmux.error();
    // The third window comes up in front at screen (14, 5), 40 by 12.
    ASSERT_TRUE(tmux.waitFor("╔═[■]══════════ Window 3 ════════3═[↑]═╗")) << tmux.capture();
  }
  std::string line(int y) const { return tmux.lines().at(static_cast<size_t>(y)); }
  // n cells of row y from column x, as UTF-8 (a box character is one cell).
  std::string cells(int y, int x, int n) const {
    std::string row = line(y);
    std::vector<size_t> starts;  // where each cell's character begins
    for (size_t i = 0; i < row.size(); ++i)
      if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(row.size());
    size_t from = std::min(static_cast<size_t>(x), starts.size() - 1);
    size_t to = std::min(static_cast<size_t>(x + n), starts.size() - 1);
    return row.substr(starts[from], starts[to] - starts[from]);
  }

  Tmux tmux{80, 25, "env -u COLORTERM -u NO_COLOR TERM=screen " + shellQuote(quillBinary("quill-demo"))};
};

TEST_F(Demo, DraggingATitleWithTheMouseMovesTheWindow) {
  EXPECT_EQ(cells(5, 14, 5), "╔═[■]");
  std::string drag = sgr(0, 30, 5);
  for (int i = 1; i <= 10; ++i) drag += sgr(32, 30 + i, 5 + i / 2);
  drag += sgr(0, 40, 10, true);
  tmux.sendBytes(drag);
  ASSERT_TRUE(tmux.waitUntil([&] { return cells(10, 24, 5) == "╔═[■]"; })) << tmux.capture();
  EXPECT_NE(line(10).find(" Window 3 "), std::string::npos);
  EXPECT_EQ(line(5).find(" Window 3 "), std::string::npos) << tmux.capture();
  EXPECT_EQ(cells(21, 24, 2), "╚═");

  // The resize corner, pulled 6 right and 2 down.
  std::string grow = sgr(0, 63, 21) + sgr(32, 66, 22) + sgr(32, 69, 23) + sgr(0, 69, 23, true);
  tmux.sendBytes(grow);
  ASSERT_TRUE(tmux.waitUntil([&] { return cells(23, 68, 2) == "─┘"; })) << tmux.capture();
  EXPECT_EQ(cells(10, 24, 1), "╔");
}

// The terminal shrinks under an open dialog and grows back: the dialog stays whole
// and in view, centred again, and still answers.
TEST_F(Demo, ADialogStaysWholeWhileTheTerminalShrinksAndGrowsBack) {
  tmux.sendKeys({"M-f", "q"});
  ASSERT_TRUE(tmux.waitFor("Keep the windows open?")) << tmux.capture();
  EXPECT_EQ(cells(8, 23, 5), "╔═[■]");
  tmux.resize(40, 12);  // the desktop is 40 by 10: the 34 by 8 dialog fits at (3, 1)
  ASSERT_TRUE(tmux.waitUntil([&] { return cells(2, 3, 5) == "╔═[■]"; })) << tmux.capture();
  EXPECT_EQ(cells(9, 3, 1), "╚") << tmux.capture();
  EXPECT_NE(line(7).find("Yes"), std::string::npos) << tmux.capture();
  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.waitUntil([&] { return cells(8, 23, 5) == "╔═[■]"; })) << tmux.capture();
  std::string bottom = "╚";
  for (int i = 0; i < 32; ++i) bottom += "═";
  EXPECT_EQ(cells(15, 23, 34), bottom + "╝") << tmux.capture();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("They stay.")) << tmux.capture();
}

TEST_F(Demo, KeysZoomAndCycleAndTheMenuOpensADialog) {
  tmux.sendKeys({"F5"});
  ASSERT_TRUE(tmux.waitUntil([&] { return cells(1, 0, 5) == "╔═[■]"; })) << tmux.capture();
  EXPECT_EQ(cells(1, 75, 5), "[↕]═╗");
  tmux.sendKeys({"F5"});
  ASSERT_TRUE(tmux.waitUntil([&] { return cells(5, 14, 5) == "╔═[■]"; })) << tmux.capture();

  tmux.sendKeys({"F6"});  // the backmost window, 1, comes to the front
  ASSERT_TRUE(tmux.waitUntil([&] { return cells(1, 2, 5) == "╔═[■]"; })) << tmux.capture();
  EXPECT_EQ(cells(5, 52, 2), "─┐") << tmux.capture();  // window 3, passive

  tmux.sendKeys({"M-f"});
  ASSERT_TRUE(tmux.waitFor("Question...")) << tmux.capture();
  tmux.sendKeys({"q"});
  ASSERT_TRUE(tmux.waitFor("Keep the windows open?")) << tmux.capture();
  tmux.sendKeys({"Enter"});  // the default button, Yes
  ASSERT_TRUE(tmux.waitFor("They stay.")) << tmux.capture();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.capture().find("They stay.") == std::string::npos; }))
      << tmux.capture();

  tmux.sendKeys({"M-x"});
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.paneDead(); })) << tmux.capture();
  EXPECT_EQ(tmux.deadStatus(), 0);
}

TEST_F(Demo, TheColourDialogRecoloursTheProgramOnOKAndNotOnCancel) {
  auto menuRow = [&] {
    std::string all = tmux.capture(true);
    return all.substr(0, all.find('\n'));
  };
  auto openColors = [&] {
    tmux.sendKeys({"M-f"});
    ASSERT_TRUE(tmux.waitFor("Colors...")) << tmux.capture();
    tmux.sendKeys({"o"});
    ASSERT_TRUE(tmux.waitFor("Text Text Text")) << tmux.capture();
  };
  auto closed = [&] { return tmux.capture().find("Text Text Text") == std::string::npos; };
  // The menu bar's normal text is black (ANSI 30) on light grey.
  ASSERT_NE(menuRow().find("\x1b[30mile"), std::string::npos) << menuRow();

  // Menus, Normal: the next foreground, blue (ANSI 34).
  openColors();
  tmux.sendKeys({"Down", "M-f", "Right", "Enter"});
  ASSERT_TRUE(tmux.waitUntil(closed)) << tmux.capture();
  ASSERT_TRUE(tmux.waitUntil([&] { return menuRow().find("\x1b[34mile") != std::string::npos; }))
      << menuRow();
  const std::string text = tmux.capture();

  // Another try, cancelled: the menu bar keeps the colour that OK gave it.
  openColors();
  tmux.sendKeys({"Down", "M-f", "Right", "Right", "M-b", "Down", "Escape"});
  ASSERT_TRUE(tmux.waitUntil(closed)) << tmux.capture();
  EXPECT_TRUE(tmux.waitUntil([&] { return tmux.capture() == text; })) << tmux.capture();
  EXPECT_NE(menuRow().find("\x1b[34mile"), std::string::npos) << menuRow();
}

}  // namespace
