#pragma once
// TStaticText: a block of text that a dialog shows and the user cannot change.
//
// The text is UTF-8 (it carries names and what the user typed), laid out afresh at
// every draw: words wrap at the view's width in cells (a word longer than a line is cut
// at the edge, between whole characters), a carriage return (13) ends a line (a line
// feed, alone or after the return, does too), and a line that begins with character 3
// is centred, together with the lines it wraps into. Rows past the text are blank and
// text past the last row is not shown.
//
// TParamText is a static text whose text is a format string filled in with formatStr.

#include <initializer_list>
#include <string>
#include <string_view>

#include "framework/formatstr.h"
#include "framework/view.h"

// The character that centres a line of static text.
inline constexpr char centerChar = 3;

// The lines of a text laid out as a static text of the given width shows it: each is
// the bytes [start, start + length) of the text, drawn from column x.
class TTextLayout {
 public:
  struct Line {
    size_t start = 0;
    size_t length = 0;
    int x = 0;
  };

  TTextLayout(std::string_view aText, int aWidth);
  // The next line; false when the text is used up.
  bool next(Line& line);
  // How many lines the whole text takes.
  static int countLines(std::string_view text, int width);

 private:
  std::string_view text_;
  size_t width_;
  size_t p_ = 0;
  bool center_ = false;
};

class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string_view aText);
  explicit TStaticText(TStream& s);
  void store(TStream& s) const override;

  void draw() override;
  TPalette& getPalette() const override;
  virtual std::string getText() const;

  std::string text;
};

class TParamText : public TStaticText {
 public:
  explicit TParamText(const TRect& bounds) : TStaticText(bounds, "") {}
  explicit TParamText(TStream& s) : TStaticText(s) {}

  // Sets the text to format filled in with params, and redraws.
  void setText(std::string_view format, std::initializer_list<FormatArg> params);
};
