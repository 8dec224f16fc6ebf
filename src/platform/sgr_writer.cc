#include "platform/sgr_writer.h"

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

// The SGR from one style to another, written once for both sinks.
template <class Sink>
void putSgr(Sink& sink, ColorMode mode, int from, int to) {
  const SgrParams p = sgrParams(mode, from, to);
  sink.put("\x1b[");
  sink.put({p.data(), p.size()});
  sink.put('m');
}

}  // namespace

std::string colorParameters(ColorMode mode, int dosColor, bool background) {
  if (mode == ColorMode::Mono) return "";
  SgrParams p;
  p.addColor(mode, dosColor, background);
  return std::string(p.data(), p.size());
}

namespace encoding {

SgrWriter::SgrWriter(ColorMode mode) : mode_(mode), colour_(mode != ColorMode::Mono) {
  // Without colour a style keeps what can still be shown: a background at least as
  // light as the text as reverse video, so that a panel of one background looks the
  // same whatever its text; bright text as bold and dark gray text (disabled items,
  // shadows) as faint; blue text on black as underlined, as a monochrome adapter shows
  // it (the colour dialog's "Underline" choice); and blink.
  static constexpr int kLevel[8] = {0, 1, 3, 4, 2, 5, 6, 7};  // grey level by DOS colour
  for (int attr = 0; attr < 256; ++attr) {
    if (mode != ColorMode::Mono) {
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
  blankMask_ = mode == ColorMode::Mono ? kReverse | kUnderline : 0x70;
}

void SgrWriter::write(AppendSink& sink, int from, int to) const { putSgr(sink, mode_, from, to); }

void SgrWriter::write(CountSink& sink, int from, int to) const {
  const auto key = static_cast<uint32_t>((from + 1) << 8 | to);
  CostEntry& e = costs_[(key * 2654435761u) >> 24];
  if (e.key != key) {
    CountSink count;
    putSgr(count, mode_, from, to);
    e.key = key;
    e.cost = count.count();
  }
  sink.add(e.cost);
}

}  // namespace encoding
}  // namespace platform
