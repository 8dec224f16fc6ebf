#pragma once
// The sliding-tile puzzle: fifteen lettered tiles and a gap on a 4 x 4 board, in a
// small blue window, with a move counter beside the board.
//
// TPuzzleView fills the window's interior. The board is shuffled by 500 legal moves,
// so it is always solvable. An arrow key slides the tile on the gap's other side in
// the arrow's direction; a click slides the clicked tile when it is next to the gap.
// Every key and press that reaches the view is its own. The counter stops at 1000.
// Once the board is in order all tiles take the first colour, and the next key or
// press only shuffles a new game.
//
// The board keeps a border of '?' around the playing cells, which is never the gap,
// so that a move looks at any neighbour without a range check; there is always exactly
// one gap. One generator shuffles every puzzle of a run: seeded once, from the time of
// day, when the first puzzle is made, unless seedPuzzle came first (as tests do).

#include <cstdint>

#include "framework/window.h"

// Rows and columns 1 to 4 are the game, 0 and 5 the border.
using TBoard = char[6][6];

class TPuzzleView : public TView {
 public:
  explicit TPuzzleView(const TRect& bounds);

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;

  // Slides a tile into the gap as the arrow key says (Down: the tile above the gap
  // moves down...), if the edge allows, then redraws.
  void moveKey(uint16_t keyCode);
  // Slides the tile under the mouse (screen coordinates) into the gap, if they are
  // neighbours, then redraws.
  void moveTile(TPoint where);
  // A new game: 500 random moves from the board as it is, counted from 0.
  void scramble();
  // Notes whether the board is in order, and redraws.
  void winCheck();

  TBoard board;
  uint16_t moves = 0;
  bool solved = false;

 private:
  // Moves the tile at (row, col) into the gap at (gapRow, gapCol) and counts it.
  void slide(int row, int col, int gapRow, int gapCol);
  // Moves as the arrow key says, without drawing: false when the edge blocks it.
  bool slideByKey(uint16_t keyCode);
};

class TPuzzleWindow : public TWindow {
 public:
  TPuzzleWindow();
};

// Seeds the generator that shuffles the puzzles.
void seedPuzzle(uint32_t seed);
