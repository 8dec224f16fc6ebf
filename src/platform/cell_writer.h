#pragma once
// Writing the cells of a frame and moving the cursor to them.

#include "platform/cursor_motion.h"
#include "platform/encoder_screens.h"
#include "platform/sgr_writer.h"

namespace platform::encoding {

// CellWriter writes cells of the frame being encoded, each in its style, and moves the
// terminal's cursor to them, through either sink, so that the cost of an order of runs
// is counted by the code that writes it. It is made for one frame, once its scrolls are
// sent: the moves keep to the margins it is given. With autowrap off the cursor stays
// in the last column after a cell written there; on a terminal larger than the frame
// it goes on past the frame, and is taken as unknown.
class CellWriter {
 public:
  CellWriter(NextFrame frame, const SgrWriter& sgr, Margins margins, bool terminalLarger)
      : frame_(frame), sgr_(sgr), margins_(margins), terminalLarger_(terminalLarger) {}

  int styleAt(int x, int y) const { return sgr_.styleOf(cellAttr(frame_.cells.at(x, y))); }

  // Moves the cursor to (x, y), by writing the cells in between when that is shorter
  // than a move (and rewrite allows it): they are written as the frame has them, which
  // is right whether or not they changed, once the row's shifts are sent. The pen ends
  // at (x, y), in the style such cells leave.
  template <class Sink>
  void moveTo(Sink& sink, Pen& pen, int x, int y, bool rewrite = true) const;
  // The SGR that cell (x, y) needs, unless the pen's style shows it already.
  template <class Sink>
  void setStyle(Sink& sink, Pen& pen, int x, int y) const {
    if (!sgr_.fits(pen.sgr, frame_.row(y)[x])) changeStyle(sink, pen, x, y);
  }
  // Writes cells [x0, x1) of row y, the cursor being at (x0, y).
  template <class Sink>
  void writeCells(Sink& sink, Pen& pen, int y, int x0, int x1) const;

 private:
  template <class Sink>
  void changeStyle(Sink& sink, Pen& pen, int x, int y) const;

  NextFrame frame_;
  const SgrWriter& sgr_;
  Margins margins_;
  bool terminalLarger_;
};

}  // namespace platform::encoding
