#pragma once
// formatStr: the framework's formatting of a format string with a list of parameters,
// used by message boxes, parameter texts and the reports of the accessories.
//
// A directive is '%', an optional '-' (left alignment), an optional width whose leading
// '0' pads with zeros, and a type:
//   %s  a string parameter (a number shows in decimal)
//   %d  a 32-bit signed number in decimal
//   %c  the character whose code is the parameter's low byte
//   %x  a 32-bit number in upper-case hexadecimal
//   %n# no output; the next directive takes parameter n (so "%0#" starts again at 0)
//   %%  a percent sign
// Zero padding applies to %d and %x only; strings and characters pad with blanks.
// Widths beyond 255 are taken as 255. A number given for %s, or a string for %d, %x or
// %c, is shown in its own form rather than reinterpreted. A directive past the last
// parameter shows as an empty field, and a directive with an unknown type is copied
// as it stands; nothing reads outside the parameter list.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// One parameter: a 32-bit number or a string. A string parameter refers to the caller's
// text, so a FormatArg lives only as long as the call it is made for.
class FormatArg {
 public:
  template <std::integral T>
  FormatArg(T value) : number_(static_cast<int32_t>(value)) {}  // NOLINT: implicit on purpose
  FormatArg(const char* text) : isText_(true), text_(text ? text : "") {}
  FormatArg(std::string_view text) : isText_(true), text_(text) {}
  FormatArg(const std::string& text) : isText_(true), text_(text) {}

  bool isText() const { return isText_; }
  int32_t number() const { return number_; }
  std::string_view text() const { return text_; }

 private:
  bool isText_ = false;
  int32_t number_ = 0;
  std::string_view text_;
};

std::string formatStr(std::string_view format, std::initializer_list<FormatArg> params);
// The same, for a list kept elsewhere (count entries from params).
std::string formatStr(std::string_view format, const FormatArg* params, size_t count);

// Writes text on the plain console (after the framework has stopped, or before it starts).
void printStr(std::string_view text);
