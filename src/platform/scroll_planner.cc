#include "platform/scroll_planner.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cursor_motion.h"
#include "platform/encoder_sink.h"

namespace platform::encoding {

void ScrollPlanner::startFrame(int width, int height) {
  studies_.resize(static_cast<size_t>(height));
  studied_.assign(static_cast<size_t>(height), 0);
  hash_.resize(static_cast<size_t>(height));
  hashed_.assign(static_cast<size_t>(height), 0);
  bytes_.resize(static_cast<size_t>(width) * height);
}

uint64_t ScrollPlanner::hashOf(const NextFrame& next, int y) {
  if (!hashed_[static_cast<size_t>(y)]) {
    hashed_[static_cast<size_t>(y)] = 1;
    hash_[static_cast<size_t>(y)] = hashRow(next.row(y), next.width());
  }
  return hash_[static_cast<size_t>(y)];
}

const ScrollPlanner::RowStudy& ScrollPlanner::study(const NextFrame& next, int y) {
  RowStudy& r = studies_[static_cast<size_t>(y)];
  if (studied_[static_cast<size_t>(y)]) return r;
  studied_[static_cast<size_t>(y)] = 1;
  const int width = next.width();
  const Key* k = next.row(y);
  uint8_t* b = &bytes_[static_cast<size_t>(y) * width];
  // Counted in locals: the byte stores could otherwise alias them.
  long bytes = 0;
  std::array<int, 8> blanks{};
  for (int x = 0; x < width; ++x) {
    const uint8_t size = glyphOf(k[x]).size;
    b[x] = size;
    bytes += size;
    // A blank's key is its background and the space, nothing else.
    blanks[k[x] >> 12 & 7] += (k[x] & ~0x7000u) == ' ';
  }
  r.bytes = bytes;
  r.blanks = blanks;
  return r;
}

long ScrollPlanner::rowCost(const NextFrame& next, const ShownScreen& shown, int y, int from) {
  study(next, y);
  const int width = next.width();
  const Key* n = next.row(y);
  const Key* s = shown.row(from);
  const uint8_t* b = &bytes_[static_cast<size_t>(y) * width];
  long cost = 0;
  for (int x = 0; x < width; x += kKeyBlock) {
    const int end = std::min(x + kKeyBlock, width);
    if (end - x == kKeyBlock && sameKeys(n + x, s + x, kKeyBlock)) continue;
    for (int i = x; i < end; ++i) cost += n[i] != s[i] ? b[i] : 0;
  }
  return cost;
}

std::optional<ScrollPlan> ScrollPlanner::plan(const NextFrame& next, const ShownScreen& shown,
                                              bool backgroundErase, bool linuxConsole) {
  const int H = next.height();
  const char* changed = next.changed;
  // An unchanged row's hash is the shown row's.
  for (int y = 0; y < H; ++y) {
    if (changed[y]) {
      hashOf(next, y);
    } else if (!hashed_[static_cast<size_t>(y)]) {
      hash_[static_cast<size_t>(y)] = shown.hash[static_cast<size_t>(y)];
      hashed_[static_cast<size_t>(y)] = 1;
    }
  }
  auto matches = [&](int y, int from) {
    return shown.known[static_cast<size_t>(from)] &&
           hash_[static_cast<size_t>(y)] == shown.hash[static_cast<size_t>(from)];
  };

  // The shift that most changed rows would be fixed by: new row y = shown row y + shift.
  // vote[s] counts the rows that shift s fixes, s from 1 - H to H - 1.
  votes_.assign(2 * static_cast<size_t>(H), 0);
  int* const vote = votes_.data() + H;
  for (int y = 0; y < H; ++y) {
    if (!changed[y]) continue;
    for (int from = 0; from < H; ++from)
      if (from != y && matches(y, from)) ++vote[from - y];
  }
  int shift = 0, bestCount = 0;
  for (int s = 1 - H; s <= H - 1; ++s) {
    const int count = vote[s];
    if (count > bestCount || (count == bestCount && count > 0 && std::abs(s) < std::abs(shift))) {
      bestCount = count;
      shift = s;
    }
  }
  if (bestCount < 2) return std::nullopt;
  const int n = std::abs(shift);

  // Per row: bytes to draw it over what is shown (d0), the saving of drawing it over the
  // shifted row instead (gain), the bytes of the whole row, and its blanks by background.
  auto& d0 = d0_;
  auto& gain = gain_;
  d0.assign(H, 0);
  gain.assign(H, 0);
  for (int y = 0; y < H; ++y) {
    if (changed[y]) d0[y] = rowCost(next, shown, y, y);
    const int from = y + shift;
    if (from >= 0 && from < H) gain[y] = d0[y] - (matches(y, from) ? 0 : rowCost(next, shown, y, from));
  }
  auto& prefix = prefix_;
  prefix.assign(H + 1, 0);
  for (int y = 0; y < H; ++y) prefix[y + 1] = prefix[y] + gain[y];

  // What the n rows from `first` that a scroll brings in save (negative: cost) against
  // drawing them as things are, with the background that fills them.
  const int penSgr = shown.pen.sgr;
  auto& fillSaved = fillSaved_;
  auto& fillBg = fillBg_;
  fillSaved.assign(H - n + 1, 0);
  fillBg.assign(H - n + 1, -1);
  for (int first = 0; first + n <= H; ++first) {
    long saved = 0;
    int bg = -1;
    if (backgroundErase) {
      std::array<int, 8> count{};
      for (int y = first; y < first + n; ++y) {
        const RowStudy& row = study(next, y);
        for (int b = 0; b < 8; ++b) count[b] += row.blanks[b];
      }
      bg = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
      for (int y = first; y < first + n; ++y) {
        const RowStudy& row = study(next, y);
        saved += d0[y] - (row.bytes - row.blanks[bg]);
      }
      // A change of background before the scroll, unless the pen has it already.
      if (penSgr < 0 || (penSgr >> 4 & 7) != bg) saved -= 6;
    } else {
      for (int y = first; y < first + n; ++y) saved += d0[y] - study(next, y).bytes;
    }
    fillSaved[first] = saved;
    fillBg[first] = bg;
  }

  auto& rowDigits = rowDigits_;
  rowDigits.resize(static_cast<size_t>(H));
  for (int y = 0; y < H; ++y) rowDigits[static_cast<size_t>(y)] = digits(y + 1);
  const Margins margins = shown.margins();
  const int penY = shown.pen.y;
  auto overhead = [&](int top, int bottom) {
    const bool same = top == margins.top && bottom == margins.bottom;
    long cost = 0;
    if (!same)
      cost += top == 0 && bottom == H - 1
                  ? 3
                  : 4 + rowDigits[static_cast<size_t>(top)] + rowDigits[static_cast<size_t>(bottom)];
    if (linuxConsole)
      cost += cupCost(0, top) + csiCost(n);
    else if (same && shift > 0 && n <= 3 && penY == bottom)
      cost += n;  // line feeds at the bottom margin
    else if (same && shift < 0 && n == 1 && penY == top)
      cost += 2;  // a reverse index at the top margin
    else
      cost += csiCost(n);
    return cost;
  };

  long bestGain = 0;
  std::optional<ScrollPlan> best;
  for (int top = 0; top < H; ++top) {
    for (int bottom = top + n; bottom < H; ++bottom) {
      const int first = shift > 0 ? bottom - n + 1 : top;
      long gained;
      if (shift > 0)  // rows top..bottom-n take shown rows top+n..bottom; the rest is fill
        gained = prefix[bottom - n + 1] - prefix[top] + fillSaved[first];
      else  // rows top+n..bottom take shown rows top..bottom-n
        gained = prefix[bottom + 1] - prefix[top + n] + fillSaved[first];
      gained -= overhead(top, bottom);
      if (gained > bestGain) {
        bestGain = gained;
        best = ScrollPlan{top, bottom, shift, fillBg[first]};
      }
    }
  }
  return best;
}

}  // namespace platform::encoding
