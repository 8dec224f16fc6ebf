#include "framework/statictext.h"

TStaticText::TStaticText(const TRect& bounds, std::string_view aText) : TView(bounds), text(aText) {}

std::string TStaticText::getText() const { return text; }

TPalette& TStaticText::getPalette() const {
  static TPalette palette("\x06");
  return palette;
}

namespace {

bool isBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void TStaticText::draw() {
  const uint8_t color = mapColor(1);
  const std::string s = getText();
  const size_t len = s.size();
  const size_t width = size.x > 0 ? static_cast<size_t>(size.x) : 0;
  size_t p = 0;
  bool center = false;
  TDrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    b.moveChar(0, ' ', color, size.x);
    if (p < len && width > 0) {
      if (s[p] == centerChar) {
        center = true;
        ++p;
      }
      size_t end = p;
      while (end < len && !isBreak(s[end]) && end - p < width) ++end;
      size_t following = end;
      bool paragraphEnds = true;
      if (end < len && !isBreak(s[end])) {
        // The line is full: break after the last blank that fits (the one just past
        // the edge counts), or cut the word at the edge when there is none.
        paragraphEnds = false;
        size_t q = end;
        while (q > p && s[q] != ' ') --q;
        if (q > p) end = following = q;
        while (following < len && s[following] == ' ') ++following;
      } else if (end < len) {
        if (s[following] == '\r' && following + 1 < len && s[following + 1] == '\n') ++following;
        ++following;
      }
      size_t n = end - p;
      size_t x = center ? (width - n) / 2 : 0;
      b.moveBuf(static_cast<int>(x), s.data() + p, color, static_cast<int>(n));
      if (paragraphEnds) center = false;
      p = following;
    }
    writeLine(0, y, size.x, 1, b);
  }
}

void TParamText::setText(std::string_view format, std::initializer_list<FormatArg> params) {
  text = formatStr(format, params);
  drawView();
}
