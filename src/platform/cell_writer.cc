#include "platform/cell_writer.h"

namespace platform::encoding {

template <class Sink>
void CellWriter::moveTo(Sink& sink, Pen& pen, int x, int y) const {
  if (pen.x == x && pen.y == y) return;
  const Move move = planMove(pen, x, y, margins_);
  if (pen.y == y && pen.x >= 0 && pen.x < x && x - pen.x < move.cost) {
    // The cells on the way are counted first, and written only if they cost less.
    CountSink gap;
    Pen trial = pen;
    writeCells(gap, trial, y, pen.x, x);
    if (gap.count() < static_cast<size_t>(move.cost)) {
      writeCells(sink, pen, y, pen.x, x);
      return;
    }
  }
  writeMove(sink, move, pen, x, y);
  pen.x = x;
  pen.y = y;
}

template <class Sink>
void CellWriter::changeStyle(Sink& sink, Pen& pen, int x, int y) const {
  const int style = styleAt(x, y);
  sgr_.write(sink, pen.sgr, style);
  pen.sgr = style;
}

// Were autowrap on after all, the cursor would wait in the last column to wrap, and
// every move the encoder uses still starts from there.
template <class Sink>
void CellWriter::writeCells(Sink& sink, Pen& pen, int y, int x0, int x1) const {
  if (x1 <= x0) return;
  const Key* keys = frame_.row(y);
  for (int x = x0; x < x1; ++x) {
    const Key key = keys[x];
    if (!sgr_.fits(pen.sgr, key)) changeStyle(sink, pen, x, y);
    const Glyph& g = glyphOf(key);
    sink.put({g.bytes, g.size});
  }
  const int width = frame_.width();
  pen.x = x1 < width ? x1 : width - 1;
  pen.y = y;
  if (x1 == width && terminalLarger_) pen.x = pen.y = -1;
}

template void CellWriter::moveTo(AppendSink&, Pen&, int, int) const;
template void CellWriter::moveTo(CountSink&, Pen&, int, int) const;
template void CellWriter::changeStyle(AppendSink&, Pen&, int, int) const;
template void CellWriter::changeStyle(CountSink&, Pen&, int, int) const;
template void CellWriter::writeCells(AppendSink&, Pen&, int, int, int) const;
template void CellWriter::writeCells(CountSink&, Pen&, int, int, int) const;

}  // namespace platform::encoding
