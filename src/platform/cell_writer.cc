#include "platform/cell_writer.h"

#include "platform/textcells.h"

namespace platform::encoding {

template <class Sink>
void CellWriter::moveTo(Sink& sink, Pen& pen, int x, int y, bool rewrite) const {
  if (pen.x == x && pen.y == y) return;
  const Move move = planMove(pen, x, y, margins_);
  // Rewriting the cells on the way starts and ends between whole characters.
  const Key* keys = frame_.row(y);
  if (rewrite && pen.y == y && pen.x >= 0 && pen.x < x && x - pen.x < move.cost &&
      !(keys[pen.x] & kWideTail) && !(keys[x] & kWideTail)) {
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
// every move the encoder uses still starts from there. A wide character is written at
// its first half and covers the second; a half without the other (a frame that broke
// the pair) is written as a blank, so that the cursor moves as counted.
template <class Sink>
void CellWriter::writeCells(Sink& sink, Pen& pen, int y, int x0, int x1) const {
  if (x1 <= x0) return;
  const Key* keys = frame_.row(y);
  const int width = frame_.width();
  char buffer[4];
  for (int x = x0; x < x1; ++x) {
    const Key key = keys[x];
    const bool tail = (key & kWideTail) != 0;
    if (tail && x > x0 && isWideHead(keys, x - 1, width)) continue;
    if (!sgr_.fits(pen.sgr, key)) changeStyle(sink, pen, x, y);
    // A lone half, of either kind, is a blank.
    const bool whole = !tail && (isWideHead(keys, x, width) || cellCharWidth(key & kCellCharMask) == 1);
    if (whole)
      sink.put(glyph(key, buffer));
    else
      sink.put(' ');
  }
  pen.x = x1 < width ? x1 : width - 1;
  pen.y = y;
  if (x1 == width && terminalLarger_) pen.x = pen.y = -1;
}

template void CellWriter::moveTo(AppendSink&, Pen&, int, int, bool) const;
template void CellWriter::moveTo(CountSink&, Pen&, int, int, bool) const;
template void CellWriter::changeStyle(AppendSink&, Pen&, int, int) const;
template void CellWriter::changeStyle(CountSink&, Pen&, int, int) const;
template void CellWriter::writeCells(AppendSink&, Pen&, int, int, int) const;
template void CellWriter::writeCells(CountSink&, Pen&, int, int, int) const;

}  // namespace platform::encoding
