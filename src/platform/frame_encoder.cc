#include "platform/frame_encoder.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"

namespace platform {
namespace {

// The Linux console's default VGA palette, in DOS order.
constexpr uint32_t kVgaRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// DOS colour order has blue in bit 0 and red in bit 2; ANSI has them the other way.
constexpr int ansiIndex(int dos) { return (dos & 0b1010) | ((dos & 1) << 2) | ((dos >> 2) & 1); }

// Mono styles.
constexpr int kBold = 1;
constexpr int kReverse = 2;
constexpr int kBlink = 4;
constexpr int kFaint = 8;
constexpr int kUnderline = 16;

// The UTF-8 form of each code page 437 glyph.
struct Glyph {
  uint8_t size;
  char bytes[3];
};
const std::array<Glyph, 256> kGlyphs = [] {
  std::array<Glyph, 256> t{};
  std::string s;
  for (int b = 0; b < 256; ++b) {
    s.clear();
    appendUtf8(s, cp437ToUnicode(static_cast<uint8_t>(b)));
    t[b].size = static_cast<uint8_t>(s.size());
    for (size_t i = 0; i < s.size() && i < 3; ++i) t[b].bytes[i] = s[i];
  }
  return t;
}();

// Cursor moves are tried by the dozen per frame: no printf here.
void appendNumber(std::string& out, int n) {
  char buf[12];
  char* p = buf + sizeof buf;
  unsigned v = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (n < 0) *--p = '-';
  out.append(p, static_cast<size_t>(buf + sizeof buf - p));
}

int digits(int n) {
  if (n < 10) return 1;
  if (n < 100) return 2;
  if (n < 1000) return 3;
  int d = 4;
  for (n /= 10000; n > 0; n /= 10) ++d;
  return d;
}

// CSI n <final>, leaving out a parameter of 1, which is every such sequence's default.
void appendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) appendNumber(out, n);
  out += final;
}
int csiCost(int n) { return 3 + (n != 1 ? digits(n) : 0); }

// Cursor position, 0-based in, 1-based out, with the defaults left out ("\e[;5H").
void appendCup(std::string& out, int x, int y) {
  out += "\x1b[";
  if (y != 0) appendNumber(out, y + 1);
  if (x != 0) {
    out += ';';
    appendNumber(out, x + 1);
  }
  out += 'H';
}
int cupCost(int x, int y) { return 3 + (y != 0 ? digits(y + 1) : 0) + (x != 0 ? 1 + digits(x + 1) : 0); }

// Two cells per multiply: a key fits in 17 bits.
uint64_t hashRow(const uint32_t* keys, int width) {
  uint64_t h = 1469598103934665603ull;
  int x = 0;
  for (; x + 1 < width; x += 2) {
    h ^= static_cast<uint64_t>(keys[x]) | static_cast<uint64_t>(keys[x + 1]) << 32;
    h *= 1099511628211ull;
  }
  if (x < width) {
    h ^= keys[x];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

void FrameEncoder::setOptions(EncoderOptions options) {
  options_ = options;
  // In colour modes a style is the attribute itself. Without colour it keeps what can
  // still be shown: a background at least as light as the text as reverse video, so
  // that a panel of one background looks the same whatever its text; bright text as
  // bold and dark gray text (disabled items, shadows) as faint; blue text on black as
  // underlined, as a monochrome adapter shows it (the colour dialog's "Underline"
  // choice); and blink.
  static constexpr int kLevel[8] = {0, 1, 3, 4, 2, 5, 6, 7};  // grey level by DOS colour
  for (int attr = 0; attr < 256; ++attr) {
    if (options_.color != ColorMode::Mono) {
      style_[attr] = static_cast<uint8_t>(attr);
      continue;
    }
    int fg = attr & 15, bg = attr >> 4 & 7;
    int style = 0;
    if (fg == 8)
      style |= kFaint;
    else if (fg > 8)
      style |= kBold;
    if (bg != 0 && kLevel[bg] >= kLevel[fg & 7]) style |= kReverse;
    if (bg == 0 && (fg & 7) == 1) style |= kUnderline;
    if (attr & 0x80) style |= kBlink;
    style_[attr] = static_cast<uint8_t>(style);
  }
  // A blank looks the same whatever its foreground and blink (but an underline shows).
  blankMask_ = options_.color == ColorMode::Mono ? kReverse | kUnderline : 0x70;
  for (SgrCostEntry& e : sgrCosts_) e.key = UINT32_MAX;
  invalidate();
}

void FrameEncoder::invalidate() { full_ = true; }

std::string FrameEncoder::sgrFor(uint8_t attr) const {
  std::string out;
  appendSgr(out, -1, style_[attr]);
  return out;
}

std::string FrameEncoder::encode(const ScreenBuffer& frame) {
  std::string out;
  encode(frame, out);
  return out;
}

// Blanks keep only what of their style shows, so that they match more often.
FrameEncoder::Key FrameEncoder::keyOf(Cell cell) const {
  uint8_t ch = cellChar(cell);
  if (ch == 0) ch = ' ';
  int style = style_[cellAttr(cell)];
  if (ch == ' ') style &= blankMask_;
  return static_cast<Key>(style) << 8 | ch;
}

bool FrameEncoder::sgrFits(int sgr, Key key) const {
  if (sgr < 0) return false;
  int style = static_cast<int>(key >> 8);
  return isBlank(key) ? (sgr & blankMask_) == style : sgr == style;
}

namespace {

// SGR parameters, built without allocating: the longest is "0;38;2;r;g;b;48;2;r;g;b;5".
class SgrParams {
 public:
  void add(const char* text) {
    if (size_ > 0) data_[size_++] = ';';
    while (*text) data_[size_++] = *text++;
  }
  void addNumber(int n) {
    char buf[4];
    int len = 0;
    do {
      buf[len++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n);
    if (size_ > 0) data_[size_++] = ';';
    while (len) data_[size_++] = buf[--len];
  }
  void addColor(ColorMode mode, int dos, bool background) {
    if (mode == ColorMode::TrueColor) {
      uint32_t rgb = kVgaRgb[dos & 15];
      add(background ? "48;2" : "38;2");
      addNumber(static_cast<int>(rgb >> 16));
      addNumber(static_cast<int>(rgb >> 8 & 0xFF));
      addNumber(static_cast<int>(rgb & 0xFF));
    } else {
      int ansi = ansiIndex(dos & 15);
      addNumber((ansi < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + (ansi & 7));
    }
  }
  size_t size() const { return size_; }
  const char* data() const { return data_; }

 private:
  char data_[64];
  size_t size_ = 0;
};

}  // namespace

std::string colorParameters(ColorMode mode, int dosColor, bool background) {
  if (mode == ColorMode::Mono) return "";
  SgrParams p;
  p.addColor(mode, dosColor, background);
  return std::string(p.data(), p.size());
}

namespace {

// The shorter of "change what differs" and "reset, then set everything", as parameters.
SgrParams sgrParams(ColorMode mode, int from, int to) {
  auto build = [&](SgrParams& p, int old, bool reset) {
    if (reset) p.add("0");
    if (mode == ColorMode::Mono) {
      // One parameter ends both bold and faint.
      if ((old & ~to) & (kBold | kFaint)) {
        p.add("22");
        old &= ~(kBold | kFaint);
      }
      if ((to & ~old) & kBold) p.add("1");
      if ((to & ~old) & kFaint) p.add("2");
      if ((to & kReverse) != (old & kReverse)) p.add(to & kReverse ? "7" : "27");
      if ((to & kUnderline) != (old & kUnderline)) p.add(to & kUnderline ? "4" : "24");
      if ((to & kBlink) != (old & kBlink)) p.add(to & kBlink ? "5" : "25");
    } else {
      if (reset || (to & 0x0F) != (old & 0x0F)) p.addColor(mode, to & 0x0F, false);
      if (reset || (to & 0x70) != (old & 0x70)) p.addColor(mode, to >> 4 & 0x07, true);
      if ((to & 0x80) != (old & 0x80)) p.add(to & 0x80 ? "5" : "25");
    }
  };
  // After a reset every mono feature and blink is off; the colours are set afresh.
  SgrParams full, diff;
  build(full, 0, true);
  if (from < 0) return full;
  build(diff, from, false);
  return diff.size() <= full.size() ? diff : full;
}

}  // namespace

void FrameEncoder::appendSgr(std::string& out, int from, int to) const {
  SgrParams p = sgrParams(options_.color, from, to);
  out += "\x1b[";
  out.append(p.data(), p.size());
  out += 'm';
}

// The run writer asks for the same few changes of style again and again.
int FrameEncoder::sgrCost(int from, int to) const {
  const auto key = static_cast<uint32_t>((from + 1) << 8 | to);
  SgrCostEntry& e = sgrCosts_[(key * 2654435761u) >> 24];
  if (e.key != key) {
    e.key = key;
    e.cost = static_cast<int>(sgrParams(options_.color, from, to).size()) + 3;
  }
  return e.cost;
}

// The cheapest of: an absolute position, or a vertical move (line feeds, reverse index,
// CUU/CUD, VPA) with a horizontal one (CR, backspaces, CUF/CUB, CHA). Line feeds and
// CUD stop or scroll at the scroll region's bottom, reverse index and CUU at its top,
// so they are used only where they do not meet that margin.
FrameEncoder::Move FrameEncoder::planMove(const Pen& pen, int toX, int toY) const {
  Move best;
  best.cost = cupCost(toX, toY);
  if (pen.y < 0) return best;
  Move m;
  m.absolute = false;
  int vCost = 0;
  const int dy = toY - pen.y;
  if (dy > 0) {
    const int bottom = marginBottom();
    const bool free = !(pen.y <= bottom && toY > bottom);
    m.v = Move::Row;
    vCost = csiCost(toY + 1);
    if (free) {
      const int step = dy <= 3 ? dy : csiCost(dy);
      if (step <= vCost) {
        m.v = dy <= 3 ? Move::LineFeed : Move::Down;
        vCost = step;
      }
    }
  } else if (dy < 0) {
    const int top = marginTop();
    const bool free = !(pen.y >= top && toY < top);
    m.v = Move::Row;
    vCost = csiCost(toY + 1);
    if (free) {
      const int step = dy == -1 ? 2 : csiCost(-dy);
      if (step <= vCost) {
        m.v = dy == -1 ? Move::ReverseIndex : Move::Up;
        vCost = step;
      }
    }
  }
  int hCost = 0;
  if (pen.x < 0 || pen.x != toX) {
    // The first candidate stands unless a later one is shorter.
    bool placed = false;
    auto consider = [&](Move::Horizontal h, int cost) {
      if (!placed || cost < hCost) {
        m.h = h;
        hCost = cost;
      }
      placed = true;
    };
    if (toX == 0) consider(Move::Return, 1);
    consider(Move::Column, csiCost(toX + 1));
    if (toX > 0) consider(Move::ReturnRight, 1 + csiCost(toX));
    if (pen.x >= 0) {
      const int dx = toX - pen.x;
      if (dx > 0)
        consider(Move::Right, csiCost(dx));
      else if (dx >= -2)
        consider(Move::Backspace, -dx);
      else
        consider(Move::Left, csiCost(-dx));
    }
  }
  m.cost = vCost + hCost;
  return m.cost < best.cost ? m : best;
}

void FrameEncoder::appendMove(std::string& out, const Pen& pen, int toX, int toY) const {
  const Move m = planMove(pen, toX, toY);
  if (m.absolute) {
    appendCup(out, toX, toY);
    return;
  }
  // A lone carriage return goes first, as in "\r\n".
  if (m.h == Move::Return) out += '\r';
  const int dy = toY - pen.y;
  switch (m.v) {
    case Move::Stay: break;
    case Move::LineFeed: out.append(static_cast<size_t>(dy), '\n'); break;
    case Move::Down: appendCsi(out, dy, 'B'); break;
    case Move::ReverseIndex: out += "\x1bM"; break;
    case Move::Up: appendCsi(out, -dy, 'A'); break;
    case Move::Row: appendCsi(out, toY + 1, 'd'); break;
  }
  const int dx = toX - pen.x;
  switch (m.h) {
    case Move::Keep:
    case Move::Return: break;
    case Move::Column: appendCsi(out, toX + 1, 'G'); break;
    case Move::ReturnRight:
      out += '\r';
      appendCsi(out, toX, 'C');
      break;
    case Move::Right: appendCsi(out, dx, 'C'); break;
    case Move::Backspace: out.append(static_cast<size_t>(-dx), '\b'); break;
    case Move::Left: appendCsi(out, -dx, 'D'); break;
  }
}

// Moves the cursor to (x, y), by writing the cells in between when that is shorter
// than a move: they are written as the new frame has them, which is right whether or
// not they changed.
void FrameEncoder::moveTo(std::string& out, Pen& pen, int x, int y) const {
  if (pen.x == x && pen.y == y) return;
  const int moveCost = planMove(pen, x, y).cost;
  if (pen.y == y && pen.x >= 0 && pen.x < x && x - pen.x < moveCost) {
    gap_.clear();
    Pen trial = pen;
    while (trial.x < x && static_cast<int>(gap_.size()) < moveCost) writeCell(gap_, trial, trial.x, y);
    if (trial.x == x && static_cast<int>(gap_.size()) < moveCost) {
      out += gap_;
      pen = trial;
      return;
    }
  }
  appendMove(out, pen, x, y);
  pen.x = x;
  pen.y = y;
}

// Writes the cell at the cursor, which is at (x, y), and advances the cursor.
// What moveTo would send, counted without sending it; the pen ends at (x, y), in the
// style the cells written on the way leave.
int FrameEncoder::moveCost(Pen& pen, int x, int y) const {
  if (pen.x == x && pen.y == y) return 0;
  const int cost = planMove(pen, x, y).cost;
  if (pen.y == y && pen.x >= 0 && pen.x < x && x - pen.x < cost) {
    int gap = 0, sgr = pen.sgr;
    for (int c = pen.x; c < x && gap < cost; ++c) {
      const Key key = next_[static_cast<size_t>(y) * width_ + c];
      if (!sgrFits(sgr, key)) {
        const int style = style_[cellAttr(frame_->at(c, y))];
        gap += sgrCost(sgr, style);
        sgr = style;
      }
      gap += kGlyphs[key & 0xFF].size;
    }
    if (gap < cost) {
      pen.x = x;
      pen.sgr = sgr;
      return gap;
    }
  }
  pen.x = x;
  pen.y = y;
  return cost;
}

void FrameEncoder::writeCell(std::string& out, Pen& pen, int x, int y) const {
  Key key = next_[static_cast<size_t>(y) * width_ + x];
  if (!sgrFits(pen.sgr, key)) {
    int style = style_[cellAttr(frame_->at(x, y))];
    appendSgr(out, pen.sgr, style);
    pen.sgr = style;
  }
  const Glyph& g = kGlyphs[key & 0xFF];
  out.append(g.bytes, g.size);
  // With autowrap off the cursor stays in the last column. Were autowrap on after all,
  // it would wait there to wrap, and every move the encoder uses still starts from it.
  // A wider terminal takes it on past the frame, where no move is planned from.
  pen.x = x + 1 < width_ ? x + 1 : x;
  pen.y = y;
  if (x + 1 == width_ && options_.terminalLarger) pen.x = pen.y = -1;
}

void FrameEncoder::writeRun(std::string& out, Pen& pen, const Run& run, std::vector<char>& done) const {
  if (!done[static_cast<size_t>(run.y)]) {
    done[static_cast<size_t>(run.y)] = 1;
    for (const CharShift& c : shifts_[static_cast<size_t>(run.y)]) {
      if (c.count == 0) continue;
      moveTo(out, pen, c.x, run.y);
      appendCsi(out, c.count, c.insert ? '@' : 'P');  // the cursor stays
    }
  }
  moveTo(out, pen, run.x0, run.y);
  for (int x = run.x0; x < run.x1; ++x) writeCell(out, pen, x, run.y);
}

// Writes order_[from...] cheapest next first.
void FrameEncoder::writeRunsFrom(std::string& out, size_t from) {
  for (size_t k = from; k < order_.size(); ++k) {
    size_t pick = k;
    size_t best = SIZE_MAX;
    for (size_t j = k; j < order_.size(); ++j) {
      const Run& r = runs_[static_cast<size_t>(order_[j])];
      Pen pen = pen_;
      size_t cost = 0;
      if (!shiftDone_[static_cast<size_t>(r.y)]) {
        for (const CharShift& c : shifts_[static_cast<size_t>(r.y)]) {
          if (c.count == 0) continue;
          cost += static_cast<size_t>(moveCost(pen, c.x, r.y) + csiCost(c.count));
        }
      }
      cost += static_cast<size_t>(moveCost(pen, r.x0, r.y));
      Key first = next_[static_cast<size_t>(r.y) * width_ + r.x0];
      if (!sgrFits(pen.sgr, first))
        cost += static_cast<size_t>(sgrCost(pen.sgr, style_[cellAttr(frame_->at(r.x0, r.y))]));
      if (cost < best) {
        best = cost;
        pick = j;
      }
    }
    // Keep the rest in row order, so that ties go to the earlier run.
    std::rotate(order_.begin() + static_cast<ptrdiff_t>(k), order_.begin() + static_cast<ptrdiff_t>(pick),
                order_.begin() + static_cast<ptrdiff_t>(pick) + 1);
    writeRun(out, pen_, runs_[static_cast<size_t>(order_[k])], shiftDone_);
  }
}

// Writes the changed runs in the order that costs least: every order of a few small
// runs is tried, with the cursor's final move counted; more runs go cheapest next
// first; a great many go row by row, as a repaint is best drawn, except short runs in
// a style other than the one most cells are drawn in: they come last, so that the pen
// does not change there and back on every row.
void FrameEncoder::writeRuns(std::string& out, const Cursor* cursor) {
  const int n = static_cast<int>(runs_.size());
  int cells = 0;
  for (const Run& r : runs_) cells += r.x1 - r.x0;
  order_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order_[static_cast<size_t>(i)] = i;
  shiftDone_.assign(static_cast<size_t>(height_), 0);

  if (n >= 2 && n <= 4 && cells <= 64) {
    size_t best = SIZE_MAX;
    do {
      Pen pen = pen_;
      scratch_.clear();
      trialDone_ = shiftDone_;
      for (int i : order_) writeRun(scratch_, pen, runs_[static_cast<size_t>(i)], trialDone_);
      if (cursor) moveTo(scratch_, pen, cursor->x, cursor->y);
      if (scratch_.size() < best) {
        best = scratch_.size();
        bestOrder_ = order_;
      }
    } while (std::next_permutation(order_.begin(), order_.end()));
    order_ = bestOrder_;
  } else if (n >= 2 && n <= 12) {
    writeRunsFrom(out, 0);
    return;
  } else if (n > 12) {
    int count[256] = {};
    auto styleAt = [&](int x, int y) { return style_[cellAttr(frame_->at(x, y))]; };
    for (const Run& r : runs_) count[styleAt(r.x0, r.y)] += r.x1 - r.x0;
    const int main = static_cast<int>(std::max_element(count, count + 256) - count);
    auto stray = [&](const Run& r) {
      if (r.x1 - r.x0 > 3) return false;
      for (int x = r.x0; x < r.x1; ++x)
        if (styleAt(x, r.y) == main) return false;
      return true;
    };
    // Row order for the rest, then the strays (a stable partition, without its buffer).
    size_t k = 0;
    for (int i = 0; i < n; ++i)
      if (!stray(runs_[static_cast<size_t>(i)])) order_[k++] = i;
    const size_t strays = k;
    for (int i = 0; i < n; ++i)
      if (stray(runs_[static_cast<size_t>(i)])) order_[k++] = i;
    for (k = 0; k < strays; ++k) writeRun(out, pen_, runs_[static_cast<size_t>(order_[k])], shiftDone_);
    if (order_.size() - k <= 12) {
      writeRunsFrom(out, k);
    } else {
      for (; k < order_.size(); ++k) writeRun(out, pen_, runs_[static_cast<size_t>(order_[k])], shiftDone_);
    }
    return;
  }
  for (int i : order_) writeRun(out, pen_, runs_[static_cast<size_t>(i)], shiftDone_);
}

const FrameEncoder::RowStudy& FrameEncoder::study(int y) {
  RowStudy& r = studies_[static_cast<size_t>(y)];
  if (studied_[static_cast<size_t>(y)]) return r;
  studied_[static_cast<size_t>(y)] = 1;
  const auto& g = kGlyphs;
  const Key* k = &next_[static_cast<size_t>(y) * width_];
  uint8_t* b = &nextBytes_[static_cast<size_t>(y) * width_];
  // Counted in locals: the byte stores could otherwise alias them.
  long bytes = 0;
  std::array<int, 8> blanks{};
  for (int x = 0; x < width_; ++x) {
    const uint8_t size = g[k[x] & 0xFF].size;
    b[x] = size;
    bytes += size;
    // A blank's key is its background and the space, nothing else.
    blanks[k[x] >> 12 & 7] += (k[x] & ~0x7000u) == ' ';
  }
  r.bytes = bytes;
  r.blanks = blanks;
  return r;
}

uint64_t FrameEncoder::hashOf(int y) {
  if (!hashed_[static_cast<size_t>(y)]) {
    hashed_[static_cast<size_t>(y)] = 1;
    hash_[static_cast<size_t>(y)] = hashRow(&next_[static_cast<size_t>(y) * width_], width_);
  }
  return hash_[static_cast<size_t>(y)];
}

long FrameEncoder::rowCost(int y, int shown) {
  study(y);
  const Key* n = &next_[static_cast<size_t>(y) * width_];
  const Key* s = &shown_[static_cast<size_t>(shown) * width_];
  const uint8_t* b = &nextBytes_[static_cast<size_t>(y) * width_];
  long cost = 0;
  for (int x = 0; x < width_; ++x) cost += n[x] != s[x] ? b[x] : 0;
  return cost;
}

// rowChanged_[y]: row y of the frame differs from what the terminal shows.
void FrameEncoder::markChangedRows() {
  const int W = width_;
  for (int y = 0; y < height_; ++y) {
    const Key* k = &next_[static_cast<size_t>(y) * W];
    rowChanged_[static_cast<size_t>(y)] = !std::equal(k, k + W, &shown_[static_cast<size_t>(y) * W]);
  }
}

// Finds a band of whole rows that moved up or down since the last frame and scrolls it
// with the terminal when that saves bytes. Answers whether it scrolled.
bool FrameEncoder::scrollBand(std::string& out) {
  const int H = height_;
  const bool bce = options_.backgroundErase && options_.color != ColorMode::Mono;
  // An unchanged row's hash is the shown row's.
  for (int y = 0; y < H; ++y) {
    if (rowChanged_[static_cast<size_t>(y)]) {
      hashOf(y);
    } else if (!hashed_[static_cast<size_t>(y)]) {
      hash_[static_cast<size_t>(y)] = shownHash_[static_cast<size_t>(y)];
      hashed_[static_cast<size_t>(y)] = 1;
    }
  }
  auto matches = [&](int y, int from) {
    return shownKnown_[static_cast<size_t>(from)] && hash_[static_cast<size_t>(y)] == shownHash_[static_cast<size_t>(from)];
  };

  // The shift that most changed rows would be fixed by: new row y = shown row y + shift.
  auto& votes = votes_;
  votes.assign(static_cast<size_t>(2 * H), 0);
  for (int y = 0; y < H; ++y) {
    if (!rowChanged_[static_cast<size_t>(y)]) continue;
    for (int from = 0; from < H; ++from)
      if (from != y && matches(y, from)) ++votes[static_cast<size_t>(from - y + H)];
  }
  int shift = 0, bestCount = 0;
  for (int s = 1 - H; s <= H - 1; ++s) {
    const int count = votes[static_cast<size_t>(s + H)];
    if (count > bestCount || (count == bestCount && count > 0 && std::abs(s) < std::abs(shift))) {
      bestCount = count;
      shift = s;
    }
  }
  if (bestCount < 2) return false;
  const int n = std::abs(shift);

  // Per row: bytes to draw it over what is shown (d0), the saving of drawing it over the
  // shifted row instead (gain), the bytes of the whole row, and its blanks by background.
  auto& d0 = d0_;
  auto& gain = gain_;
  d0.assign(H, 0);
  gain.assign(H, 0);
  for (int y = 0; y < H; ++y) {
    if (rowChanged_[static_cast<size_t>(y)]) d0[y] = rowCost(y, y);
    const int from = y + shift;
    if (from >= 0 && from < H) gain[y] = d0[y] - (matches(y, from) ? 0 : rowCost(y, from));
  }
  auto& prefix = prefix_;
  prefix.assign(H + 1, 0);
  for (int y = 0; y < H; ++y) prefix[y + 1] = prefix[y] + gain[y];

  // What the n rows from `first` that a scroll brings in save (negative: cost) against
  // drawing them as things are, with the background that fills them.
  auto& fillSaved = fillSaved_;
  auto& fillBg = fillBg_;
  fillSaved.assign(H - n + 1, 0);
  fillBg.assign(H - n + 1, -1);
  for (int first = 0; first + n <= H; ++first) {
    long saved = 0;
    int bg = -1;
    if (bce) {
      std::array<int, 8> count{};
      for (int y = first; y < first + n; ++y)
        for (int b = 0; b < 8; ++b) count[b] += study(y).blanks[b];
      bg = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
      for (int y = first; y < first + n; ++y) saved += d0[y] - (study(y).bytes - study(y).blanks[bg]);
      // A change of background before the scroll, unless the pen has it already.
      if (pen_.sgr < 0 || (pen_.sgr >> 4 & 7) != bg) saved -= 6;
    } else {
      for (int y = first; y < first + n; ++y) saved += d0[y] - study(y).bytes;
    }
    fillSaved[first] = saved;
    fillBg[first] = bg;
  }

  auto& rowDigits = rowDigits_;
  rowDigits.resize(static_cast<size_t>(H));
  for (int y = 0; y < H; ++y) rowDigits[static_cast<size_t>(y)] = digits(y + 1);
  auto overhead = [&](int top, int bottom) {
    const bool same = top == marginTop() && bottom == marginBottom();
    long cost = 0;
    if (!same)
      cost += top == 0 && bottom == H - 1
                  ? 3
                  : 4 + rowDigits[static_cast<size_t>(top)] + rowDigits[static_cast<size_t>(bottom)];
    if (options_.linuxConsole)
      cost += cupCost(0, top) + csiCost(n);
    else if (same && shift > 0 && n <= 3 && pen_.y == bottom)
      cost += n;  // line feeds at the bottom margin
    else if (same && shift < 0 && n == 1 && pen_.y == top)
      cost += 2;  // a reverse index at the top margin
    else
      cost += csiCost(n);
    return cost;
  };

  long bestGain = 0;
  int bestTop = -1, bestBottom = -1, bestBg = -1;
  for (int top = 0; top < H; ++top) {
    for (int bottom = top + n; bottom < H; ++bottom) {
      const int first = shift > 0 ? bottom - n + 1 : top;
      long gained;
      if (shift > 0)  // rows top..bottom-n take shown rows top+n..bottom; the rest is fill
        gained = prefix[bottom - n + 1] - prefix[top] + fillSaved[first];
      else  // rows top+n..bottom take shown rows top..bottom-n
        gained = prefix[bottom + 1] - prefix[top + n] + fillSaved[first];
      gained -= overhead(top, bottom);
      if (gained > bestGain) {
        bestGain = gained;
        bestTop = top;
        bestBottom = bottom;
        bestBg = fillBg[first];
      }
    }
  }
  if (bestTop < 0) return false;
  applyScroll(out, bestTop, bestBottom, shift, bestBg);
  return true;
}

// Sets the scroll region to rows top to bottom unless it is set so already. Setting it
// puts the cursor home. On a terminal larger than the frame the whole frame is a
// region of its own, not the terminal's whole screen.
void FrameEncoder::setMargins(std::string& out, int top, int bottom) {
  const bool reset = top == 0 && bottom == height_ - 1 && !options_.terminalLarger;
  if (reset ? marginBottom_ < 0 : top == marginTop_ && bottom == marginBottom_) return;
  if (reset) {
    out += "\x1b[r";
    marginTop_ = 0;
    marginBottom_ = -1;
  } else {
    out += "\x1b[";
    appendNumber(out, top + 1);
    out += ';';
    appendNumber(out, bottom + 1);
    out += 'r';
    marginTop_ = top;
    marginBottom_ = bottom;
  }
  pen_.x = pen_.y = 0;
}

void FrameEncoder::applyScroll(std::string& out, int top, int bottom, int shift, int fillBg) {
  const int W = width_;
  const int n = std::abs(shift);
  Key fill = kUnknown;
  if (fillBg >= 0) {
    // Take the whole style of the first cell with that background in the new rows, so
    // that what is drawn first there probably needs no further change.
    if (pen_.sgr < 0 || (pen_.sgr >> 4 & 7) != fillBg) {
      int style = fillBg << 4 | (pen_.sgr >= 0 ? pen_.sgr & 0x0F : 0x07);
      int first = shift > 0 ? bottom - n + 1 : top;
      for (int y = first, found = 0; y < first + n && !found; ++y)
        for (int x = 0; x < W; ++x) {
          if ((cellAttr(frame_->at(x, y)) >> 4 & 7) == fillBg) {
            style = cellAttr(frame_->at(x, y));
            found = 1;
            break;
          }
        }
      appendSgr(out, pen_.sgr, style);
      pen_.sgr = style;
    }
    fill = static_cast<Key>(fillBg) << 12 | ' ';
  }
  setMargins(out, top, bottom);
  if (options_.linuxConsole) {
    appendCup(out, 0, top);
    appendCsi(out, n, shift > 0 ? 'M' : 'L');
    pen_.x = pen_.y = -1;
  } else if (shift > 0 && n <= 3 && pen_.y == bottom) {
    out.append(static_cast<size_t>(n), '\n');  // the cursor stays on the margin
  } else if (shift < 0 && n == 1 && pen_.y == top) {
    out += "\x1bM";
  } else {
    appendCsi(out, n, shift > 0 ? 'S' : 'T');  // the cursor stays where it is
  }

  auto row = [&](int y) { return shown_.begin() + static_cast<ptrdiff_t>(y) * W; };
  auto moveRow = [&](int to, int from) {
    std::copy(row(from), row(from) + W, row(to));
    shownHash_[static_cast<size_t>(to)] = shownHash_[static_cast<size_t>(from)];
    shownKnown_[static_cast<size_t>(to)] = shownKnown_[static_cast<size_t>(from)];
  };
  auto fillRow = [&](int y) {
    std::fill(row(y), row(y) + W, fill);
    shownKnown_[static_cast<size_t>(y)] = fill != kUnknown;
    if (fill != kUnknown) shownHash_[static_cast<size_t>(y)] = hashRow(&*row(y), W);
  };
  if (shift > 0) {
    for (int y = top; y <= bottom - n; ++y) moveRow(y, y + n);
    for (int y = bottom - n + 1; y <= bottom; ++y) fillRow(y);
  } else {
    for (int y = bottom; y >= top + n; --y) moveRow(y, y - n);
    for (int y = top; y < top + n; ++y) fillRow(y);
  }
}

// A DCH or ICH of count cells at (x, y), as the shown row takes it: the cells it
// brings in are unknown.
void FrameEncoder::shiftShown(int y, int x, int count, bool insert) {
  Key* r = &shown_[static_cast<size_t>(y) * width_];
  if (insert) {
    std::copy_backward(r + x, r + width_ - count, r + width_);
    std::fill(r + x, r + x + count, kUnknown);
  } else {
    std::copy(r + x + count, r + width_, r + x);
    std::fill(r + width_ - count, r + width_, kUnknown);
  }
  shownKnown_[static_cast<size_t>(y)] = 0;
  for (CharShift& c : shifts_[static_cast<size_t>(y)]) {
    if (c.count != 0) continue;
    c = {x, count, insert};
    break;
  }
}

// Finds text of row y that moved left or right by a few columns since the last frame
// and plans to shift it with the terminal when that saves bytes: for a move left, DCH
// at the start of the changed part and ICH where it ends, so that what lies right of
// it stays; for a move right the other way round. The shown row takes the shift at
// once; the bytes go with the row's first run. Answers whether it shifted.
bool FrameEncoder::shiftRow(int y) {
  constexpr int kMaxShift = 8;
  constexpr int kMinSpan = 8;
  const int W = width_;
  const Key* nr = &next_[static_cast<size_t>(y) * W];
  const Key* sr = &shown_[static_cast<size_t>(y) * W];
  int a = 0, b = W;
  while (a < W && nr[a] == sr[a]) ++a;
  while (b > a && nr[b - 1] == sr[b - 1]) --b;
  if (b - a < kMinSpan) return false;
  // Only shifts whose first two cells fit are worth counting.
  auto fitsLeft = [&](int k) { return nr[a] == sr[a + k] && nr[a + 1] == sr[a + 1 + k]; };
  auto fitsRight = [&](int k) { return nr[b - 1] == sr[b - 1 - k] && nr[b - 2] == sr[b - 2 - k]; };
  bool any = false;
  for (int k = 1; k <= kMaxShift && k + 2 <= b - a && !any; ++k) any = fitsLeft(k) || fitsRight(k);
  if (!any) return false;
  const auto& g = kGlyphs;
  auto bytes = [&](int x) { return static_cast<long>(g[nr[x] & 0xFF].size); };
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
    if (fitsRight(k) && (b < W || !options_.terminalLarger)) {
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
  if (bestK == 0) return false;
  if (bestK < 0) {
    shiftShown(y, a, -bestK, false);
    if (b < W) shiftShown(y, b + bestK, -bestK, true);
  } else {
    if (b < W) shiftShown(y, b - bestK, bestK, false);
    shiftShown(y, a, bestK, true);
  }
  return true;
}

void FrameEncoder::encode(const ScreenBuffer& frame, std::string& out) {
  const int W = frame.width(), H = frame.height();
  if (W != width_ || H != height_) {
    width_ = W;
    height_ = H;
    full_ = true;
  }
  body_.clear();
  frame_ = &frame;
  if (full_) {
    shown_.assign(static_cast<size_t>(W) * H, kUnknown);
    shownHash_.assign(static_cast<size_t>(H), 0);
    shownKnown_.assign(static_cast<size_t>(H), 0);
    pen_ = Pen{};
    cursorVisible_ = cursorShape_ = -1;
    lastCells_.clear();
    full_ = false;
    // A scroll region left set is given up: after a resize or a shell it may not hold.
    if (marginBottom_ >= 0) {
      body_ += "\x1b[r";
      marginTop_ = 0;
      marginBottom_ = -1;
      pen_.x = pen_.y = 0;
    }
  }
  // A row whose cells are the last frame's is shown already, and its keys are kept.
  const bool compareCells = lastCells_.size() == static_cast<size_t>(W) * H;
  next_.resize(static_cast<size_t>(W) * H);
  lastCells_.resize(static_cast<size_t>(W) * H);
  rowChanged_.assign(static_cast<size_t>(H), 0);
  studies_.resize(static_cast<size_t>(H));
  studied_.assign(static_cast<size_t>(H), 0);
  hash_.resize(static_cast<size_t>(H));
  hashed_.assign(static_cast<size_t>(H), 0);
  nextBytes_.resize(static_cast<size_t>(W) * H);
  int changedRows = 0;
  for (int y = 0; y < H; ++y) {
    const Cell* r = frame.row(y);
    Cell* last = &lastCells_[static_cast<size_t>(y) * W];
    if (compareCells && std::equal(r, r + W, last)) continue;
    std::copy(r, r + W, last);
    Key* k = &next_[static_cast<size_t>(y) * W];
    for (int x = 0; x < W; ++x) k[x] = keyOf(r[x]);
    if (!std::equal(k, k + W, &shown_[static_cast<size_t>(y) * W])) {
      rowChanged_[static_cast<size_t>(y)] = 1;
      ++changedRows;
    }
  }

  // A scroll fixes at least two changed rows. After one, rows that matched before may
  // differ, and the reverse.
  for (int scrolls = 0; changedRows >= 2 && scrolls < 4 && scrollBand(body_); ++scrolls) {
    markChangedRows();
    changedRows = static_cast<int>(std::count(rowChanged_.begin(), rowChanged_.end(), 1));
  }
  shifts_.assign(static_cast<size_t>(H), {});
  for (int y = 0; y < H; ++y)
    if (rowChanged_[static_cast<size_t>(y)]) shiftRow(y);

  runs_.clear();
  for (int y = 0; y < H; ++y) {
    if (!rowChanged_[static_cast<size_t>(y)]) continue;
    const Key* n = &next_[static_cast<size_t>(y) * W];
    const Key* s = &shown_[static_cast<size_t>(y) * W];
    for (int x = 0; x < W;) {
      if (n[x] == s[x]) {
        ++x;
        continue;
      }
      int x0 = x;
      while (x < W && n[x] != s[x]) ++x;
      runs_.push_back({y, x0, x});
    }
  }

  const Cursor& cursor = frame.cursor;
  const bool visible = cursor.visible && frame.contains(cursor.x, cursor.y);
  writeRuns(body_, visible ? &cursor : nullptr);
  // The terminal now shows this frame: keep its rows' hashes for the next frame's
  // search for scrolled bands.
  // Only the changed rows differ from what it showed before.
  for (int y = 0; y < H; ++y) {
    if (!rowChanged_[static_cast<size_t>(y)]) continue;
    shownHash_[static_cast<size_t>(y)] = hashOf(y);
    shownKnown_[static_cast<size_t>(y)] = 1;
    const auto from = next_.begin() + static_cast<ptrdiff_t>(y) * W;
    std::copy(from, from + W, shown_.begin() + static_cast<ptrdiff_t>(y) * W);
  }

  const bool wrap = body_.size() > kSyncThreshold;
  if (wrap) out += "\x1b[?2026h";
  if ((wrap || !visible) && cursorVisible_ != 0) {
    out += "\x1b[?25l";
    cursorVisible_ = 0;
  }
  out += body_;
  if (visible) {
    moveTo(out, pen_, cursor.x, cursor.y);
    int shape = cursor.shape == CursorShape::Block ? 1 : 0;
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
  frame_ = nullptr;
}

}  // namespace platform
