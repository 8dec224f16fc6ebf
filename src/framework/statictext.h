#pragma once
// TStaticText: a block of text that a dialog shows and the user cannot change.
//
// The text is laid out afresh at every draw: words wrap at the view's width (a word
// longer than a line is cut at the edge), a carriage return (13) ends a line (a line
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
