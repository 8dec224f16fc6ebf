#include "platform/frame_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "platform/cell_writer.h"
#include "platform/cursor_motion.h"
#include "platform/encoder_sink.h"
#include "platform/scroll_writer.h"

namespace platform {

using namespace encoding;

void FrameEncoder::setOptions(EncoderOptions options) {
  options_ = options;
  sgr_ = SgrWriter(options.color);
  invalidate();
}

void FrameEncoder::invalidate() { full_ = true; }

std::string FrameEncoder::sgrFor(uint8_t attr) const {
  std::string out;
  AppendSink sink(out);
  sgr_.write(sink, -1, sgr_.styleOf(attr));
  return out;
}

std::string FrameEncoder::encode(const ScreenBuffer& frame) {
  std::string out;
  encode(frame, out);
  return out;
}

void FrameEncoder::encode(const ScreenBuffer& frame, std::string& out) {
  body_.clear();
  AppendSink body(body_);
  if (full_ || frame.width() != shown_.width || frame.height() != shown_.height)
    forgetTerminal(frame.width(), frame.height(), body);
  const int changedRows = keyRows(frame);
  const NextFrame next{frame, next_.data(), rowChanged_.data()};
  scrollBands(next, changedRows, body);
  shiftRows(next);
  runs_.findRuns(next, shown_);
  const CellWriter cells(next, sgr_, shown_.margins(), options_.terminalLarger);
  const Cursor& cursor = frame.cursor;
  const bool visible = cursor.visible && frame.contains(cursor.x, cursor.y);
  runs_.write(body, shown_.pen, cells, shifter_, visible ? &cursor : nullptr);
  takeAsShown(next);
  finish(cells, visible ? &cursor : nullptr, out);
}

// Nothing of the terminal is known: the next frame is drawn in full. A scroll region
// left set is given up: after a resize or a shell it may not hold.
void FrameEncoder::forgetTerminal(int width, int height, AppendSink& body) {
  shown_.forget(width, height);
  cursorVisible_ = cursorShape_ = -1;
  lastCells_.clear();
  full_ = false;
  if (shown_.marginBottom >= 0) {
    body.put("\x1b[r");
    shown_.marginTop = 0;
    shown_.marginBottom = -1;
    shown_.pen.x = shown_.pen.y = 0;
  }
}

// Makes the keys of the rows written since the last frame, and marks the rows that
// differ from what the terminal shows; answers how many do. A row whose stamp is the
// one noted with the last frame was not written since: it is shown already. Of a row
// written, only the blocks of cells that changed are keyed again: the terminal shows
// the last frame's keys, so the row differs from what it shows where a key changed.
int FrameEncoder::keyRows(const ScreenBuffer& frame) {
  const int W = frame.width(), H = frame.height();
  const size_t cells = static_cast<size_t>(W) * H;
  const bool known = lastCells_.size() == cells;  // the last frame's cells and keys are at hand
  const bool stamped = known && frame.identity() == lastIdentity_;
  next_.resize(cells);
  lastCells_.resize(cells);
  lastStamps_.resize(static_cast<size_t>(H));
  lastIdentity_ = frame.identity();
  rowChanged_.assign(static_cast<size_t>(H), 0);
  int changedRows = 0;
  for (int y = 0; y < H; ++y) {
    ScreenBuffer::Stamp& noted = lastStamps_[static_cast<size_t>(y)];
    if (stamped && frame.stamp(y) == noted) continue;
    noted = frame.stamp(y);
    const Cell* r = frame.row(y);
    Cell* last = &lastCells_[static_cast<size_t>(y) * W];
    Key* k = &next_[static_cast<size_t>(y) * W];
    bool changed;
    if (known) {
      changed = rekeyChangedBlocks(r, last, k, W);
    } else {
      std::copy(r, r + W, last);
      sgr_.keysOf(r, k, W);
      changed = !sameKeys(k, shown_.row(y), W);
    }
    if (changed) {
      rowChanged_[static_cast<size_t>(y)] = 1;
      ++changedRows;
    }
  }
  return changedRows;
}

namespace {

// Keys again n cells of a row if they differ from the last frame's (`last`, brought up
// to date); answers whether a key changed. A whole block comes with its size known to
// the compiler (an integral_constant), the row's last part with its own.
template <class Count>
bool rekeyBlock(const SgrWriter& sgr, const Cell* cells, Cell* last, Key* keys, Count n) {
  if (sameCells(cells, last, n)) return false;
  std::copy(cells, cells + n, last);
  Key fresh[kKeyBlock];
  sgr.keysOf(cells, fresh, n);
  if (sameKeys(fresh, keys, n)) return false;
  std::copy(fresh, fresh + n, keys);
  return true;
}

}  // namespace

// Keys again the blocks of a row's cells that differ from the last frame's; answers
// whether any key changed.
bool FrameEncoder::rekeyChangedBlocks(const Cell* cells, Cell* last, Key* keys, int width) const {
  bool changed = false;
  int x = 0;
  for (; x + kKeyBlock <= width; x += kKeyBlock)
    changed |= rekeyBlock(sgr_, cells + x, last + x, keys + x, std::integral_constant<int, kKeyBlock>{});
  if (x < width) changed |= rekeyBlock(sgr_, cells + x, last + x, keys + x, width - x);
  return changed;
}

// Scrolls bands of rows that moved, while a scroll saves bytes. A scroll fixes at
// least two changed rows. After one, rows that matched before may differ, and the
// reverse.
void FrameEncoder::scrollBands(const NextFrame& next, int changedRows, AppendSink& body) {
  scrolls_.startFrame(next.width(), next.height());
  const ScrollWriter writer(sgr_, options_.linuxConsole, options_.terminalLarger);
  const bool fillsWithBackground = options_.backgroundErase && options_.color != ColorMode::Mono;
  for (int scrolls = 0; changedRows >= 2 && scrolls < 4; ++scrolls) {
    const auto plan = scrolls_.plan(next, shown_, writer, fillsWithBackground);
    if (!plan) break;
    writer.write(body, shown_, *plan);
    shown_.scroll(plan->top, plan->bottom, plan->shift,
                  plan->fillBg >= 0 ? blankKey(plan->fillBg << 4) : kUnknown);
    changedRows = markChangedRows(next);
  }
}

void FrameEncoder::shiftRows(const NextFrame& next) {
  shifter_.startFrame(next.height());
  for (int y = 0; y < next.height(); ++y)
    if (next.changed[y]) shifter_.shiftRow(next, shown_, y, options_.terminalLarger);
}

// The terminal now shows the frame. Only the changed rows differ from what it showed
// before; their hashes are kept for the next frame's search for scrolled bands.
void FrameEncoder::takeAsShown(const NextFrame& next) {
  for (int y = 0; y < next.height(); ++y)
    if (next.changed[y]) shown_.showRow(y, next.row(y), scrolls_.hashOf(next, y));
}

// Sends the drawing, wrapped in synchronized output with the cursor hidden when it is
// long, and puts the cursor in place, in its shape, shown or hidden.
void FrameEncoder::finish(const CellWriter& cells, const Cursor* cursor, std::string& out) {
  const bool wrap = body_.size() > kSyncThreshold;
  if (wrap) out += "\x1b[?2026h";
  if ((wrap || !cursor) && cursorVisible_ != 0) {
    out += "\x1b[?25l";
    cursorVisible_ = 0;
  }
  out += body_;
  if (cursor) {
    AppendSink sink(out);
    cells.moveTo(sink, shown_.pen, cursor->x, cursor->y);
    int shape = cursor->shape == CursorShape::Block ? 1 : 0;
    if (cursorShape_ != shape) {
      if (options_.linuxConsole)
        out += shape ? "\x1b[?6c" : "\x1b[?2c";
      else
        out += shape ? "\x1b[1 q" : "\x1b[3 q";  // blinking, like the PC's text cursor
      cursorShape_ = shape;
    }
    if (cursorVisible_ != 1) {
      out += "\x1b[?25h";
      cursorVisible_ = 1;
    }
  }
  if (wrap) out += "\x1b[?2026l";
}

// rowChanged_[y]: row y of the frame differs from what the terminal shows. Answers how
// many rows do.
int FrameEncoder::markChangedRows(const NextFrame& next) {
  int changedRows = 0;
  for (int y = 0; y < next.height(); ++y) {
    const bool changed = !sameKeys(next.row(y), shown_.row(y), next.width());
    rowChanged_[static_cast<size_t>(y)] =
        changed;  // NOLINT(bugprone-narrowing-conversions): a bool is 0 or 1
    changedRows += changed;
  }
  return changedRows;
}

}  // namespace platform
