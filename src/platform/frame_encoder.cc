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

// Bytes of the UTF-8 form of each code page 437 glyph.
const std::array<uint8_t, 256>& glyphBytes() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    std::string s;
    for (int b = 0; b < 256; ++b) {
      s.clear();
      appendUtf8(s, cp437ToUnicode(static_cast<uint8_t>(b)));
      t[b] = static_cast<uint8_t>(s.size());
    }
    return t;
  }();
  return table;
}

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
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// CSI n <final>, leaving out a parameter of 1, which is every such sequence's default.
void appendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) appendNumber(out, n);
  out += final;
}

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
  // bold and dark gray text (disabled items, shadows) as faint; and blink.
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
    if (attr & 0x80) style |= kBlink;
    style_[attr] = static_cast<uint8_t>(style);
  }
  // A blank looks the same whatever its foreground and blink.
  blankMask_ = options_.color == ColorMode::Mono ? kReverse : 0x70;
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

// The shorter of "change what differs" and "reset, then set everything".
void FrameEncoder::appendSgr(std::string& out, int from, int to) const {
  auto build = [&](SgrParams& p, int old, bool reset) {
    if (reset) p.add("0");
    if (options_.color == ColorMode::Mono) {
      // One parameter ends both bold and faint.
      if ((old & ~to) & (kBold | kFaint)) {
        p.add("22");
        old &= ~(kBold | kFaint);
      }
      if ((to & ~old) & kBold) p.add("1");
      if ((to & ~old) & kFaint) p.add("2");
      if ((to & kReverse) != (old & kReverse)) p.add(to & kReverse ? "7" : "27");
      if ((to & kBlink) != (old & kBlink)) p.add(to & kBlink ? "5" : "25");
    } else {
      if (reset || (to & 0x0F) != (old & 0x0F)) p.addColor(options_.color, to & 0x0F, false);
      if (reset || (to & 0x70) != (old & 0x70)) p.addColor(options_.color, to >> 4 & 0x07, true);
      if ((to & 0x80) != (old & 0x80)) p.add(to & 0x80 ? "5" : "25");
    }
  };
  // After a reset every mono feature and blink is off; the colours are set afresh.
  SgrParams full, diff;
  build(full, 0, true);
  const SgrParams* best = &full;
  if (from >= 0) {
    build(diff, from, false);
    if (diff.size() <= full.size()) best = &diff;
  }
  out += "\x1b[";
  out.append(best->data(), best->size());
  out += 'm';
}

// The cheapest of: an absolute position, or a vertical move (line feeds, reverse index,
// CUU/CUD, VPA) with a horizontal one (CR, backspaces, CUF/CUB, CHA).
void FrameEncoder::appendMove(std::string& out, const Pen& pen, int toX, int toY) const {
  std::string best;
  appendCup(best, toX, toY);
  if (pen.y >= 0) {
    std::string v;
    int dy = toY - pen.y;
    if (dy > 0) {
      if (dy <= 3)
        v.assign(static_cast<size_t>(dy), '\n');
      else
        appendCsi(v, dy, 'B');
    } else if (dy < 0) {
      if (dy == -1)
        v = "\x1bM";
      else
        appendCsi(v, -dy, 'A');
    }
    if (dy != 0) {
      std::string vpa;
      appendCsi(vpa, toY + 1, 'd');
      if (vpa.size() < v.size()) v = vpa;
    }
    std::string h;
    bool placed = pen.x >= 0 && pen.x == toX;
    if (!placed) {
      std::string cand;
      auto consider = [&h, &placed](const std::string& c) {
        if (!placed || c.size() < h.size()) h = c;
        placed = true;
      };
      if (toX == 0) consider("\r");
      cand.clear();
      appendCsi(cand, toX + 1, 'G');
      consider(cand);
      if (toX > 0) {
        cand = "\r";
        appendCsi(cand, toX, 'C');
        consider(cand);
      }
      if (pen.x >= 0) {
        int dx = toX - pen.x;
        cand.clear();
        if (dx > 0)
          appendCsi(cand, dx, 'C');
        else if (dx >= -2)
          cand.assign(static_cast<size_t>(-dx), '\b');
        else
          appendCsi(cand, -dx, 'D');
        consider(cand);
      }
    }
    if (v.size() + h.size() < best.size()) best = h == "\r" ? h + v : v + h;
  }
  out += best;
}

// Moves the cursor to (x, y), by writing the cells in between when that is shorter
// than a move: they are written as the new frame has them, which is right whether or
// not they changed.
void FrameEncoder::moveTo(std::string& out, Pen& pen, int x, int y) const {
  if (pen.x == x && pen.y == y) return;
  std::string move;
  appendMove(move, pen, x, y);
  if (pen.y == y && pen.x >= 0 && pen.x < x && x - pen.x < static_cast<int>(move.size())) {
    std::string gap;
    Pen trial = pen;
    while (trial.x < x && gap.size() < move.size()) writeCell(gap, trial, trial.x, y);
    if (trial.x == x && gap.size() < move.size()) {
      out += gap;
      pen = trial;
      return;
    }
  }
  out += move;
  pen.x = x;
  pen.y = y;
}

// Writes the cell at the cursor, which is at (x, y), and advances the cursor.
void FrameEncoder::writeCell(std::string& out, Pen& pen, int x, int y) const {
  Key key = next_[static_cast<size_t>(y) * width_ + x];
  if (!sgrFits(pen.sgr, key)) {
    int style = style_[cellAttr(frame_->at(x, y))];
    appendSgr(out, pen.sgr, style);
    pen.sgr = style;
  }
  appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(key & 0xFF)));
  // With autowrap off the cursor stays in the last column. Were autowrap on after all,
  // it would wait there to wrap, and every move the encoder uses still starts from it.
  pen.x = x + 1 < width_ ? x + 1 : x;
  pen.y = y;
}

void FrameEncoder::writeRun(std::string& out, Pen& pen, const Run& run) const {
  moveTo(out, pen, run.x0, run.y);
  for (int x = run.x0; x < run.x1; ++x) writeCell(out, pen, x, run.y);
}

// Writes the changed runs in the order that costs least: every order of a few small
// runs is tried, with the cursor's final move counted; more runs go cheapest next
// first; a great many go row by row, as a repaint is best drawn.
void FrameEncoder::writeRuns(std::string& out, const Cursor* cursor) {
  const int n = static_cast<int>(runs_.size());
  int cells = 0;
  for (const Run& r : runs_) cells += r.x1 - r.x0;
  order_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order_[static_cast<size_t>(i)] = i;

  if (n >= 2 && n <= 4 && cells <= 64) {
    size_t best = SIZE_MAX;
    do {
      Pen pen = pen_;
      scratch_.clear();
      for (int i : order_) writeRun(scratch_, pen, runs_[static_cast<size_t>(i)]);
      if (cursor) moveTo(scratch_, pen, cursor->x, cursor->y);
      if (scratch_.size() < best) {
        best = scratch_.size();
        bestOrder_ = order_;
      }
    } while (std::next_permutation(order_.begin(), order_.end()));
    order_ = bestOrder_;
  } else if (n >= 2 && n <= 12) {
    for (int k = 0; k < n; ++k) {
      int pick = k;
      size_t best = SIZE_MAX;
      for (int j = k; j < n; ++j) {
        const Run& r = runs_[static_cast<size_t>(order_[static_cast<size_t>(j)])];
        Pen pen = pen_;
        scratch_.clear();
        moveTo(scratch_, pen, r.x0, r.y);
        Key first = next_[static_cast<size_t>(r.y) * width_ + r.x0];
        if (!sgrFits(pen.sgr, first)) appendSgr(scratch_, pen.sgr, style_[cellAttr(frame_->at(r.x0, r.y))]);
        if (scratch_.size() < best) {
          best = scratch_.size();
          pick = j;
        }
      }
      // Keep the rest in row order, so that ties go to the earlier run.
      std::rotate(order_.begin() + k, order_.begin() + pick, order_.begin() + pick + 1);
      writeRun(out, pen_, runs_[static_cast<size_t>(order_[static_cast<size_t>(k)])]);
    }
    return;
  }
  for (int i : order_) writeRun(out, pen_, runs_[static_cast<size_t>(i)]);
}

size_t FrameEncoder::rowCost(const Key* next, const Key* shown) const {
  const auto& bytes = glyphBytes();
  size_t cost = 0;
  for (int x = 0; x < width_; ++x)
    if (next[x] != shown[x]) cost += bytes[next[x] & 0xFF];
  return cost;
}

// Finds a band of whole rows that moved up or down since the last frame and scrolls it
// with the terminal when that saves bytes. Answers whether it scrolled.
bool FrameEncoder::scrollBand(std::string& out) {
  const int W = width_, H = height_;
  const bool bce = options_.backgroundErase && options_.color != ColorMode::Mono;
  const auto& bytes = glyphBytes();

  auto& newHash = newHash_;
  auto& oldHash = oldHash_;
  auto& oldKnown = oldKnown_;
  newHash.resize(H);
  oldHash.resize(H);
  oldKnown.resize(H);
  // The rows shown are the last frame's unless a scroll moved them since: then their
  // hashes are known already.
  const bool cached = shownHashed_;
  shownHashed_ = false;
  hashedNext_ = true;
  int changedRows = 0;
  for (int y = 0; y < H; ++y) {
    const Key* s = &shown_[static_cast<size_t>(y) * W];
    newHash[y] = hashRow(&next_[static_cast<size_t>(y) * W], W);
    if (!cached) {
      oldHash[y] = hashRow(s, W);
      oldKnown[y] = std::find(s, s + W, kUnknown) == s + W;
    }
    if (newHash[y] != oldHash[y] || !oldKnown[y]) ++changedRows;
  }
  if (changedRows < 2) return false;

  // The shift that most changed rows would be fixed by: new row y = old row y + shift.
  int shift = 0, bestCount = 0;
  for (int s = 1 - H; s <= H - 1; ++s) {
    if (s == 0) continue;
    int count = 0;
    for (int y = std::max(0, -s); y < std::min(H, H - s); ++y)
      if (newHash[y] != oldHash[y] && oldKnown[y + s] && newHash[y] == oldHash[y + s]) ++count;
    if (count > bestCount || (count == bestCount && count > 0 && std::abs(s) < std::abs(shift))) {
      bestCount = count;
      shift = s;
    }
  }
  if (bestCount == 0) return false;
  const int n = std::abs(shift);

  // Per row: bytes to draw it over what is shown (d0), the saving of drawing it over the
  // shifted row instead (gain), the bytes of the whole row, and its blanks by background.
  auto& d0 = d0_;
  auto& gain = gain_;
  auto& full = rowBytes_;
  auto& blanks = blanks_;
  d0.assign(H, 0);
  gain.assign(H, 0);
  full.assign(H, 0);
  blanks.resize(H);
  for (int y = 0; y < H; ++y) {
    const Key* nr = &next_[static_cast<size_t>(y) * W];
    d0[y] = static_cast<long>(rowCost(nr, &shown_[static_cast<size_t>(y) * W]));
    int from = y + shift;
    if (from >= 0 && from < H)
      gain[y] = d0[y] - static_cast<long>(rowCost(nr, &shown_[static_cast<size_t>(from) * W]));
    blanks[y].fill(0);
    for (int x = 0; x < W; ++x) {
      full[y] += bytes[nr[x] & 0xFF];
      if (isBlank(nr[x])) ++blanks[y][nr[x] >> 12 & 7];
    }
  }
  auto& prefix = prefix_;
  prefix.assign(H + 1, 0);
  for (int y = 0; y < H; ++y) prefix[y + 1] = prefix[y] + gain[y];

  // What the rows brought in by the scroll save (negative: cost) against drawing them
  // as things are, and the background that fills them.
  auto fillRows = [&](int first, int last, int& bg) {
    long saved = 0;
    bg = -1;
    if (bce) {
      std::array<int, 8> count{};
      for (int y = first; y <= last; ++y)
        for (int b = 0; b < 8; ++b) count[b] += blanks[y][b];
      bg = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
      for (int y = first; y <= last; ++y) saved += d0[y] - (full[y] - blanks[y][bg]);
    } else {
      for (int y = first; y <= last; ++y) saved += d0[y] - full[y];
    }
    return saved;
  };
  auto overhead = [&](int top, int bottom) {
    long cost = 3 + (n > 1 ? digits(n) : 0);
    if (top != 0 || bottom != H - 1) cost += 4 + digits(top + 1) + digits(bottom + 1) + 3;
    if (options_.linuxConsole) cost += 3 + digits(top + 1);
    if (bce) cost += 6;  // a likely change of background before the scroll
    return cost;
  };

  long bestGain = 0;
  int bestTop = -1, bestBottom = -1, bestBg = -1;
  for (int top = 0; top < H; ++top) {
    for (int bottom = top + n; bottom < H; ++bottom) {
      int bg;
      long g;
      if (shift > 0)  // rows top..bottom-n take old rows top+n..bottom; the rest is fill
        g = prefix[bottom - n + 1] - prefix[top] + fillRows(bottom - n + 1, bottom, bg);
      else  // rows top+n..bottom take old rows top..bottom-n
        g = prefix[bottom + 1] - prefix[top + n] + fillRows(top, top + n - 1, bg);
      g -= overhead(top, bottom);
      if (g > bestGain) {
        bestGain = g;
        bestTop = top;
        bestBottom = bottom;
        bestBg = bg;
      }
    }
  }
  if (bestTop < 0) return false;
  applyScroll(out, bestTop, bestBottom, shift, bestBg);
  return true;
}

void FrameEncoder::applyScroll(std::string& out, int top, int bottom, int shift, int fillBg) {
  const int W = width_, H = height_;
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
  const bool region = top != 0 || bottom != H - 1;
  if (region) {
    out += "\x1b[";
    appendNumber(out, top + 1);
    out += ';';
    appendNumber(out, bottom + 1);
    out += 'r';
  }
  if (options_.linuxConsole) {
    appendCup(out, 0, top);
    appendCsi(out, n, shift > 0 ? 'M' : 'L');
  } else {
    appendCsi(out, n, shift > 0 ? 'S' : 'T');
  }
  if (region) out += "\x1b[r";
  pen_.x = pen_.y = -1;

  auto row = [&](int y) { return shown_.begin() + static_cast<ptrdiff_t>(y) * W; };
  if (shift > 0) {
    for (int y = top; y <= bottom - n; ++y) std::copy(row(y + n), row(y + n) + W, row(y));
    for (int y = bottom - n + 1; y <= bottom; ++y) std::fill(row(y), row(y) + W, fill);
  } else {
    for (int y = bottom; y >= top + n; --y) std::copy(row(y - n), row(y - n) + W, row(y));
    for (int y = top; y < top + n; ++y) std::fill(row(y), row(y) + W, fill);
  }
}

void FrameEncoder::encode(const ScreenBuffer& frame, std::string& out) {
  const int W = frame.width(), H = frame.height();
  if (W != width_ || H != height_) {
    width_ = W;
    height_ = H;
    full_ = true;
  }
  if (full_) {
    shown_.assign(static_cast<size_t>(W) * H, kUnknown);
    pen_ = Pen{};
    cursorVisible_ = cursorShape_ = -1;
    shownHashed_ = false;
    lastCells_.clear();
    full_ = false;
  }
  // A row whose cells are the last frame's is shown already, and its keys are kept.
  const bool compareCells = lastCells_.size() == static_cast<size_t>(W) * H;
  next_.resize(static_cast<size_t>(W) * H);
  lastCells_.resize(static_cast<size_t>(W) * H);
  rowChanged_.assign(static_cast<size_t>(H), 0);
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
  frame_ = &frame;
  body_.clear();

  // A scroll moves at least two rows that both changed.
  // A scroll fixes at least two changed rows. After one, rows that matched before may
  // differ, and the reverse.
  hashedNext_ = false;
  for (int scrolls = 0; changedRows >= 2 && scrolls < 4 && scrollBand(body_); ++scrolls) {
    changedRows = 0;
    for (int y = 0; y < H; ++y) {
      const Key* k = &next_[static_cast<size_t>(y) * W];
      bool changed = !std::equal(k, k + W, &shown_[static_cast<size_t>(y) * W]);
      rowChanged_[static_cast<size_t>(y)] = changed;
      changedRows += changed;
    }
  }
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
  shown_ = next_;
  // The rows now shown are hashed when newHash_ is this frame's: keep them for the next
  // frame's search for scrolled bands.
  shownHashed_ = hashedNext_;
  if (hashedNext_) {
    oldHash_.swap(newHash_);
    oldKnown_.assign(static_cast<size_t>(H), 1);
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
