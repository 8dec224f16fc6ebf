#pragma once
// Finding a band of rows that the terminal can scroll into place.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/encoder_screens.h"

namespace platform::encoding {

// Rows top to bottom scrolled by `shift` rows, up when positive; the rows it brings in
// take background fillBg (-1: their contents are unknown).
struct ScrollPlan {
  int top;
  int bottom;
  int shift;
  int fillBg;
};

// ScrollPlanner finds the shift that most changed rows of the frame moved by since the
// terminal showed them, and the region whose scroll by it saves the most bytes over
// drawing the rows as they are, its own bytes counted. What it learns of the frame's
// rows (their bytes, their blanks, their hashes) it keeps until startFrame, as several
// scrolls may be planned for one frame; its working rows are kept to spare
// allocations.
class ScrollPlanner {
 public:
  void startFrame(int width, int height);
  // The hash of row y of the frame.
  uint64_t hashOf(const NextFrame& next, int y);
  // backgroundErase: the rows a scroll brings in take the current background.
  std::optional<ScrollPlan> plan(const NextFrame& next, const ShownScreen& shown, bool backgroundErase,
                                 bool linuxConsole);

 private:
  // Row y's bytes on the wire (per cell in bytes_, in all) and its blanks by background.
  struct RowStudy {
    long bytes;
    std::array<int, 8> blanks;
  };
  const RowStudy& study(const NextFrame& next, int y);
  // The glyph bytes of row y of the frame drawn over shown row `from`.
  long rowCost(const NextFrame& next, const ShownScreen& shown, int y, int from);

  std::vector<uint64_t> hash_;
  std::vector<char> hashed_, studied_;
  std::vector<RowStudy> studies_;
  std::vector<uint8_t> bytes_;
  std::vector<long> d0_, gain_, prefix_, fillSaved_;
  std::vector<int> fillBg_, votes_, rowDigits_;
};

}  // namespace platform::encoding
