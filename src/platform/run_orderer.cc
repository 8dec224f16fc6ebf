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
  // `withShifts`.
  template <class Sink>
  void approach(Sink& sink, Pen& pen, const Run& run, bool withShifts) const {
    if (withShifts) {
      for (const CharShift& c : shifter_.shiftsOf(run.y)) {
        if (c.count == 0) continue;
        cells_.moveTo(sink, pen, c.x, run.y);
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
    for (int x = 0; x < W;) {
      if (n[x] == s[x]) {
        ++x;
        continue;
      }
      int x0 = x;
      while (x < W && n[x] != s[x]) ++x;
      runs_.push_back({y, x0, x});
    }
  }
}

void RunOrderer::write(AppendSink& sink, Pen& pen, const CellWriter& cells, const RowShifter& shifter,
                       const Cursor* cursor) {
  const Writer writer(cells, shifter);
  const int n = static_cast<int>(runs_.size());
  int cellCount = 0;
  for (const Run& r : runs_) cellCount += r.x1 - r.x0;
  order_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order_[static_cast<size_t>(i)] = i;
  shiftDone_.assign(static_cast<size_t>(height_), 0);
  auto run = [&](size_t k) -> const Run& { return runs_[static_cast<size_t>(order_[k])]; };

  // Writes the runs from order_[from] on, cheapest next first: the cost of reaching a
  // run and setting its first cell's style.
  auto cheapestFirst = [&](size_t from) {
    for (size_t k = from; k < order_.size(); ++k) {
      size_t pick = k;
      size_t best = SIZE_MAX;
      for (size_t j = k; j < order_.size(); ++j) {
        const Run& r = run(j);
        Pen trial = pen;
        CountSink cost;
        writer.approach(cost, trial, r, !shiftDone_[static_cast<size_t>(r.y)]);
        cells.setStyle(cost, trial, r.x0, r.y);
        if (cost.count() < best) {
          best = cost.count();
          pick = j;
        }
      }
      // Keep the rest in row order, so that ties go to the earlier run.
      std::rotate(order_.begin() + static_cast<ptrdiff_t>(k), order_.begin() + static_cast<ptrdiff_t>(pick),
                  order_.begin() + static_cast<ptrdiff_t>(pick) + 1);
      writer.write(sink, pen, run(k), shiftDone_);
    }
  };

  if (n >= 2 && n <= 4 && cellCount <= 64) {
    size_t best = SIZE_MAX;
    do {
      Pen trial = pen;
      CountSink cost;
      trialDone_ = shiftDone_;
      for (int i : order_) writer.write(cost, trial, runs_[static_cast<size_t>(i)], trialDone_);
      if (cursor) cells.moveTo(cost, trial, cursor->x, cursor->y);
      if (cost.count() < best) {
        best = cost.count();
        bestOrder_ = order_;
      }
    } while (std::next_permutation(order_.begin(), order_.end()));
    order_ = bestOrder_;
  } else if (n >= 2 && n <= 12) {
    cheapestFirst(0);
    return;
  } else if (n > 12) {
    int count[256] = {};
    for (const Run& r : runs_) count[cells.styleAt(r.x0, r.y)] += r.x1 - r.x0;
    const int main = static_cast<int>(std::max_element(count, count + 256) - count);
    auto stray = [&](const Run& r) {
      if (r.x1 - r.x0 > 3) return false;
      for (int x = r.x0; x < r.x1; ++x)
        if (cells.styleAt(x, r.y) == main) return false;
      return true;
    };
    // Row order for the rest, then the strays (a stable partition, without its buffer).
    size_t k = 0;
    for (int i = 0; i < n; ++i)
      if (!stray(runs_[static_cast<size_t>(i)])) order_[k++] = i;
    const size_t strays = k;
    for (int i = 0; i < n; ++i)
      if (stray(runs_[static_cast<size_t>(i)])) order_[k++] = i;
    for (k = 0; k < strays; ++k) writer.write(sink, pen, run(k), shiftDone_);
    if (order_.size() - k <= 12) {
      cheapestFirst(k);
    } else {
      for (; k < order_.size(); ++k) writer.write(sink, pen, run(k), shiftDone_);
    }
    return;
  }
  for (size_t k = 0; k < order_.size(); ++k) writer.write(sink, pen, run(k), shiftDone_);
}

}  // namespace platform::encoding
