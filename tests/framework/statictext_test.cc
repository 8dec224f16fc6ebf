// Static text: word wrap at the view's width, line breaks, centred lines, and the
// parameter text.
#include "framework/statictext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/framework/framework_fixture.h"

namespace {

class StaticText : public quilltest::ScreenTest {
 protected:
  // The rows of a static text of the given size, drawn at the desktop's top left.
  std::vector<std::string> rows(const std::string& s, int width, int height) {
    start();
    auto* t = new TStaticText(TRect(0, 0, width, height), s);
    desktop->insert(t);
    return block(0, 1, width, height);
  }
};

using Rows = std::vector<std::string>;

TEST_F(StaticText, WrapsWordsAtTheWidth) {
  struct Case {
    const char* what;
    std::string text;
    Rows expected;
  };
  // clang-format off
  const Case cases[] = {
      {"break after the last word that fits", "The quick brown fox jumps",
       {"The quick ", "brown fox ", "jumps     "}},
      {"a word ending at the edge fills the line", "abcdefghij klm", {"abcdefghij", "klm       ", "          "}},
      {"blanks at a break do not start the next line", "one     two", {"one       ", "two       ", "          "}},
      {"a word longer than the line is cut at the edge", "abcdefghijklmnopq rs",
       {"abcdefghij", "klmnopq rs", "          "}},
      {"text past the last row is not shown", "a b c d e f g h i j k l m n o p",
       {"a b c d e ", "f g h i j ", "k l m n o "}},
      {"empty text leaves blank rows", "", {"          ", "          ", "          "}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(rows(c.text, 10, 3), c.expected) << c.what;
}

TEST_F(StaticText, CarriageReturnsBreakLinesAndEmptyLinesStay) {
  // The About box's shape: an empty first line, then lines separated by CR.
  EXPECT_EQ(rows("\rQUILL - Quill\rVersion 2.54\r\rMade here", 16, 6),
            (Rows{"                ", "QUILL - Quill   ", "Version 2.54    ", "                ",
                  "Made here       ", "                "}));
  // A break exactly at the edge ends that line only; CR LF and LF are one break each.
  EXPECT_EQ(rows("abcd\refgh\r\nij\nkl", 4, 4), (Rows{"abcd", "efgh", "ij  ", "kl  "}));
}

TEST_F(StaticText, ALineBeginningWithCharacter3IsCentredWithItsWrappedLines) {
  EXPECT_EQ(rows("\x03Quill 2.54\rleft\r\x03one two three four", 15, 4),
            (Rows{"  Quill 2.54   ", "left           ", " one two three ", "     four      "}));
  // Centring stops at the line break.
  EXPECT_EQ(rows("\x03"
                 "ab\rcd",
                 6, 2),
            (Rows{"  ab  ", "cd    "}));
}

TEST_F(StaticText, UsesTheStaticTextColourOfItsOwner) {
  start();
  auto* t = new TStaticText(TRect(0, 0, 5, 1), "x");
  desktop->insert(t);
  // Colour 1 maps to colour 6 of the owner; the desktop and the program pass it on to
  // the application palette's entry 6: dark gray on green.
  EXPECT_EQ(attr(0, 1), 0x28);
  EXPECT_EQ(attr(4, 1), 0x28);
}

TEST_F(StaticText, ParamTextFormatsAndRedraws) {
  start();
  auto* t = new TParamText(TRect(0, 0, 20, 1));
  desktop->insert(t);
  t->setText("%d of %s", {3, "many"});
  EXPECT_EQ(t->getText(), "3 of many");
  EXPECT_EQ(text(0, 1, 20), "3 of many           ");
  t->setText("%-4d|", {7});
  EXPECT_EQ(text(0, 1, 20), "7   |               ");
}

}  // namespace
