#include "platform/scroll_planner.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace platform::encoding {
namespace {

// The slot of a 64-bit hash in a table of `size` slots, a power of two.
size_t slotOf(uint64_t hash, size_t size) {
  return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1);
}

}  // namespace

void ScrollPlanner::startFrame(int width, int height) {
  if (width != width_) {  // rows of another width are other rows
    width_ = width;
    studies_.fill({});
    costs_.fill({});
  }
  rowStudies_.assign(static_cast<size_t>(height), RowStudy{});
  hash_.resize(static_cast<size_t>(height));
  hashed_.assign(static_cast<size_t>(height), 0);
}

uint64_t ScrollPlanner::hashOf(const NextFrame& next, int y) {
  if (!hashed_[static_cast<size_t>(y)]) {
    hashed_[static_cast<size_t>(y)] = 1;
    hash_[static_cast<size_t>(y)] = hashRow(next.row(y), next.width());
  }
  return hash_[static_cast<size_t>(y)];
}

const ScrollPlanner::RowStudy& ScrollPlanner::study(const NextFrame& next, int y) {
  RowStudy& r = rowStudies_[static_cast<size_t>(y)];
  if (r.bytes >= 0) return r;
  const uint64_t hash = hashOf(next, y);
  RowStudy& seen = studies_[slotOf(hash, studies_.size())];
  if (seen.bytes >= 0 && seen.hash == hash) return r = seen;
  const Key* k = next.row(y);
  long bytes = 0;
  std::array<int, 8> blanks{};
  for (int x = 0; x < next.width(); ++x) {
    bytes += static_cast<long>(glyphSize(k[x]));
    // A blank's key is its background and the space, nothing else.
    blanks[k[x] >> 28 & 7] += (k[x] & ~0x70000000u) == ' ';
  }
  return r = seen = RowStudy{hash, bytes, blanks};
}

long ScrollPlanner::rowCost(const NextFrame& next, const ShownScreen& shown, int y, int from) {
  CostEntry* entry = nullptr;
  uint64_t nextHash = 0, shownHash = 0;
  if (shown.known[static_cast<size_t>(from)]) {  // a row shown in part has no hash
    nextHash = hashOf(next, y);
    shownHash = shown.hash[static_cast<size_t>(from)];
    entry = &costs_[slotOf(nextHash ^ std::rotl(shownHash, 29), costs_.size())];
    if (entry->cost >= 0 && entry->next == nextHash && entry->shown == shownHash) return entry->cost;
  }
  const int width = next.width();
  const Key* n = next.row(y);
  const Key* s = shown.row(from);
  long cost = 0;
  for (int x = 0; x < width; x += kKeyBlock) {
    const int end = std::min(x + kKeyBlock, width);
    if (sameKeys(n + x, s + x, end - x)) continue;
    for (int i = x; i < end; ++i) cost += n[i] != s[i] ? static_cast<long>(glyphSize(n[i])) : 0;
  }
  if (entry) *entry = {nextHash, shownHash, cost};
  return cost;
}

std::optional<ScrollPlan> ScrollPlanner::plan(const NextFrame& next, const ShownScreen& shown,
                                              const ScrollWriter& writer, bool backgroundErase) {
  hashRows(next, shown);
  const int shift = bestShift(next, shown);
  if (shift == 0) return std::nullopt;
  rowGains(next, shown, shift);
  fillSavings(next, shown, writer, shift, backgroundErase);
  return bestRegion(shown, writer, shift);
}

// Every row's hash: a changed row's its own, an unchanged row's the shown row's.
void ScrollPlanner::hashRows(const NextFrame& next, const ShownScreen& shown) {
  for (int y = 0; y < next.height(); ++y) {
    if (next.changed[y]) {
      hashOf(next, y);
    } else if (!hashed_[static_cast<size_t>(y)]) {
      hash_[static_cast<size_t>(y)] = shown.hash[static_cast<size_t>(y)];
      hashed_[static_cast<size_t>(y)] = 1;
    }
  }
}

// The shift that most changed rows would be fixed by, the smaller of two as good (new
// row y = shown row y + shift), found through the shown rows by hash; 0 when none
// fixes two rows.
int ScrollPlanner::bestShift(const NextFrame& next, const ShownScreen& shown) {
  const int H = next.height();
  const size_t slots = std::bit_ceil(2 * static_cast<size_t>(H));
  firstShown_.assign(slots, -1);
  nextShown_.resize(static_cast<size_t>(H));
  for (int from = H - 1; from >= 0; --from) {
    if (!shown.known[static_cast<size_t>(from)]) continue;
    int& first = firstShown_[slotOf(shown.hash[static_cast<size_t>(from)], slots)];
    nextShown_[static_cast<size_t>(from)] = first;
    first = from;
  }
  // vote[s] counts the rows that shift s fixes, s from 1 - H to H - 1. The best is
  // kept as the votes come: the most votes, then the smaller shift, then the one down.
  votes_.assign(2 * static_cast<size_t>(H), 0);
  int* const vote = votes_.data() + H;
  int shift = 0, bestCount = 0;
  for (int y = 0; y < H; ++y) {
    if (!next.changed[y]) continue;
    const uint64_t hash = hash_[static_cast<size_t>(y)];
    for (int from = firstShown_[slotOf(hash, slots)]; from >= 0;
         from = nextShown_[static_cast<size_t>(from)]) {
      if (from == y || shown.hash[static_cast<size_t>(from)] != hash) continue;
      const int s = from - y, count = ++vote[s];
      if (count > bestCount || (count == bestCount && (std::abs(s) < std::abs(shift) ||
                                                       (std::abs(s) == std::abs(shift) && s < shift)))) {
        bestCount = count;
        shift = s;
      }
    }
  }
  return bestCount >= 2 ? shift : 0;
}

// Per row: the bytes to draw it over what is shown (d0), and the saving of drawing it
// over the shifted row instead (gain), summed from the top in prefix.
void ScrollPlanner::rowGains(const NextFrame& next, const ShownScreen& shown, int shift) {
  const int H = next.height();
  d0_.assign(static_cast<size_t>(H), 0);
  gain_.assign(static_cast<size_t>(H), 0);
  for (int y = 0; y < H; ++y) {
    const auto i = static_cast<size_t>(y);
    if (next.changed[y]) d0_[i] = rowCost(next, shown, y, y);
    const int from = y + shift;
    if (from >= 0 && from < H)
      gain_[i] = d0_[i] - (matches(shown, y, from) ? 0 : rowCost(next, shown, y, from));
  }
  prefix_.assign(static_cast<size_t>(H) + 1, 0);
  for (size_t y = 0; y < static_cast<size_t>(H); ++y) prefix_[y + 1] = prefix_[y] + gain_[y];
}

// What the n rows from `first` that a scroll brings in save against drawing them as
// things are (negative: cost), with the background that fills them and the style that
// sets it, whose bytes the writer counts.
void ScrollPlanner::fillSavings(const NextFrame& next, const ShownScreen& shown, const ScrollWriter& writer,
                                int shift, bool backgroundErase) {
  const int H = next.height(), n = std::abs(shift);
  const int firstRows = H - n + 1;
  const auto firsts = static_cast<size_t>(firstRows);
  fillSaved_.assign(firsts, 0);
  fillBg_.assign(firsts, -1);
  fillStyle_.assign(firsts, -1);
  for (int first = 0; first + n <= H; ++first) {
    long saved = 0;
    const auto i = static_cast<size_t>(first);
    if (backgroundErase) {
      std::array<int, 8> count{};
      for (int y = first; y < first + n; ++y) {
        const RowStudy& row = study(next, y);
        for (int b = 0; b < 8; ++b) count[b] += row.blanks[b];
      }
      const int bg = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
      for (int y = first; y < first + n; ++y) {
        const RowStudy& row = study(next, y);
        saved += d0_[static_cast<size_t>(y)] - (row.bytes - row.blanks[bg]);
      }
      fillBg_[i] = bg;
      fillStyle_[i] = writer.fillStyle(next.cells, first, n, bg, shown.pen.sgr);
    } else {
      for (int y = first; y < first + n; ++y) saved += d0_[static_cast<size_t>(y)] - study(next, y).bytes;
    }
    fillSaved_[i] = saved - writer.fillCost(shown, fillBg_[i], fillStyle_[i]);
  }
}

// The region whose scroll saves the most, its own bytes counted.
std::optional<ScrollPlan> ScrollPlanner::bestRegion(const ShownScreen& shown, const ScrollWriter& writer,
                                                    int shift) const {
  const int H = static_cast<int>(hash_.size()), n = std::abs(shift);
  long bestGain = 0;
  std::optional<ScrollPlan> best;
  for (int top = 0; top < H; ++top) {
    for (int bottom = top + n; bottom < H; ++bottom) {
      const int first = shift > 0 ? bottom - n + 1 : top;
      const auto f = static_cast<size_t>(first);
      // Rows top..bottom-n take shown rows top+n..bottom when the shift is up, rows
      // top+n..bottom take shown rows top..bottom-n when it is down; the rest is fill.
      const int moved = shift > 0 ? top : top + n, movedEnd = shift > 0 ? bottom - n + 1 : bottom + 1;
      const long gained =
          fillSaved_[f] + prefix_[static_cast<size_t>(movedEnd)] - prefix_[static_cast<size_t>(moved)];
      // A scroll takes a byte at least: a region that cannot gain more is not counted.
      if (gained - 1 <= bestGain) continue;
      const long region = writer.regionCost(shown, top, bottom, shift);
      if (gained - region > bestGain) {
        bestGain = gained - region;
        const long fill = writer.fillCost(shown, fillBg_[f], fillStyle_[f]);
        best = ScrollPlan{top, bottom, shift, fillBg_[f], fillStyle_[f], fill + region};
      }
    }
  }
  return best;
}

}  // namespace platform::encoding
