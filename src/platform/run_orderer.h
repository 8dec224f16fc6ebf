#pragma once
// Writing the changed cells of a frame in the order that costs least.

#include <cstddef>
#include <vector>

#include "platform/encoder_screens.h"
#include "platform/encoder_sink.h"
#include "platform/screen.h"

namespace platform::encoding {

class CellWriter;
class RowShifter;

// RunOrderer finds the runs of cells that differ between the frame and what the
// terminal shows, and writes them in the order that costs least: every order of a few
// small runs is counted, with the cursor's final move; more runs go cheapest next
// first; a great many go row by row, as a repaint is best drawn, except short runs in
// a style other than the one most cells are drawn in: they come last, so that the pen
// does not change there and back on every row. A run goes after the shifts of its row,
// if they are still to be sent. Its working rows are kept to spare allocations.
class RunOrderer {
 public:
  void findRuns(const NextFrame& next, const ShownScreen& shown);
  // Writes the runs found; `cursor` (nullptr: none) is where the cursor goes after.
  void write(AppendSink& sink, Pen& pen, const CellWriter& cells, const RowShifter& shifter,
             const Cursor* cursor);

 private:
  struct Run {  // changed cells [x0, x1) of row y
    int y, x0, x1;
  };
  class Writer;

  void findBestOrder(const Writer& writer, const Pen& pen, const Cursor* cursor);
  void writeCheapestFirst(AppendSink& sink, Pen& pen, const Writer& writer, size_t from);
  size_t putStraysLast(const CellWriter& cells);
  void writeInOrder(AppendSink& sink, Pen& pen, const Writer& writer, size_t from, size_t to);

  std::vector<Run> runs_;
  std::vector<int> order_, bestOrder_;
  std::vector<char> shiftDone_, trialDone_;
  int height_ = 0;
};

}  // namespace platform::encoding
