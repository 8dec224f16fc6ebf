/*
 * Breaks a text into lines that fit a width in cells and draws one line per row. A TTextLayout
 * carries the read position and the centring state from one call of next to the following one.
 * draw and countLines both step through next, so a counted height matches what is drawn. The
 * layout only views the text, which must outlive it.
 */
#include "framework/statictext.h"

#include "platform/textcells.h"

TStaticText::TStaticText(const TRect& bounds, std::string_view aText) : TView(bounds), text(aText) {}

std::string TStaticText::getText() const { return text; }

TPalette& TStaticText::getPalette() const {
  static TPalette palette("\x06");
  return palette;
}

namespace {

bool isBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

TTextLayout::TTextLayout(std::string_view aText, int aWidth)
    : text_(aText), width_(aWidth > 0 ? static_cast<size_t>(aWidth) : 0) {}

bool TTextLayout::next(Line& line) {
  const std::string_view s = text_;
  const size_t len = s.size();
  size_t p = p_;
  // Text that ends in a line break gets no extra empty line, and a width of zero gives no lines at
  // all.
  if (p >= len || width_ == 0) return false;
  if (s[p] == centerChar) {
    center_ = true;
    ++p;
  }
  // As many whole characters as fit in the width, counted in cells; one at least.
  size_t end = p;
  size_t cells = 0;
  while (end < len && !isBreak(s[end])) {
    const platform::TextCluster c = platform::nextCluster(s.substr(end));
    // The test end > p lets a first character wider than the view through, so every call advances.
    if (cells + c.width > width_ && end > p) break;
    cells += c.width;
    end += c.length;
    if (cells >= width_) break;
  }
  size_t following = end;
  bool paragraphEnds = true;
  if (end < len && !isBreak(s[end])) {
    // The line is full: break after the last blank that fits (the one just past the
    // edge counts), or cut the word at the edge when there is none.
    paragraphEnds = false;
    // With width 8, "hello world" fills up at "hello wo"; q backs up to the blank at 5, the line
    // is "hello" and the next starts at 6.
    size_t q = end;
    while (q > p && s[q] != ' ') --q;
    if (q > p) end = following = q;
    while (following < len && s[following] == ' ') ++following;
  } else if (end < len) {
    if (s[following] == '\r' && following + 1 < len && s[following + 1] == '\n') ++following;
    ++following;
  }
  line.start = p;
  line.length = end - p;
  const auto shown = static_cast<size_t>(platform::textWidth(s.substr(p, end - p)));
  // Five cells shown in a width of 10 start at column 2.
  line.x = center_ && shown <= width_ ? static_cast<int>((width_ - shown) / 2) : 0;
  if (paragraphEnds) center_ = false;
  p_ = following;
  return true;
}

int TTextLayout::countLines(std::string_view text, int width) {
  TTextLayout layout(text, width);
  Line line;
  int n = 0;
  while (layout.next(line)) ++n;
  return n;
}

void TStaticText::draw() {
  const uint8_t color = mapColor(1);
  // Kept in a local because the layout and the drawn pieces point into it.
  const std::string s = getText();
  TTextLayout layout(s, size.x);
  TTextLayout::Line line;
  TDrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    b.moveChar(0, ' ', color, size.x);
    if (layout.next(line))
      b.moveUtf8(line.x, std::string_view(s).substr(line.start, line.length), color, size.x - line.x);
    writeLine(0, y, size.x, 1, b);
  }
}

void TParamText::setText(std::string_view format, std::initializer_list<FormatArg> params) {
  text = formatStr(format, params);
  drawView();
}
