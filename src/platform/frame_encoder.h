#pragma once
// Turns screen frames into the bytes that show them on an xterm-style terminal.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace platform {

enum class ColorMode : uint8_t {
  Mono,       // no colours: bold, faint, underline, reverse and blink only
  Ansi16,     // the 16 ANSI colours
  TrueColor,  // the VGA palette as 24-bit colours
};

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
// included, encodes to nothing. After invalidate(), or when the frame's size differs,
// the next frame is drawn in full.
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
  using Key = uint32_t;  // a cell as it looks: glyph and style; kUnknown matches nothing
  static constexpr Key kUnknown = 0x10000;
  // Where the terminal's cursor is and which style is in effect (-1: unknown).
  struct Pen {
    int x = -1;
    int y = -1;
    int sgr = -1;
  };
  struct Run {  // changed cells [x0, x1) of row y
    int y, x0, x1;
  };
  // A cursor move: an absolute position, or a vertical step and a horizontal one.
  struct Move {
    enum Vertical : uint8_t { Stay, LineFeed, Down, ReverseIndex, Up, Row };
    enum Horizontal : uint8_t { Keep, Return, Column, ReturnRight, Right, Backspace, Left };
    bool absolute = true;
    Vertical v = Stay;
    Horizontal h = Keep;
    int cost = 0;
  };

  Key keyOf(Cell cell) const;
  static bool isBlank(Key key) { return (key & 0xFF) == ' '; }
  bool sgrFits(int sgr, Key key) const;
  void appendSgr(std::string& out, int from, int to) const;
  int sgrCost(int from, int to) const;
  // The rows of the scroll region in effect.
  int marginTop() const { return marginBottom_ < 0 ? 0 : marginTop_; }
  int marginBottom() const { return marginBottom_ < 0 ? height_ - 1 : marginBottom_; }
  Move planMove(const Pen& pen, int toX, int toY) const;
  void appendMove(std::string& out, const Pen& pen, int toX, int toY) const;
  void moveTo(std::string& out, Pen& pen, int x, int y) const;
  int moveCost(Pen& pen, int x, int y) const;
  void writeCell(std::string& out, Pen& pen, int x, int y) const;
  // Writes a run, after the shift of its row if that is still to be sent (done[y]).
  void writeRun(std::string& out, Pen& pen, const Run& run, std::vector<char>& done) const;
  void writeRunsFrom(std::string& out, size_t from);
  void writeRuns(std::string& out, const Cursor* cursor);

  // What scrollBand needs of row y of the frame: its bytes on the wire (per cell in
  // nextBytes_, in all) and its blanks by background; and, apart, its hash.
  struct RowStudy {
    long bytes;
    std::array<int, 8> blanks;
  };
  const RowStudy& study(int y);
  uint64_t hashOf(int y);
  // The glyph bytes of row y of the frame over shown row `shown`.
  long rowCost(int y, int shown);
  void markChangedRows();
  bool scrollBand(std::string& out);
  void setMargins(std::string& out, int top, int bottom);
  void applyScroll(std::string& out, int top, int bottom, int shift, int fillBg);
  bool shiftRow(int y);
  void shiftShown(int y, int x, int count, bool insert);

  EncoderOptions options_;
  struct SgrCostEntry {
    uint32_t key = UINT32_MAX;
    int cost = 0;
  };
  mutable std::array<SgrCostEntry, 256> sgrCosts_;
  uint8_t style_[256] = {};  // the style each attribute is shown in
  int blankMask_ = 0x70;     // what of a style a blank shows
  bool full_ = true;         // nothing of the terminal is known: draw everything
  int width_ = 0;
  int height_ = 0;
  // The scroll region set on the terminal, rows marginTop_ to marginBottom_; -1: none,
  // the whole screen scrolls.
  int marginTop_ = 0;
  int marginBottom_ = -1;
  const ScreenBuffer* frame_ = nullptr;  // the frame being encoded
  std::vector<Cell> lastCells_;  // the last frame as given
  std::vector<Key> next_;        // keys of the frame being encoded (then of the last one)
  std::vector<Key> shown_;       // what the terminal shows
  Pen pen_;
  int cursorVisible_ = -1;  // -1: unknown
  int cursorShape_ = -1;
  std::string body_;
  std::string scratch_;
  mutable std::string gap_;
  std::vector<Run> runs_;
  std::vector<int> order_, bestOrder_;
  // A row's shift: at most a DCH and an ICH, sent before the row's first run.
  struct CharShift {
    int x = 0;
    int count = 0;  // 0: none
    bool insert = false;
  };
  std::vector<std::array<CharShift, 2>> shifts_;
  std::vector<char> shiftDone_, trialDone_;
  std::vector<char> rowChanged_;
  // Hashes of the rows shown, valid where shownKnown_ (no cell is unknown), and the
  // study of this frame's rows, made when first needed.
  std::vector<uint64_t> shownHash_, hash_;
  std::vector<char> shownKnown_, studied_, hashed_;
  std::vector<RowStudy> studies_;
  std::vector<uint8_t> nextBytes_;
  // Working rows of scrollBand, kept to spare allocations.
  std::vector<long> d0_, gain_, prefix_, fillSaved_;
  std::vector<int> fillBg_, votes_, rowDigits_;
};

// The SGR parameters of a DOS colour (0 to 15) as foreground or background, in the
// given mode, without the CSI and the final "m"; e.g. "93" or "38;2;255;255;85".
std::string colorParameters(ColorMode mode, int dosColor, bool background);

}  // namespace platform
