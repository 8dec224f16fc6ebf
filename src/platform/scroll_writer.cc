/*
 * Scans the frame row by row for a fill style, stopping at the first match.
 */
#include "platform/scroll_writer.h"

namespace platform::encoding {

int ScrollWriter::fillStyle(const ScreenBuffer& frame, int first, int n, int bg, int penSgr) const {
  for (int y = first; y < first + n; ++y) {
    const Cell* r = frame.row(y);
    for (int x = 0; x < frame.width(); ++x)
      if ((cellAttr(r[x]) >> 4 & 7) == bg) return sgr_.styleOf(cellAttr(r[x]));
  }
  // With bg 1, pen 0x4E gives 0x1E; an unknown pen (-1) gives 0x17.
  return bg << 4 | (penSgr >= 0 ? penSgr & 0x0F : 0x07);
}

}  // namespace platform::encoding
