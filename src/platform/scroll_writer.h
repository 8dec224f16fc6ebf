#pragma once
// The bytes of a scroll of rows by the terminal, written or counted.

#include <cstdlib>

#include "platform/cursor_motion.h"
#include "platform/encoder_screens.h"
#include "platform/encoder_sink.h"
#include "platform/screen.h"
#include "platform/sgr_writer.h"

namespace platform::encoding {

// Rows top to bottom scrolled by `shift` rows, up when positive. The rows it brings in
// take background fillBg (-1: their contents are unknown), set beforehand in style
// fillStyle unless the pen has that background already. cost: the bytes of it all.
struct ScrollPlan {
  int top;
  int bottom;
  int shift;
  int fillBg;
  int fillStyle;
  long cost;
};

// ScrollWriter writes a scroll, through either sink, so that the cost the planner
// counts for one is what the encoder then sends: the change of style whose background
// fills the rows brought in, the scroll region, and the scroll itself (SU or SD, line
// feeds at the region's bottom, a reverse index at its top; on the Linux console
// delete or insert line). It updates the pen and the region it leaves, not the cells.
class ScrollWriter {
 public:
  ScrollWriter(const SgrWriter& sgr, bool linuxConsole, bool terminalLarger)
      : sgr_(sgr), linuxConsole_(linuxConsole), terminalLarger_(terminalLarger) {}

  // The style the rows brought in are filled in, to take background bg: that of the
  // first cell of that background among rows first to first + n - 1 of the frame, so
  // that what is drawn first there probably needs no further change; else the pen's
  // foreground on it.
  int fillStyle(const ScreenBuffer& frame, int first, int n, int bg, int penSgr) const;

  // The change of style before a scroll that fills rows with background bg.
  template <class Sink>
  void setFill(Sink& sink, TerminalState& t, int bg, int style) const {
    if (bg < 0 || (t.pen.sgr >= 0 && (t.pen.sgr >> 4 & 7) == bg)) return;
    sgr_.write(sink, t.pen.sgr, style);
    t.pen.sgr = style;
  }

  // Sets the scroll region to rows top to bottom unless it is set so already. Setting
  // it puts the cursor home. On a terminal larger than the frame the whole frame is a
  // region of its own, not the terminal's whole screen.
  template <class Sink>
  void setMargins(Sink& sink, TerminalState& t, int top, int bottom) const {
    const bool reset = top == 0 && bottom == t.height - 1 && !terminalLarger_;
    if (reset ? t.marginBottom < 0 : top == t.marginTop && bottom == t.marginBottom) return;
    if (reset) {
      sink.put("\x1b[r");
      t.marginTop = 0;
      t.marginBottom = -1;
    } else {
      sink.put("\x1b[");
      sink.putNumber(top + 1);
      sink.put(';');
      sink.putNumber(bottom + 1);
      sink.put('r');
      t.marginTop = top;
      t.marginBottom = bottom;
    }
    t.pen.x = t.pen.y = 0;
  }

  // The region and the scroll, the style being set.
  template <class Sink>
  void scrollRegion(Sink& sink, TerminalState& t, int top, int bottom, int shift) const {
    const int n = std::abs(shift);
    setMargins(sink, t, top, bottom);
    if (linuxConsole_) {
      putCup(sink, 0, top);
      putCsi(sink, n, shift > 0 ? 'M' : 'L');
      t.pen.x = t.pen.y = -1;
    } else if (shift > 0 && n <= 3 && t.pen.y == bottom) {
      sink.put('\n', static_cast<size_t>(n));  // the cursor stays on the margin
    } else if (shift < 0 && n == 1 && t.pen.y == top) {
      sink.put("\x1bM");
    } else {
      putCsi(sink, n, shift > 0 ? 'S' : 'T');  // the cursor stays where it is
    }
  }

  template <class Sink>
  void write(Sink& sink, TerminalState& t, const ScrollPlan& plan) const {
    setFill(sink, t, plan.fillBg, plan.fillStyle);
    scrollRegion(sink, t, plan.top, plan.bottom, plan.shift);
  }

  // What setFill and scrollRegion would send from state t.
  long fillCost(const TerminalState& t, int bg, int style) const {
    TerminalState trial = t;
    CountSink count;
    setFill(count, trial, bg, style);
    return static_cast<long>(count.count());
  }
  long regionCost(const TerminalState& t, int top, int bottom, int shift) const {
    TerminalState trial = t;
    CountSink count;
    scrollRegion(count, trial, top, bottom, shift);
    return static_cast<long>(count.count());
  }

 private:
  const SgrWriter& sgr_;
  bool linuxConsole_;
  bool terminalLarger_;
};

}  // namespace platform::encoding
