#include "platform/run_orderer.h"

#include <algorithm>
#include <cstdint>

#include "platform/cell_writer.h"
#include "platform/row_shifter.h"

namespace platform::encoding {

// Writes a run, or counts it, through either sink.
class RunOrderer::Writer {
 public:
  Writer(const CellWriter& cells, const RowShifter& shifter) : cells_(cells), shifter_(shifter) {}

  // Moves the cursor to the run's first cell, after the shifts of its row if
  // `withShifts`. Before a shift no cell of its row is rewritten on the way: a shift
  // still to come would move it.
  template <class Sink>
  void approach(Sink& sink, Pen& pen, const Run& run, bool withShifts) const {
    if (withShifts) {
      for (const CharShift& c : shifter_.shiftsOf(run.y)) {
        if (c.count == 0) continue;
        cells_.moveTo(sink, pen, c.x, run.y, false);
        putCsi(sink, c.count, c.insert ? '@' : 'P');  // the cursor stays
      }
    }
    cells_.moveTo(sink, pen, run.x0, run.y);
  }
  // done[y]: the shifts of row y are sent.
  template <class Sink>
  void write(Sink& sink, Pen& pen, const Run& run, std::vector<char>& done) const {
    approach(sink, pen, run, !done[static_cast<size_t>(run.y)]);
    done[static_cast<size_t>(run.y)] = 1;
    cells_.writeCells(sink, pen, run.y, run.x0, run.x1);
  }

  const CellWriter& cells() const { return cells_; }

 private:
  const CellWriter& cells_;
  const RowShifter& shifter_;
};

void RunOrderer::findRuns(const NextFrame& next, const ShownScreen& shown) {
  const int W = next.width();
  height_ = next.height();
  runs_.clear();
  for (int y = 0; y < height_; ++y) {
    if (!next.changed[y]) continue;
    const Key* n = next.row(y);
    const Key* s = shown.row(y);
    for (int x = firstDifference(n, s, 0, W); x < W; x = firstDifference(n, s, x, W)) {
      int x0 = x;
      while (x < W && n[x] != s[x]) ++x;
      // A run holds whole wide characters: the first half of a second half that
      // changed, the second half of a first half that did.
      if (x0 > 0 && (n[x0] & kWideTail)) --x0;
      if (x < W && (n[x] & kWideTail)) ++x;
      runs_.push_back({y, x0, x});
    }
  }
}

void RunOrderer::write(AppendSink& sink, Pen& pen, const CellWriter& cells, const RowShifter& shifter,
                       const Cursor* cursor) {
  const Writer writer(cells, shifter);
  const size_t n = runs_.size();
  int cellCount = 0;
  for (const Run& r : runs_) cellCount += r.x1 - r.x0;
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<int>(i);
  shiftDone_.assign(static_cast<size_t>(height_), 0);
  if (n < 2) {
    writeInOrder(sink, pen, writer, 0, n);
  } else if (n <= 4 && cellCount <= 64) {
    findBestOrder(writer, pen, cursor);
    writeInOrder(sink, pen, writer, 0, n);
  } else if (n <= 12) {
    writeCheapestFirst(sink, pen, writer, 0);
  } else {
    const size_t strays = putStraysLast(cells);
    writeInOrder(sink, pen, writer, 0, strays);
    if (n - strays <= 12)
      writeCheapestFirst(sink, pen, writer, strays);
    else
      writeInOrder(sink, pen, writer, strays, n);
  }
}

// Counts every order of the runs, with the cursor's final move, and keeps the cheapest.
void RunOrderer::findBestOrder(const Writer& writer, const Pen& pen, const Cursor* cursor) {
  size_t best = SIZE_MAX;
  do {
    Pen trial = pen;
    CountSink cost;
    trialDone_ = shiftDone_;
    for (int i : order_) writer.write(cost, trial, runs_[static_cast<size_t>(i)], trialDone_);
    if (cursor) writer.cells().moveTo(cost, trial, cursor->x, cursor->y);
    if (cost.count() < best) {
      best = cost.count();
      bestOrder_ = order_;
    }
  } while (std::next_permutation(order_.begin(), order_.end()));
  order_ = bestOrder_;
}

// Writes the runs from order_[from] on, cheapest next first: the cost of reaching a run
// and setting its first cell's style.
void RunOrderer::writeCheapestFirst(AppendSink& sink, Pen& pen, const Writer& writer, size_t from) {
  for (size_t k = from; k < order_.size(); ++k) {
    size_t pick = k;
    size_t best = SIZE_MAX;
    for (size_t j = k; j < order_.size(); ++j) {
      const Run& r = runs_[static_cast<size_t>(order_[j])];
      Pen trial = pen;
      CountSink cost;
      writer.approach(cost, trial, r, !shiftDone_[static_cast<size_t>(r.y)]);
      writer.cells().setStyle(cost, trial, r.x0, r.y);
      if (cost.count() < best) {
        best = cost.count();
        pick = j;
      }
    }
    // Keep the rest in row order, so that ties go to the earlier run.
    std::rotate(order_.begin() + static_cast<ptrdiff_t>(k), order_.begin() + static_cast<ptrdiff_t>(pick),
                order_.begin() + static_cast<ptrdiff_t>(pick) + 1);
    writeInOrder(sink, pen, writer, k, k + 1);
  }
}

// Puts the short runs drawn in none of the main style (the one most cells are drawn in)
// after the others, each part in row order (a stable partition, without its buffer).
// Answers where the strays begin.
size_t RunOrderer::putStraysLast(const CellWriter& cells) {
  int count[256] = {};
  for (const Run& r : runs_) count[cells.styleAt(r.x0, r.y)] += r.x1 - r.x0;
  const int main = static_cast<int>(std::max_element(count, count + 256) - count);
  auto stray = [&](const Run& r) {
    if (r.x1 - r.x0 > 3) return false;
    for (int x = r.x0; x < r.x1; ++x)
      if (cells.styleAt(x, r.y) == main) return false;
    return true;
  };
  size_t k = 0;
  for (size_t i = 0; i < runs_.size(); ++i)
    if (!stray(runs_[i])) order_[k++] = static_cast<int>(i);
  const size_t strays = k;
  for (size_t i = 0; i < runs_.size(); ++i)
    if (stray(runs_[i])) order_[k++] = static_cast<int>(i);
  return strays;
}

void RunOrderer::writeInOrder(AppendSink& sink, Pen& pen, const Writer& writer, size_t from, size_t to) {
  for (size_t k = from; k < to; ++k)
    writer.write(sink, pen, runs_[static_cast<size_t>(order_[k])], shiftDone_);
}

}  // namespace platform::encoding
