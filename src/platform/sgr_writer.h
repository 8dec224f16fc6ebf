#pragma once
// The styles the frame encoder shows attributes in, and the SGR sequences that set them.

#include <array>
#include <cstdint>
#include <string>

#include "platform/encoder_screens.h"
#include "platform/encoder_sink.h"
#include "platform/screen.h"

namespace platform {

enum class ColorMode : uint8_t {
  Mono,       // no colours: bold, faint, underline, reverse and blink only
  Ansi16,     // the 16 ANSI colours
  TrueColor,  // the VGA palette as 24-bit colours
};

// The SGR parameters of a DOS colour (0 to 15) as foreground or background, in the
// given mode, without the CSI and the final "m"; e.g. "93" or "38;2;255;255;85".
std::string colorParameters(ColorMode mode, int dosColor, bool background);

namespace encoding {

// SgrWriter knows the style each attribute is shown in, in its colour mode, and writes
// the SGR that takes the terminal from one style to another (from -1: unknown): the
// shorter of changing what differs and resetting first. In colour a style is the
// attribute itself; without colour it keeps what can still be shown. What a change
// costs is kept in a small cache, read when it is written to a CountSink: the run
// orderer asks the same few changes again and again.
class SgrWriter {
 public:
  explicit SgrWriter(ColorMode mode = ColorMode::Ansi16);

  int styleOf(uint8_t attr) const { return style_[attr]; }

  // A blank keeps only what of its style shows, so that blanks match more often.
  Key keyOf(Cell cell) const {
    const Key ch = cell & kKeyCharMask;
    const bool blank = ch == 0 || ch == ' ';  // NUL shows as a blank
    const unsigned style = style_[cellAttr(cell)] & (blank ? blankMask_ : 0xFF);
    return style << 24 | (blank ? ' ' : ch);
  }
  // The keys of n cells. In colour every attribute is its own style, so a cell's key is
  // the cell itself but for a blank's, and the loop has neither table nor branch.
  void keysOf(const Cell* cells, Key* keys, int n) const {
    if (!colour_) {
      for (int i = 0; i < n; ++i) keys[i] = keyOf(cells[i]);
      return;
    }
    for (int i = 0; i < n; ++i) {
      const Key cell = cells[i];
      const Key ch = cell & kKeyCharMask;
      keys[i] = ch == 0 || ch == ' ' ? (cell & 0x70000000) | ' ' : cell;
    }
  }
  // Whether the terminal, in style `sgr`, shows the cell of `key` as it should.
  bool fits(int sgr, Key key) const {
    if (sgr < 0) return false;
    const int style = keyStyle(key);
    return isBlank(key) ? (sgr & blankMask_) == style : sgr == style;
  }

  void write(AppendSink& sink, int from, int to) const;
  void write(CountSink& sink, int from, int to) const;

 private:
  ColorMode mode_;
  bool colour_;  // every attribute is its own style
  uint8_t style_[256];
  int blankMask_;  // what of a style a blank shows
  struct CostEntry {
    uint32_t key = UINT32_MAX;
    size_t cost = 0;
  };
  mutable std::array<CostEntry, 256> costs_;
};

}  // namespace encoding
}  // namespace platform
