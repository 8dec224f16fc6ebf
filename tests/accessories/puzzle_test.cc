// The puzzle: the shuffle (legal, solvable, seeded), moves by arrow keys and by mouse,
// blocked moves, the counter and its cap, and the solved board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "accessories/puzzle.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

class Puzzle : public quilltest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    start();
    seedPuzzle(1);
    window = new TPuzzleWindow;
    desktop->insert(window);
    view = dynamic_cast<TPuzzleView*>(window->current);
    ASSERT_NE(view, nullptr);
  }
  // The 16 playing cells, row after row.
  static std::string cells(const TPuzzleView& v) {
    std::string s;
    for (int r = 1; r <= 4; ++r) s.append(&v.board[r][1], 4);
    return s;
  }
  void setCells(std::string_view s) {
    for (int r = 1; r <= 4; ++r) std::memcpy(&view->board[r][1], s.data() + (r - 1) * 4, 4);
    view->moves = 0;
    view->solved = false;
    view->drawView();
  }
  // The screen cell of the tile at board row r, column c: the window stands at (1, 1)
  // of the desktop, the view at (1, 1) of the window.
  static TPoint tile(int r, int c) { return {2 + 3 * (c - 1) + 1, 3 + r - 1}; }
  // Line y of the view.
  std::string line(int y) const { return text(2, 3 + y, 18); }

  TPuzzleWindow* window = nullptr;
  TPuzzleView* view = nullptr;
};

// Whether a 4 x 4 arrangement can be sorted: the inversions of the tiles and the
// gap's row counted from the bottom have opposite parities.
bool solvable(const std::string& cells) {
  int inversions = 0;
  for (size_t i = 0; i < 16; ++i)
    for (size_t j = i + 1; j < 16; ++j)
      if (cells[i] != ' ' && cells[j] != ' ' && cells[i] > cells[j]) ++inversions;
  const int gapRowFromBottom = 4 - static_cast<int>(cells.find(' ') / 4);
  return (inversions + gapRowFromBottom) % 2 == 1;
}

TEST_F(Puzzle, ANewGameIsAShuffleThatCanBeSolved) {
  EXPECT_EQ(line(0).substr(12), "      ");
  EXPECT_EQ(line(1).substr(12), " Move ");
  EXPECT_EQ(line(2).substr(12), "    0 ");
  EXPECT_EQ(view->moves, 0);
  EXPECT_FALSE(view->solved);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    seedPuzzle(seed);
    TPuzzleView v(TRect(0, 0, 18, 4));
    std::string c = cells(v);
    SCOPED_TRACE(c);
    EXPECT_TRUE(solvable(c));
    EXPECT_NE(c, "ABCDEFGHIJKLMNO ");
    std::sort(c.begin(), c.end());
    EXPECT_EQ(c, " ABCDEFGHIJKLMNO");
    // The border stays.
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(v.board[0][i], '?');
      EXPECT_EQ(v.board[5][i], '?');
      EXPECT_EQ(v.board[i][0], '?');
      EXPECT_EQ(v.board[i][5], '?');
    }
  }
  // One generator for the run: two puzzles made one after the other differ.
  TPuzzleView a(TRect(0, 0, 18, 4)), b(TRect(0, 0, 18, 4));
  EXPECT_NE(cells(a), cells(b));
  // And a seed gives the same game again.
  seedPuzzle(7);
  TPuzzleView c(TRect(0, 0, 18, 4));
  seedPuzzle(7);
  TPuzzleView d(TRect(0, 0, 18, 4));
  EXPECT_EQ(cells(c), cells(d));
}

TEST_F(Puzzle, ArrowsMoveTheTileBesideTheGapUnlessTheEdgeBlocks) {
  const struct {
    const char* before;
    uint16_t key;
    const char* after;
  } cases[] = {
      {"ABCDEFGHIJK LMNO", kbDown, "ABCDEFG IJKHLMNO"},   // the tile above moves down
      {"ABCDEFGHIJK LMNO", kbUp, "ABCDEFGHIJKOLMN "},     // the tile below moves up
      {"ABCDEFGHIJK LMNO", kbRight, "ABCDEFGHIJ KLMNO"},  // the tile on the left
      {"ABCDEFGHIJKL MNO", kbLeft, "ABCDEFGHIJKLM NO"},   // the tile on the right
      {"AB CDEFGHIJKLMNO", kbDown, "AB CDEFGHIJKLMNO"},   // gap in the top row
      {"ABCDEFGHIJKLMN O", kbUp, "ABCDEFGHIJKLMN O"},     // in the bottom row
      {"ABCD EFGHIJKLMNO", kbRight, "ABCD EFGHIJKLMNO"},  // in the left column
      {"ABCDEFG HIJKLMNO", kbLeft, "ABCDEFG HIJKLMNO"},   // in the right column
      {"ABCDEFGHIJK LMNO", kbHome, "ABCDEFGHIJK LMNO"},   // not an arrow
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " key " + std::to_string(c.key));
    setCells(c.before);
    TEvent e = keyEvent(c.key);
    view->handleEvent(e);
    EXPECT_EQ(e.what, evNothing);  // every key is consumed
    EXPECT_EQ(cells(*view), c.after);
    EXPECT_EQ(view->moves, std::string(c.before) == c.after ? 0 : 1);
  }
}

TEST_F(Puzzle, AClickMovesATileNextToTheGap) {
  setCells("ABCDEFGHIJK LMNO");  // the gap at row 3, column 4
  const TPoint beside = tile(3, 3), above = tile(2, 4), far = tile(1, 1), gap = tile(3, 4);
  host.pushClick(far.x, far.y);   // not a neighbour
  host.pushClick(gap.x, gap.y);   // the gap itself
  host.pushClick(2 + 12, 3 + 2);  // the counter area
  at([&] {
    EXPECT_EQ(cells(*view), "ABCDEFGHIJK LMNO");
    EXPECT_EQ(view->moves, 0);
  });
  host.pushClick(beside.x - 1, beside.y);  // any of a tile's three columns
  at([&] { EXPECT_EQ(cells(*view), "ABCDEFGHIJ KLMNO"); });
  host.pushClick(above.x, above.y);  // no longer beside the gap
  runApp();
  EXPECT_EQ(cells(*view), "ABCDEFGHIJ KLMNO");
  EXPECT_EQ(view->moves, 1);
  EXPECT_EQ(line(2).substr(14, 3), "  1");
}

TEST_F(Puzzle, TheCounterStopsAt1000) {
  setCells("ABCDEFGHIJK LMNO");
  view->moves = 999;
  view->moveKey(kbRight);
  view->moveKey(kbLeft);
  EXPECT_EQ(view->moves, 1000);
  EXPECT_EQ(line(2).substr(12), "  1000");
}

TEST_F(Puzzle, TheSolvedBoardTurnsOneColourAndTheNextKeyShuffles) {
  setCells("ABCDEFGHIJKLMNO ");
  view->moveKey(kbRight);                               // one move away from solved
  const uint8_t first = 0x1E, second = 0x71;            // yellow on blue, blue on gray
  EXPECT_EQ(attr(tile(1, 2).x, tile(1, 2).y), second);  // B is shaded
  EXPECT_EQ(attr(tile(1, 1).x, tile(1, 1).y), first);
  host.pushKey(kbLeft);
  at([&] {
    EXPECT_TRUE(view->solved);
    EXPECT_EQ(line(2).substr(14, 3), "  2");  // the count stays visible
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(attrs(tile(r, c).x - 1, tile(r, c).y, 3), (std::vector<uint8_t>(3, first)));
  });
  host.pushKey('x');  // any key only starts a new game
  runApp();
  EXPECT_FALSE(view->solved);
  EXPECT_EQ(view->moves, 0);
  EXPECT_EQ(line(2).substr(14, 3), "  0");
  EXPECT_NE(cells(*view), "ABCDEFGHIJKLMNO ");
  int shaded = 0;  // the checkerboard is back
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) shaded += attr(tile(r, c).x, tile(r, c).y) == second;
  EXPECT_GT(shaded, 0);
}

}  // namespace
