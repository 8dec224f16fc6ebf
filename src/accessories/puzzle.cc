/*
 * Runs the sliding-tile game on a character array whose contents are the whole position.
 * handleEvent passes a press to moveTile and a key to moveKey; both end in slide, the one place
 * where a tile and the gap change places and the count goes up. winCheck then compares the array
 * with the solved one and sets the flag that draw and the next event look at. scramble plays
 * through the same slideByKey as the user, which keeps the position reachable.
 */
#include "accessories/puzzle.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "platform/keycodes.h"
#include "platform/platform.h"

namespace {

// The solved board, row after row, border included.
constexpr char puzzleSolved[] = "???????ABCD??EFGH??IJKL??MNO ???????";
constexpr uint16_t maxMoves = 1000;
// Must not exceed maxMoves: slide stops counting there, and the loop in scramble waits for the
// count to reach this number.
constexpr uint16_t scrambleMoves = 500;

// Which colour each letter A to P takes: 0 the first, 1 the second. In order, they
// make a checkerboard.
constexpr uint8_t tileShade[16] = {0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0};

struct Generator {
  std::mt19937 engine;
  bool seeded = false;
};

Generator& generator() {
  static Generator g;
  return g;
}

}  // namespace

void seedPuzzle(uint32_t seed) {
  generator().engine.seed(seed);
  generator().seeded = true;
}

TPuzzleView::TPuzzleView(const TRect& bounds) : TView(bounds) {
  if (!generator().seeded) {
    const platform::TimeOfDay t = platform::host().timeOfDay();
    // Hundredths of a second since midnight, at most 8,639,999, so the value fits easily.
    seedPuzzle(static_cast<uint32_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths));
  }
  options |= ofSelectable;
  std::memset(board, '?', sizeof board);
  // Copies only the four playing cells of each row; for row 1 the offset is 7, the letter A.
  for (int r = 1; r <= 4; ++r) std::memcpy(&board[r][1], &puzzleSolved[r * 6 + 1], 4);
  scramble();
}

TPalette& TPuzzleView::getPalette() const {
  static TPalette palette("\x06\x07");
  return palette;
}

// Checks nothing: the caller must have made sure that the second cell is the gap and the first a
// playing cell next to it.
void TPuzzleView::slide(int row, int col, int gapRow, int gapCol) {
  board[gapRow][gapCol] = board[row][col];
  board[row][col] = ' ';
  if (moves < maxMoves) ++moves;
}

bool TPuzzleView::slideByKey(uint16_t keyCode) {
  int gapRow = 0, gapCol = 0;
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c)
      if (board[r][c] == ' ') {
        gapRow = r;
        gapCol = c;
      }
  // The arrow names the way the tile travels.
  int row = gapRow, col = gapCol;
  switch (keyCode) {
    case kbDown: --row; break;
    case kbUp: ++row; break;
    case kbRight: --col; break;
    case kbLeft: ++col; break;
    default: return false;
  }
  // Without this a border '?' would slide into the board. With the gap at (4, 4), Down moves the
  // tile at (3, 4), but Up would need row 5 and is refused.
  if (row < 1 || row > 4 || col < 1 || col > 4) return false;
  slide(row, col, gapRow, gapCol);
  return true;
}

void TPuzzleView::moveKey(uint16_t keyCode) {
  slideByKey(keyCode);
  drawView();
}

void TPuzzleView::moveTile(TPoint where) {
  const TPoint p = makeLocal(where);
  // Each tile is three columns wide; left of the board gives column 0.
  const int col = (p.x + 3) / 3, row = p.y + 1;
  if (col >= 1 && col <= 4 && row >= 1 && row <= 4) {
    // Left, above, right, below: the border answers at the edges.
    constexpr int dr[4] = {0, -1, 0, 1}, dc[4] = {-1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
      if (board[row + dr[i]][col + dc[i]] == ' ') {
        slide(row, col, row + dr[i], col + dc[i]);
        break;
      }
    }
  }
  drawView();
}

void TPuzzleView::scramble() {
  // The engine yields 32-bit numbers, so shifting by 30 leaves the top two bits, an index from 0
  // to 3.
  static constexpr uint16_t keys[4] = {kbUp, kbDown, kbRight, kbLeft};
  moves = 0;
  solved = false;
  // Blocked attempts do not count: exactly 500 real moves.
  while (moves < scrambleMoves) slideByKey(keys[generator().engine() >> 30]);
  moves = 0;
  drawView();
}

void TPuzzleView::winCheck() {
  // Compares 36 bytes, border included; the string's closing null lies beyond them.
  solved = std::memcmp(board, puzzleSolved, sizeof board) == 0;
  drawView();
}

void TPuzzleView::draw() {
  const auto first = static_cast<uint8_t>(getColor(1));
  const auto second = solved ? first : static_cast<uint8_t>(getColor(2));
  TDrawBuffer b;
  for (int r = 1; r <= 4; ++r) {
    b.moveChar(0, ' ', first, size.x);
    if (r == 2) b.moveStr(13, "Move", first);
    if (r == 3) {
      char count[8];
      std::snprintf(count, sizeof count, "%3u", static_cast<unsigned>(moves));
      b.moveStr(14, count, first);
    }
    for (int c = 1; c <= 4; ++c) {
      const char tile = board[r][c];
      // The range test comes first because the gap, a space, would index outside tileShade; it
      // takes the first colour.
      const uint8_t color = tile >= 'A' && tile <= 'P' && tileShade[tile - 'A'] ? second : first;
      b.moveChar(3 * (c - 1), ' ', color, 3);
      b.moveChar(3 * (c - 1) + 1, tile, color, 1);
    }
    writeLine(0, r - 1, size.x, 1, b);
  }
}

void TPuzzleView::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  // Returns before the move code, so the event that starts a new game does not also slide a tile.
  if (solved && (event.what & (evMouseDown | evKeyDown))) {
    scramble();
    clearEvent(event);
    return;
  }
  if (event.what == evMouseDown)
    moveTile(event.where);
  else if (event.what == evKeyDown)
    moveKey(event.keyCode);
  else
    return;
  clearEvent(event);
  winCheck();
}

TPuzzleWindow::TPuzzleWindow() : TWindow(TRect(1, 1, 21, 7), "Puzzle", wnNoNumber) {
  flags &= static_cast<uint8_t>(~(wfGrow | wfZoom));
  growMode = 0;
  TRect r = getExtent();
  r.grow(-1, -1);
  insert(new TPuzzleView(r));
}
