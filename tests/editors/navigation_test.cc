// Reading the text: characters, line starts and ends, words, columns with tabs and line
// moves, each answered the same wherever the gap lies.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "editors/editors.h"
#include "support/editors/editor_support.h"

namespace {

using quilltest::loadText;

// clang-format off
enum class Op {
  LineStart, LineEnd, NextChar, PrevChar, NextLine, PrevLine, NextWord, PrevWord, CharPos, CharPtr, LineMove
};
// clang-format on

struct Case {
  const char* text;
  Op op;
  // An offset into the text, with CR and LF counted as one character each.
  int p;
  int arg;  // charPos: the target; charPtr: the column; lineMove: the count
  int expected;
};

// Calls the method the case names. The results are widened to int, so columns and positions share
// one expected field.
int run(const TEditor& e, const Case& c) {
  auto p = static_cast<uint16_t>(c.p);
  switch (c.op) {
    case Op::LineStart: return e.lineStart(p);
    case Op::LineEnd: return e.lineEnd(p);
    case Op::NextChar: return e.nextChar(p);
    case Op::PrevChar: return e.prevChar(p);
    case Op::NextLine: return e.nextLine(p);
    case Op::PrevLine: return e.prevLine(p);
    case Op::NextWord: return e.nextWord(p);
    case Op::PrevWord: return e.prevWord(p);
    case Op::CharPos: return e.charPos(p, static_cast<uint16_t>(c.arg));
    case Op::CharPtr: return e.charPtr(p, c.arg);
    case Op::LineMove: return e.lineMove(p, c.arg);
  }
  // Reached only for a value outside the enum; no case expects -1, so it would show as a failure.
  return -1;
}

// The CR is at 2, the LF at 3, the second line starts at 4 and the text ends at 6.
const char* const crlf = "ab\r\ncd";
const char* const tabs = "xy\r\na\tb";  // the line "a", tab, "b" starts at 4
// The tabs at 3 and 4 lead to columns 8 and 16.
const char* const twoTabs = "abc\t\td";
// The first line's CR is at 10 and the second line starts at 12, so position 42 is column 30, far
// past the end of the line above.
const char* const longLine = "0123456789\r\n0123456789012345678901234567890123456789";
// The words start at 0, 10 and 15, and the text ends at 18.
const char* const words = "foo_bar1, baz\r\nqux";
// The lines start at 0, 12 and 20 and the text ends at 35. From 8, one line down gives 18, the CR
// of the shorter "second".
const char* const lines = "first line\r\nsecond\r\nthird line here";

// Each row gives text, method, position, argument and result. In the tabs text, charPos from 4 to
// 6 passes "a" to column 1 and the tab to column 8; charPtr for columns 1 to 7 gives 5, the tab
// that covers them. A line move that runs out of lines loses its column: from 25, two lines up
// gives 5, three give 0.
const Case cases[] = {
    // A CR LF pair is one line break of two characters.
    {crlf, Op::LineEnd, 0, 0, 2},
    {crlf, Op::NextChar, 2, 0, 4},
    {crlf, Op::NextLine, 0, 0, 4},
    {crlf, Op::PrevChar, 4, 0, 2},
    {crlf, Op::LineStart, 5, 0, 4},
    {crlf, Op::LineStart, 2, 0, 0},
    {crlf, Op::LineStart, 4, 0, 4},
    {crlf, Op::PrevLine, 4, 0, 0},
    {crlf, Op::PrevLine, 5, 0, 4},
    {crlf, Op::LineEnd, 4, 0, 6},
    // A lone CR ends a line; a lone LF is an ordinary character.
    {"a\rb", Op::NextLine, 0, 0, 2},
    {"a\rb", Op::LineStart, 3, 0, 2},
    {"a\nb", Op::LineEnd, 0, 0, 3},
    {"a\nb", Op::NextChar, 0, 0, 1},
    {"a\nb", Op::NextChar, 1, 0, 2},
    {"a\nb", Op::LineStart, 3, 0, 0},
    // The ends of the text.
    {"ab", Op::NextChar, 2, 0, 2},
    {"ab", Op::PrevChar, 0, 0, 0},
    {"\rab", Op::PrevChar, 1, 0, 0},
    {"\r\nab", Op::PrevChar, 2, 0, 0},
    {"ab\r\n", Op::LineStart, 4, 0, 4},
    {"ab\r\n", Op::NextLine, 4, 0, 4},
    {"ab\r\n", Op::PrevLine, 4, 0, 0},
    {"", Op::LineStart, 0, 0, 0},
    {"", Op::LineEnd, 0, 0, 0},
    {"", Op::PrevWord, 0, 0, 0},
    {"", Op::LineMove, 0, 1, 0},
    // Tabs stop every 8 columns.
    {tabs, Op::CharPos, 4, 5, 1},
    {tabs, Op::CharPos, 4, 6, 8},
    {tabs, Op::CharPos, 4, 7, 9},
    {tabs, Op::CharPtr, 4, 0, 4},
    {tabs, Op::CharPtr, 4, 1, 5},
    {tabs, Op::CharPtr, 4, 2, 5},
    {tabs, Op::CharPtr, 4, 7, 5},
    {tabs, Op::CharPtr, 4, 8, 6},
    {tabs, Op::CharPtr, 4, 9, 7},
    {tabs, Op::CharPtr, 4, -3, 4},
    {twoTabs, Op::CharPos, 0, 3, 3},
    {twoTabs, Op::CharPos, 0, 4, 8},
    {twoTabs, Op::CharPos, 0, 5, 16},
    {twoTabs, Op::CharPos, 0, 6, 17},
    {twoTabs, Op::CharPtr, 0, 12, 4},
    // A column past the line's end gives its CR, never a place between CR and LF.
    {longLine, Op::CharPtr, 0, 100, 10},
    {crlf, Op::CharPtr, 0, 3, 2},
    // Words.
    {words, Op::NextWord, 2, 0, 10},
    {words, Op::NextWord, 8, 0, 10},
    {words, Op::NextWord, 11, 0, 15},
    {words, Op::NextWord, 16, 0, 18},
    {words, Op::PrevWord, 10, 0, 0},
    {words, Op::PrevWord, 12, 0, 10},
    {words, Op::PrevWord, 15, 0, 10},
    {words, Op::PrevWord, 3, 0, 0},
    {words, Op::PrevWord, 0, 0, 0},
    // Line moves keep the column where they can.
    {lines, Op::LineMove, 5, 0, 5},
    {lines, Op::LineMove, 5, -1, 0},
    {lines, Op::LineMove, 3, 1, 15},
    {lines, Op::LineMove, 15, 1, 23},
    {lines, Op::LineMove, 8, 1, 18},
    {lines, Op::LineMove, 25, 1, 35},
    {lines, Op::LineMove, 14, 3, 35},
    {lines, Op::LineMove, 25, -3, 0},
    {lines, Op::LineMove, 25, -2, 5},
    {longLine, Op::LineMove, 42, -1, 10},
    {"ab\r\n", Op::LineMove, 1, 1, 4},
    {"ab\r\n", Op::LineMove, 4, -1, 0},
};

TEST(Navigation, SameAnswersWhereverTheGapLies) {
  for (const Case& c : cases) {
    const std::string text = c.text;
    auto mid = static_cast<uint16_t>(text.size() / 2);
    // The middle can split a line break: in "ab\r\ncd" it is 3, between CR and LF, so the gap goes
    // to 4.
    if (mid > 0 && text[mid - 1] == '\r' && mid < text.size() && text[mid] == '\n') ++mid;
    // Before, inside and after the text, so the reads fall on either side of the gap as well as
    // across it.
    for (uint16_t gap : {uint16_t{0}, mid, static_cast<uint16_t>(text.size())}) {
      TEditor e(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 128);
      loadText(e, text, gap);
      // An ASSERT, since with the cursor elsewhere the case would not test the gap position it
      // reports.
      ASSERT_EQ(e.curPtr, gap);
      EXPECT_EQ(run(e, c), c.expected)
          << "text \"" << testing::PrintToString(text) << "\" op " << static_cast<int>(c.op) << " p " << c.p
          << " arg " << c.arg << " gap " << gap;
    }
  }
}

// A line move of any length answers what the step-by-step walk of lines does: each
// step goes to the next (or previous) line start, the column taken at the end, the
// column dropped when the walk stopped short.
TEST(Navigation, LongLineMovesAnswerAsTheWalkLineByLineDoes) {
  std::mt19937 rng(20240611);
  std::string text;
  const char* const pieces[] = {"\r\n", "\r", "\n", "\t", "word ", "x", "\r\n\r\n"};
  while (text.size() < 100000) text += pieces[rng() % 7];
  text += "tail";
  auto walk = [](const TEditor& e, TextPos p, int count) {
    TextPos last = p, start = e.lineStart(p);
    const int column = e.charPos(start, p);
    while (count != 0) {
      last = start;
      start = count < 0 ? e.prevLine(start) : e.nextLine(start);
      count += count < 0 ? 1 : -1;
      if (start == last) break;
    }
    return start != last ? e.charPtr(start, column) : start;
  };
  TEditor e(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 262144);
  const auto size = static_cast<TextPos>(text.size());
  for (TextPos gap : {TextPos{0}, size / 3, size}) {
    loadText(e, text, gap);
    gap = e.curPtr;  // never inside a CR LF pair
    const int n = e.limit.y;
    for (int i = 0; i < 20; ++i) {
      TextPos p = static_cast<TextPos>(rng() % (size + 1));
      if (p > 0 && p < size && text[p - 1] == '\r' && text[p] == '\n') --p;
      for (int count : {1, -1, 17, -17, 1000, -1000, n / 2, -n / 2, n, -n, n + 5}) {
        ASSERT_EQ(e.lineMove(p, count), walk(e, p, count))
            << "p " << p << " count " << count << " gap " << gap;
      }
    }
  }
}

TEST(Navigation, LinesAreCountedByTheirCRs) {
  struct {
    const char* text;
    // The count is the number of CRs plus one: "\r\r\n\r" has three and so four lines, and
    // "ab\r\n" has an empty second line.
    int lines;
  } counts[] = {{"", 1}, {"a\rb", 2}, {"a\nb", 1}, {"ab\r\ncd", 2}, {"ab\r\n", 2}, {"\r\r\n\r", 4}};
  for (const auto& c : counts) {
    TEditor e(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 64);
    loadText(e, c.text);
    EXPECT_EQ(e.limit.y, c.lines) << testing::PrintToString(std::string(c.text));
    // The width is the fixed maximum, whatever the length of the longest line.
    EXPECT_EQ(e.limit.x, maxLineLength);
  }
}

TEST(Navigation, WordCharactersAreDigitsLettersAndUnderscore) {
  // 10 digits, 26 capitals, 26 small letters and the underscore.
  EXPECT_EQ(wordChars.count(), 63u);
  for (char c : std::string("09AZaz_")) EXPECT_TRUE(wordChars[static_cast<uint8_t>(c)]) << c;
  // @ [ ` and { are the direct neighbours of A, Z, a and z in ASCII, so a range one too wide on
  // those sides shows here. Failures print the code, as CR and LF would not be readable.
  for (char c : std::string(" .-\t\r\n@[`{")) EXPECT_FALSE(wordChars[static_cast<uint8_t>(c)]) << int(c);
}

}  // namespace
