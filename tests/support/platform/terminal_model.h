#pragma once
// A small model of an xterm-style terminal, for checking what the terminal layer sends:
// it applies the sequences the frame encoder uses (cursor moves, which stop at the
// scroll region's margins, SGR colours, scroll regions, scrolling, insert and delete
// line and character, cursor modes) to a grid and records every
// sequence it does not know, so a test can require that there are none.
//
// Characters take the cells the Unicode data gives them, as terminals that go by each
// character's width do: a wide one two (writing over either half of one blanks the
// other), a mark none (it joins the character before the cursor). A wide character
// that does not fit in the last column is recorded as unknown.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Terminal bytes made readable for messages and expected strings: ESC as \e, CR, LF,
// BS and BEL as \r \n \b \a, other control bytes as \xNN.
std::string escaped(std::string_view bytes);

struct ModelCell {
  char32_t ch = ' ';
  std::string marks;  // the characters of no width that joined it, in UTF-8
  bool tail = false;  // the second half of a wide character
  // Colours as the terminal understood them: -1 default, 0..15 ANSI index, or
  // 0x1000000 | rgb for 24-bit.
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool faint = false;
  bool reverse = false;
  bool underline = false;
  bool blink = false;
  bool operator==(const ModelCell&) const = default;
};

class TerminalModel {
 public:
  // backgroundErase: scrolled-in lines take the current background (else the default).
  TerminalModel(int width, int height, bool backgroundErase = true);

  void feed(std::string_view bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  const ModelCell& at(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }
  // Row y as UTF-8. glyph(x, y) is what cell (x, y) shows: "" for a second half.
  std::string rowText(int y) const;
  std::string glyph(int x, int y) const;

  int cursorX = 0;
  int cursorY = 0;
  bool cursorVisible = true;
  int cursorStyle = 0;        // the DECSCUSR parameter last set
  bool synchronized = false;  // inside CSI ? 2026 h
  bool autowrap = true;
  std::vector<std::string> unknown;  // sequences the model does not implement

 private:
  void print(char32_t ch);
  // The cell at (x, y) written over: the other half of a wide character it was part
  // of becomes a blank.
  void overwrite(int x, int y);
  void csi(std::string_view params, char intermediate, char final);
  void sgr(const std::vector<int>& p);
  void scrollUp(int top, int bottom, int n);
  void scrollDown(int top, int bottom, int n);
  ModelCell blank() const;

  int width_;
  int height_;
  bool bce_;
  std::vector<ModelCell> cells_;
  ModelCell pen_;
  int top_ = 0;
  int bottom_ = 0;
  std::string pending_;          // an escape sequence or UTF-8 character not yet complete
  int lastX_ = -1, lastY_ = -1;  // the cell printed last, which a mark joins
};
