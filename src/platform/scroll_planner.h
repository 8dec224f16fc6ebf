#pragma once
// Finding a band of rows that the terminal can scroll into place.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/encoder_screens.h"
#include "platform/scroll_writer.h"

namespace platform::encoding {

// ScrollPlanner finds the shift that most changed rows of the frame moved by since the
// terminal showed them, and the region whose scroll by it saves the most bytes over
// drawing the rows as they are, the scroll's own bytes counted by the writer that
// sends them. What it learns of the frame's rows (their hashes, their studies) it keeps
// until startFrame, as several scrolls may be planned for one frame. Across frames it
// keeps the studies of rows and the costs of drawing one row over another by their
// hashes: while a text scrolls, the same rows come back a row further on. Its working
// rows are kept to spare allocations.
class ScrollPlanner {
 public:
  void startFrame(int width, int height);
  // The hash of row y of the frame.
  uint64_t hashOf(const NextFrame& next, int y);
  // backgroundErase: the rows a scroll brings in take the current background.
  std::optional<ScrollPlan> plan(const NextFrame& next, const ShownScreen& shown, const ScrollWriter& writer,
                                 bool backgroundErase);

 private:
  // A row's glyph bytes on the wire and its blanks by background.
  struct RowStudy {
    uint64_t hash = 0;
    long bytes = -1;  // -1: no row studied
    std::array<int, 8> blanks{};
  };
  // The glyph bytes of drawing the row of hash `next` over the shown row of hash `shown`.
  struct CostEntry {
    uint64_t next = 0;
    uint64_t shown = 0;
    long cost = -1;  // -1: none
  };

  // The steps of plan(), in order.
  void hashRows(const NextFrame& next, const ShownScreen& shown);
  int bestShift(const NextFrame& next, const ShownScreen& shown);
  void rowGains(const NextFrame& next, const ShownScreen& shown, int shift);
  void fillSavings(const NextFrame& next, const ShownScreen& shown, const ScrollWriter& writer, int shift,
                   bool backgroundErase);
  std::optional<ScrollPlan> bestRegion(const ShownScreen& shown, const ScrollWriter& writer, int shift) const;

  // Row y of the frame is shown row `from`, by their hashes.
  bool matches(const ShownScreen& shown, int y, int from) const {
    return shown.known[static_cast<size_t>(from)] &&
           hash_[static_cast<size_t>(y)] == shown.hash[static_cast<size_t>(from)];
  }
  const RowStudy& study(const NextFrame& next, int y);
  // The glyph bytes of row y of the frame drawn over shown row `from`.
  long rowCost(const NextFrame& next, const ShownScreen& shown, int y, int from);

  int width_ = -1;
  std::vector<uint64_t> hash_;
  std::vector<char> hashed_;
  std::vector<RowStudy> rowStudies_;         // of this frame's rows (bytes -1: not yet)
  std::array<RowStudy, 256> studies_;        // of rows seen, by hash
  std::array<CostEntry, 1024> costs_;        // by the hashes of both rows
  std::vector<int> firstShown_, nextShown_;  // shown rows by hash: the first in a slot, then a chain
  std::vector<long> d0_, gain_, prefix_, fillSaved_;
  std::vector<int> fillBg_, fillStyle_, votes_;
};

}  // namespace platform::encoding
