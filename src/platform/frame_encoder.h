#pragma once
// Turns screen frames into the bytes that show them on an xterm-style terminal.

#include <string>
#include <vector>

#include "platform/encoder_screens.h"
#include "platform/row_shifter.h"
#include "platform/run_orderer.h"
#include "platform/screen.h"
#include "platform/scroll_planner.h"
#include "platform/sgr_writer.h"

namespace platform {
namespace encoding {
class CellWriter;
}

struct EncoderOptions {
  ColorMode color = ColorMode::Ansi16;
  // Lines that a scroll brings in take the current background colour (terminfo "bce").
  // When false their contents are taken as unknown and drawn in full.
  bool backgroundErase = true;
  // The Linux console: no cursor shapes by DECSCUSR (it has CSI ? n c instead) and no
  // SU/SD, so scrolling uses delete and insert line.
  bool linuxConsole = false;
  // The terminal is wider or taller than the frame (larger than the largest screen): no
  // character insert pushes cells past the frame's right edge, and scrolls keep to a
  // region of the frame's rows.
  bool terminalLarger = false;
};

// FrameEncoder keeps what the terminal shows (cells, cursor, current attribute, scroll
// region) and turns the next frame into the bytes that bring the terminal from the one
// to the other: only the cells that changed, reached with the cheapest cursor moves (or
// by rewriting a short unchanged gap), with an SGR only where the attribute changes,
// code page 437 as UTF-8, in the order that costs least. A band of whole rows that
// moved up or down is scrolled by the terminal first, and a row whose text moved left
// or right is shifted with delete and insert character.
// The encoder assumes autowrap is off and output processing (OPOST) is off, as the
// terminal layer sets them. The scroll region it sets stays set between frames; leaving
// full-screen mode must reset it (CSI r). A frame that changes nothing, cursor
// included, encodes to nothing. A row of the buffer encoded last time whose stamp is
// the one noted then is taken as it was without a look (screen.h: every write renews
// a row's stamp); the rows written are compared with the last frame a block of cells
// at a time. After invalidate(), or when the frame's size differs,
// the next frame is drawn in full.
// encode() runs the steps; the parts beside it do the work: the scroll planner with
// the scroll writer, the row shifter, the run orderer, the cell writer with cursor
// motion, and the SGR writer, over a sink that appends bytes or only counts them.
class FrameEncoder {
 public:
  explicit FrameEncoder(EncoderOptions options = {}) { setOptions(options); }

  const EncoderOptions& options() const { return options_; }
  // New options apply from the next frame, which is then drawn in full.
  void setOptions(EncoderOptions options);

  void invalidate();

  // The SGR that sets an attribute from scratch, as frames set it in these options.
  std::string sgrFor(uint8_t attr) const;

  // Appends the bytes for `frame` to `out` and takes the frame as shown.
  void encode(const ScreenBuffer& frame, std::string& out);
  std::string encode(const ScreenBuffer& frame);

  // Frames whose drawing is longer than this are wrapped in synchronized output with the
  // cursor hidden. A shorter one (a page of text is about 900 bytes) reaches the
  // terminal in one write that it reads whole, so it is shown at once anyway, and the
  // 28 bytes of the wrapper would be spent for nothing.
  static constexpr size_t kSyncThreshold = 1024;

 private:
  // The steps of encode(), in order.
  void forgetTerminal(int width, int height, encoding::AppendSink& body);
  int keyRows(const ScreenBuffer& frame);
  bool rekeyChangedBlocks(const Cell* cells, Cell* last, encoding::Key* keys, int width) const;
  void scrollBands(const encoding::NextFrame& next, int changedRows, encoding::AppendSink& body);
  void shiftRows(const encoding::NextFrame& next);
  void takeAsShown(const encoding::NextFrame& next);
  void finish(const encoding::CellWriter& cells, const Cursor* cursor, std::string& out);

  int markChangedRows(const encoding::NextFrame& next);

  EncoderOptions options_;
  encoding::SgrWriter sgr_;
  bool full_ = true;  // nothing of the terminal is known: draw everything
  encoding::ShownScreen shown_;
  int cursorVisible_ = -1;  // -1: unknown
  int cursorShape_ = -1;
  std::vector<Cell> lastCells_;                  // the last frame as given
  uint64_t lastIdentity_ = 0;                    // the buffer it came from
  std::vector<ScreenBuffer::Stamp> lastStamps_;  // and its rows' stamps then
  std::vector<encoding::Key> next_;              // keys of the frame being encoded (then of the last one)
  std::vector<char> rowChanged_;                 // rows of the frame being encoded that differ from the shown
  encoding::ScrollPlanner scrolls_;
  encoding::RowShifter shifter_;
  encoding::RunOrderer runs_;
  std::string body_;  // the frame's drawing, which the wrapper goes around; kept to spare allocations
};

}  // namespace platform
