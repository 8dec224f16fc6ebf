#include "platform/frame_encoder.h"

#include <algorithm>
#include <array>
#include <cstdio>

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

void appendNumber(std::string& out, int n) {
  char buf[16];
  int len = std::snprintf(buf, sizeof buf, "%d", n);
  out.append(buf, static_cast<size_t>(len));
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

uint64_t hashRow(const uint32_t* keys, int width) {
  uint64_t h = 1469598103934665603ull;
  for (int x = 0; x < width; ++x) {
    h ^= keys[x];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string colorParameters(ColorMode mode, int dosColor, bool background) {
  std::string out;
  dosColor &= 0x0F;
  if (mode == ColorMode::TrueColor) {
    uint32_t rgb = kVgaRgb[dosColor];
    out += background ? "48;2;" : "38;2;";
    appendNumber(out, static_cast<int>(rgb >> 16));
    out += ';';
    appendNumber(out, static_cast<int>(rgb >> 8 & 0xFF));
    out += ';';
    appendNumber(out, static_cast<int>(rgb & 0xFF));
  } else if (mode == ColorMode::Ansi16) {
    int ansi = ansiIndex(dosColor);
    int base = ansi < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
    appendNumber(out, base + (ansi & 7));
  }
  return out;
}

void FrameEncoder::setOptions(EncoderOptions options) {
  options_ = options;
  invalidate();
}

void FrameEncoder::invalidate() { full_ = true; }

std::string FrameEncoder::encode(const ScreenBuffer& frame) {
  std::string out;
  encode(frame, out);
  return out;
}

// In colour modes a style is the attribute itself. Without colour it keeps what can
// still be shown: bright text as bold, a background lighter than the text as reverse
// video, and blink.
uint8_t FrameEncoder::styleOf(uint8_t attr) const {
  if (options_.color != ColorMode::Mono) return attr;
  // Grey levels of the eight background colours, and of the foreground without its
  // intensity bit: black, blue, red, magenta, green, cyan, brown, light grey.
  static constexpr int kLevel[8] = {0, 1, 3, 4, 2, 5, 6, 7};
  int fg = attr & 0x0F;
  int bg = attr >> 4 & 0x07;
  int style = 0;
  if (fg & 8) style |= kBold;
  if (kLevel[bg] > kLevel[fg & 7]) style |= kReverse;
  if (attr & 0x80) style |= kBlink;
  return static_cast<uint8_t>(style);
}

// A blank looks the same whatever its foreground and blink: its key keeps the
// background (or reverse video) only, so that blanks match more often.
FrameEncoder::Key FrameEncoder::keyOf(Cell cell) const {
  uint8_t ch = cellChar(cell);
  if (ch == 0) ch = ' ';
  uint8_t style = styleOf(cellAttr(cell));
  if (ch == ' ') style &= options_.color == ColorMode::Mono ? kReverse : 0x70;
  return static_cast<Key>(style) << 8 | ch;
}

bool FrameEncoder::sgrFits(Key key) const {
  if (sgr_ < 0) return false;
  int style = static_cast<int>(key >> 8);
  if (!isBlank(key)) return sgr_ == style;
  int mask = options_.color == ColorMode::Mono ? kReverse : 0x70;
  return (sgr_ & mask) == style;
}

// The shorter of "change what differs" and "reset, then set everything".
void FrameEncoder::appendSgr(std::string& out, int from, int to) const {
  auto params = [&](int old, bool reset) {
    std::string p;
    auto add = [&p](const std::string& s) {
      if (!p.empty()) p += ';';
      p += s;
    };
    if (reset) add("0");
    if (options_.color == ColorMode::Mono) {
      if ((to & kBold) != (old & kBold)) add(to & kBold ? "1" : "22");
      if ((to & kReverse) != (old & kReverse)) add(to & kReverse ? "7" : "27");
      if ((to & kBlink) != (old & kBlink)) add(to & kBlink ? "5" : "25");
    } else {
      if (reset || (to & 0x0F) != (old & 0x0F)) add(colorParameters(options_.color, to & 0x0F, false));
      if (reset || (to & 0x70) != (old & 0x70))
        add(colorParameters(options_.color, to >> 4 & 0x07, true));
      if ((to & 0x80) != (old & 0x80)) add(to & 0x80 ? "5" : "25");
    }
    return p;
  };
  // After a reset every mono feature and blink is off; the colours are set afresh.
  std::string full = params(0, true);
  if (from >= 0) {
    std::string diff = params(from, false);
    if (diff.size() <= full.size()) full = diff;
  }
  out += "\x1b[";
  out += full;
  out += 'm';
}

void FrameEncoder::setSgr(std::string& out, int style) {
  if (sgr_ == style) return;
  appendSgr(out, sgr_, style);
  sgr_ = style;
}

// The cheapest of: an absolute position, or a vertical move (line feeds, reverse index,
// CUU/CUD, VPA) followed by a horizontal one (CR, backspaces, CUF/CUB, CHA).
void FrameEncoder::appendMove(std::string& out, int toX, int toY) const {
  std::string best;
  appendCup(best, toX, toY);
  if (curY_ >= 0) {
    std::string v;
    int dy = toY - curY_;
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
    bool placed = curX_ >= 0 && curX_ == toX;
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
      if (curX_ >= 0) {
        int dx = toX - curX_;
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

// Moves the terminal's cursor to (x, y), by rewriting the unchanged cells in between
// when that is shorter than a move.
void FrameEncoder::moveTo(std::string& out, int x, int y) {
  if (curX_ == x && curY_ == y) return;
  std::string move;
  appendMove(move, x, y);
  if (curY_ == y && curX_ >= 0 && curX_ < x && x - curX_ < static_cast<int>(move.size())) {
    // Every cell left of x on this row is drawn already, so rewriting them shows no
    // change. Try it, and undo the tracked state when the move is shorter after all.
    const int savedX = curX_, savedSgr = sgr_;
    std::string& gap = scratch_;
    gap.clear();
    while (curX_ >= 0 && curX_ < x && gap.size() < move.size()) writeCell(gap, curX_, y);
    if (curX_ == x && gap.size() < move.size()) {
      out += gap;
      return;
    }
    curX_ = savedX;
    curY_ = y;
    sgr_ = savedSgr;
  }
  out += move;
  curX_ = x;
  curY_ = y;
}

// Writes the cell at the cursor, which is at (x, y), and advances the cursor.
void FrameEncoder::writeCell(std::string& out, int x, int y) {
  size_t i = static_cast<size_t>(y) * width_ + x;
  Key key = next_[i];
  if (!sgrFits(key)) setSgr(out, styleOf(cellAttr(frame_->at(x, y))));
  appendUtf8(out, cp437ToUnicode(static_cast<uint8_t>(key & 0xFF)));
  shown_[i] = key;
  // With autowrap off the cursor stays in the last column. Were autowrap on after all,
  // it would wait there to wrap, and every move the encoder uses still starts from it.
  curX_ = x + 1 < width_ ? x + 1 : x;
  curY_ = y;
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
  int changedRows = 0;
  for (int y = 0; y < H; ++y) {
    const Key* n = &next_[static_cast<size_t>(y) * W];
    const Key* s = &shown_[static_cast<size_t>(y) * W];
    newHash[y] = hashRow(n, W);
    oldHash[y] = hashRow(s, W);
    oldKnown[y] = std::find(s, s + W, kUnknown) == s + W;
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
    // Take the whole style of a blank with that background, so that the text drawn
    // next to it probably needs no further change.
    if (sgr_ < 0 || (sgr_ >> 4 & 7) != fillBg) {
      int style = fillBg << 4 | (sgr_ >= 0 ? sgr_ & 0x0F : 0x07);
      int first = shift > 0 ? bottom - n + 1 : top;
      for (int y = first, found = 0; y < first + n && !found; ++y)
        for (int x = 0; x < W; ++x) {
          Key k = next_[static_cast<size_t>(y) * W + x];
          if (isBlank(k) && (k >> 12 & 7) == static_cast<Key>(fillBg)) {
            style = cellAttr(frame_->at(x, y));
            found = 1;
            break;
          }
        }
      setSgr(out, style);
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
  curX_ = curY_ = -1;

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
    curX_ = curY_ = sgr_ = cursorVisible_ = cursorShape_ = -1;
    full_ = false;
  }
  next_.resize(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y) {
    const Cell* r = frame.row(y);
    Key* k = &next_[static_cast<size_t>(y) * W];
    for (int x = 0; x < W; ++x) k[x] = keyOf(r[x]);
  }
  frame_ = &frame;
  body_.clear();

  for (int i = 0; i < 4 && H >= 2 && scrollBand(body_); ++i) {
  }
  for (int y = 0; y < H; ++y) {
    const Key* n = &next_[static_cast<size_t>(y) * W];
    const Key* s = &shown_[static_cast<size_t>(y) * W];
    for (int x = 0; x < W; ++x) {
      if (n[x] == s[x]) continue;
      moveTo(body_, x, y);
      writeCell(body_, x, y);
    }
  }

  const Cursor& cursor = frame.cursor;
  const bool visible = cursor.visible && frame.contains(cursor.x, cursor.y);
  const bool wrap = body_.size() > kSyncThreshold;
  if (wrap) out += "\x1b[?2026h";
  if ((wrap || !visible) && cursorVisible_ != 0) {
    out += "\x1b[?25l";
    cursorVisible_ = 0;
  }
  out += body_;
  if (visible) {
    moveTo(out, cursor.x, cursor.y);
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
