#pragma once
// Shifting text that moved sideways within a row with the terminal's delete and insert
// character.

#include <array>
#include <vector>

#include "platform/encoder_screens.h"

namespace platform::encoding {

// A DCH or an ICH of `count` cells at column x (count 0: none).
struct CharShift {
  int x = 0;
  int count = 0;
  bool insert = false;
};

// RowShifter finds text of a changed row that moved left or right by a few columns
// since the terminal showed it, and plans to shift it with the terminal when that saves
// bytes: for a move left, DCH at the start of the changed part and ICH where it ends,
// so that what lies right of it stays; for a move right the other way round. The shown
// row takes the shift at once; the bytes go with the row's first run, which the run
// orderer writes. A row has at most a DCH and an ICH.
class RowShifter {
 public:
  void startFrame(int height) { shifts_.assign(static_cast<size_t>(height), {}); }
  // Plans the shift of row y, if any saves bytes; answers whether it shifted. On a
  // terminal larger than the frame no insert pushes cells past the frame's right edge.
  bool shiftRow(const NextFrame& next, ShownScreen& shown, int y, bool terminalLarger);
  const std::array<CharShift, 2>& shiftsOf(int y) const { return shifts_[static_cast<size_t>(y)]; }

 private:
  void shift(ShownScreen& shown, int y, int x, int count, bool insert);

  std::vector<std::array<CharShift, 2>> shifts_;
};

}  // namespace platform::encoding
