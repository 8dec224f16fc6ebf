#include "platform/row_shifter.h"

#include "platform/encoder_sink.h"

namespace platform::encoding {

void RowShifter::shift(ShownScreen& shown, int y, int x, int count, bool insert) {
  shown.shiftCells(y, x, count, insert);
  for (CharShift& c : shifts_[static_cast<size_t>(y)]) {
    if (c.count != 0) continue;
    c = {x, count, insert};
    break;
  }
}

namespace {

constexpr int kMaxShift = 8;
constexpr int kMinSpan = 8;

// The shift of the differing cells [a, b) of a row (nr as it will be, sr as shown, W
// cells) that saves the most bytes: -k for k cells to the left, k to the right, 0 for
// none that saves any.
int bestShift(const Key* nr, const Key* sr, int a, int b, int W, bool terminalLarger) {
  // Only shifts whose first two cells fit are worth counting.
  auto fitsLeft = [&](int k) { return nr[a] == sr[a + k] && nr[a + 1] == sr[a + 1 + k]; };
  auto fitsRight = [&](int k) { return nr[b - 1] == sr[b - 1 - k] && nr[b - 2] == sr[b - 2 - k]; };
  bool any = false;
  for (int k = 1; k <= kMaxShift && k + 2 <= b - a && !any; ++k) any = fitsLeft(k) || fitsRight(k);
  if (!any) return 0;
  auto bytes = [&](int x) { return static_cast<long>(glyphSize(nr[x])); };
  long plain = 0;
  for (int x = a; x < b; ++x)
    if (nr[x] != sr[x]) plain += bytes(x);

  long best = 0;
  int bestK = 0;
  for (int k = 1; k <= kMaxShift && k + 2 <= b - a; ++k) {
    const long ops = b < W ? 2 * (5 + csiCost(k)) : 5 + csiCost(k);
    if (plain - ops <= best) break;  // larger shifts cost no less
    // Left: cells [a, b - k) come from k to the right, [b - k, b) are drawn.
    if (fitsLeft(k)) {
      long cost = ops;
      for (int x = a; x < b - k; ++x)
        if (nr[x] != sr[x + k]) cost += bytes(x);
      for (int x = b - k; x < b; ++x) cost += bytes(x);
      if (plain - cost > best) {
        best = plain - cost;
        bestK = -k;
      }
    }
    // Right: cells [a + k, b) come from k to the left, [a, a + k) are drawn. Up to the
    // edge it is an insert alone, which pushes the last cells out of the frame.
    if (fitsRight(k) && (b < W || !terminalLarger)) {
      long cost = ops;
      for (int x = a + k; x < b; ++x)
        if (nr[x] != sr[x - k]) cost += bytes(x);
      for (int x = a; x < a + k; ++x) cost += bytes(x);
      if (plain - cost > best) {
        best = plain - cost;
        bestK = k;
      }
    }
  }
  return bestK;
}

}  // namespace

bool RowShifter::shiftRow(const NextFrame& next, ShownScreen& shown, int y, bool terminalLarger) {
  const int W = next.width();
  const Key* nr = next.row(y);
  const Key* sr = shown.row(y);
  const int a = firstDifference(nr, sr, 0, W);
  const int b = endOfDifference(nr, sr, a, W);
  if (b - a < kMinSpan) return false;
  // Terminals differ in what a shift does to a wide character it splits or pushes out:
  // a row with wide characters where it would shift is drawn instead.
  for (int x = a; x < W; ++x)
    if ((nr[x] | sr[x]) & kWideTail) return false;
  const int bestK = bestShift(nr, sr, a, b, W, terminalLarger);
  if (bestK == 0) return false;
  if (bestK < 0) {
    shift(shown, y, a, -bestK, false);
    if (b < W) shift(shown, y, b + bestK, -bestK, true);
  } else {
    if (b < W) shift(shown, y, b - bestK, bestK, false);
    shift(shown, y, a, bestK, true);
  }
  return true;
}

}  // namespace platform::encoding
