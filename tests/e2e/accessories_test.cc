// The desk accessories in a real terminal: each opens from the first menu, works by
// keys and by mouse, and closes again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux.h"

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

class Accessories : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmux.ok()) << tmux.error();
    ASSERT_TRUE(tmux.waitFor("Quill text editor, version 2.54")) << tmux.capture();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(gone("Information")) << tmux.capture();
  }

  bool gone(const std::string& text) {
    return tmux.waitUntil([&] { return tmux.capture().find(text) == std::string::npos; });
  }
  // Row y from column x, n characters (the rows are UTF-8: counted in code points).
  std::string cells(int x, int y, int n) {
    const std::string row = tmux.lines()[static_cast<size_t>(y)];
    size_t at = 0;
    auto skip = [&](int count) {
      for (; count > 0 && at < row.size(); --count) {
        do ++at;
        while (at < row.size() && (static_cast<unsigned char>(row[at]) & 0xC0) == 0x80);
      }
    };
    skip(x);
    const size_t start = at;
    skip(n);
    return row.substr(start, at - start);
  }
  // Opens the first menu by keyboard and chooses the entry by its hot letter.
  void choose(const std::string& letter) {
    tmux.sendKeys({"F10", "Down"});
    ASSERT_TRUE(tmux.waitFor("│ Ascii table │")) << tmux.capture();
    tmux.sendText(letter);
  }

  Tmux tmux{80, 25, "env -u COLORTERM -u NO_COLOR " + shellQuote(quillBinary("quill"))};
};

TEST_F(Accessories, EachOpensFromTheFirstMenuWorksAndCloses) {
  // The calculator, from the menu by mouse; keys, then its buttons.
  tmux.click(2, 0);
  ASSERT_TRUE(tmux.waitFor("│ Calculator  │")) << tmux.capture();
  tmux.click(4, 7);
  ASSERT_TRUE(tmux.waitFor("Calculator")) << tmux.capture();
  ASSERT_TRUE(tmux.waitFor("║  C  ▄ ←  ▄ %  ▄ ±  ▄ ║")) << tmux.capture();
  tmux.sendText("2/3");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("0.6666666667")) << tmux.capture();
  // 7 * 6 = by clicks: the dialog's buttons start at column 7 and row 8 of the screen.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{9, 10}, {24, 12}, {19, 12}, {19, 16}})
    tmux.click(x, y);
  ASSERT_TRUE(tmux.waitFor(" 42   ║")) << tmux.capture();
  tmux.sendKeys({"M-F3"});
  ASSERT_TRUE(gone("Calculator")) << tmux.capture();

  // The calendar, by keys and by its arrows.
  choose("l");
  ASSERT_TRUE(tmux.waitFor("Su Mo Tu We Th Fr Sa")) << tmux.capture();
  std::string head = cells(2, 3, 14);
  int month = 0;
  while (month < 12 && head.rfind(kMonths[month], 0) != 0) ++month;
  ASSERT_LT(month, 12) << head;
  tmux.sendKeys({"Down"});
  ASSERT_TRUE(tmux.waitFor(std::string("║") + kMonths[(month + 1) % 12])) << tmux.capture();
  tmux.click(2 + 18, 3);  // ▼: back
  tmux.click(2 + 18, 3);
  ASSERT_TRUE(tmux.waitFor(std::string("║") + kMonths[(month + 11) % 12])) << tmux.capture();
  tmux.sendKeys({"Home"});
  ASSERT_TRUE(tmux.waitFor(std::string("║") + head)) << tmux.capture();
  tmux.sendKeys({"M-F3"});
  ASSERT_TRUE(gone("Su Mo Tu")) << tmux.capture();

  // The puzzle: a click on a tile beside the gap, then an arrow.
  choose("p");
  ASSERT_TRUE(tmux.waitFor("Move")) << tmux.capture();
  ASSERT_EQ(cells(16, 5, 3), "  0") << tmux.capture();
  int gapRow = -1, gapCol = -1;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (cells(2 + 3 * c + 1, 3 + r, 1) == " ") {
        gapRow = r;
        gapCol = c;
      }
  ASSERT_GE(gapRow, 0) << tmux.capture();
  const int col = gapCol > 0 ? gapCol - 1 : gapCol + 1;  // the tile beside it
  tmux.click(2 + 3 * col + 1, 3 + gapRow);
  ASSERT_TRUE(tmux.waitUntil([&] { return cells(16, 5, 3) == "  1"; })) << tmux.capture();
  tmux.sendKeys({gapCol > 0 ? "Left" : "Right"});  // and back
  ASSERT_TRUE(tmux.waitUntil([&] { return cells(16, 5, 3) == "  2"; })) << tmux.capture();
  tmux.sendKeys({"M-F3"});
  ASSERT_TRUE(gone("Move")) << tmux.capture();

  // The chart: its glyphs, a typed character and a click.
  choose("t");
  ASSERT_TRUE(tmux.waitFor("ASCII Chart")) << tmux.capture();
  EXPECT_EQ(cells(1, 2, 32), " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  EXPECT_EQ(cells(1, 9, 32), "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0");  // 255 is a no-break space
  tmux.sendText("A");
  ASSERT_TRUE(tmux.waitFor("Char: A Decimal:  65 Hex: 41")) << tmux.capture();
  tmux.click(1 + 26, 2 + 3);  // z
  ASSERT_TRUE(tmux.waitFor("Char: z Decimal: 122 Hex: 7A")) << tmux.capture();
  EXPECT_EQ(tmux.format("#{cursor_x},#{cursor_y}"), "27,5");  // the grid's cursor
  tmux.sendKeys({"M-F3"});
  ASSERT_TRUE(gone("ASCII Chart")) << tmux.capture();
}

}  // namespace
