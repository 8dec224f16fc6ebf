/*
 * Checks UTF-8 decoding, validation, encoding and backward stepping, then the width, cluster, case
 * and letter rules, against hand-worked values. The tests share no state, so they can run alone or
 * in any order. The encoding test reads its output back through decodeUtf8, so a decoder failure
 * can surface there too. Cluster boundaries go through the clusters() helper, which asks
 * clusterBreak about each pair of neighbours in turn.
 */
#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Unicode, DecodingTellsWellFormedSequencesFromEveryOtherByte) {
  struct Row {
    std::string bytes;
    // For an invalid row this is the first byte's own value, with length 1: "\xC3(" gives 0xC3 and
    // leaves '(' to be decoded next.
    char32_t ch;
    int length;
    bool valid;
  };
  // clang-format off
  const Row rows[] = {
      {"a", 'a', 1, true},
      {"\xC3\xA9", 0xE9, 2, true},             // é
      {"\xE6\x97\xA5", 0x65E5, 3, true},       // 日
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},  // 😀
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"\x80", 0x80, 1, false},                // a stray continuation byte
      {"\xC3", 0xC3, 1, false},                // cut short
      {"\xC3(", 0xC3, 1, false},
      {"\xC0\xAF", 0xC0, 1, false},            // overlong
      {"\xE0\x80\xAF", 0xE0, 1, false},        // overlong
      {"\xED\xA0\x80", 0xED, 1, false},        // a surrogate
      {"\xF4\x90\x80\x80", 0xF4, 1, false},    // past U+10FFFF
      {"\xFF", 0xFF, 1, false},
  };
  // clang-format on
  for (const Row& r : rows) {
    const Utf8Char c = decodeUtf8(r.bytes);
    EXPECT_EQ(c.ch, r.ch) << r.bytes;
    EXPECT_EQ(c.length, r.length) << r.bytes;
    EXPECT_EQ(c.valid, r.valid) << r.bytes;
    // One flag serves both functions because a valid row holds exactly one sequence; a row such as
    // "a\xFF" would decode well yet fail here.
    EXPECT_EQ(isValidUtf8(r.bytes), r.valid) << r.bytes;
  }
  EXPECT_TRUE(isValidUtf8(""));
  EXPECT_TRUE(isValidUtf8("plain ASCII text, longer than eight bytes\r\n"));
  EXPECT_TRUE(isValidUtf8("naïve café — “quotes” 日本 😀"));
  // 0xE9 would lead a three-byte sequence, but a space follows it.
  EXPECT_FALSE(isValidUtf8("a Latin-1 caf\xE9 in a long run of ASCII around it"));
  EXPECT_FALSE(isValidUtf8("box \xC9\xCD\xCD\xBB drawing"));
}

TEST(Unicode, SequenceStartsFoundBackwards) {
  // a é 日, a stray byte, z; an end inside 日 ends no sequence, so its byte stands alone.
  const std::string text = "a\xC3\xA9\xE6\x97\xA5\x80z";
  // Entry end - 1 answers for end: 6 takes in all of 日 and gives 3, while 5 stops after its second
  // byte and gives 4.
  const std::vector<size_t> starts = {0, 1, 1, 3, 4, 3, 6, 7};
  for (size_t end = 1; end <= text.size(); ++end)
    EXPECT_EQ(utf8SequenceStart(text, end), starts[end - 1]) << end;
}

TEST(Unicode, EncodingRoundTripsAndReplacesWhatIsNoCharacter) {
  // Covers encoded lengths of one to four bytes, and the last code point.
  for (char32_t ch : {U'a', U'\u00E9', U'\u65E5', U'\U0001F600', U'\U0010FFFF'}) {
    std::string out;
    appendUtf8(out, ch);
    const Utf8Char back = decodeUtf8(out);
    EXPECT_TRUE(back.valid);
    EXPECT_EQ(back.ch, ch);
    EXPECT_EQ(back.length, out.size());
  }
  std::string out;
  // A surrogate and a value past U+10FFFF each add U+FFFD, the second after the first.
  appendUtf8(out, 0xD800);
  appendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Unicode, WidthsOfTheKindsOfCharacters) {
  EXPECT_EQ(charWidth('a'), 1);
  EXPECT_EQ(charWidth(0x01), 1);    // a control character shows as a glyph
  EXPECT_EQ(charWidth(0xE9), 1);    // é
  EXPECT_EQ(charWidth(0x301), 0);   // a combining acute accent
  EXPECT_EQ(charWidth(0x200D), 0);  // the zero width joiner
  EXPECT_EQ(charWidth(0x65E5), 2);  // 日
  EXPECT_EQ(charWidth(0xFF21), 2);  // a fullwidth A
  EXPECT_EQ(charWidth(0x1F600), 2);
}

// The clusters of a text, as the lengths in characters of each.
std::vector<int> clusters(const std::u32string& text) {
  std::vector<int> sizes;
  // Kept across the whole text: in four regional indicators the neighbours look alike, yet only
  // the second and third are parted.
  int32_t state = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || clusterBreak(text[i - 1], text[i], state))
      sizes.push_back(1);
    else
      ++sizes.back();
  }
  return sizes;
}

TEST(Unicode, ClustersHoldTheirMarksJoinersAndPairs) {
  EXPECT_EQ(clusters(U"abc"), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(clusters(U"e\u0301x"), (std::vector<int>{2, 1}));                     // e + acute
  EXPECT_EQ(clusters(U"a\u0308\u0301"), (std::vector<int>{3}));                   // two marks
  EXPECT_EQ(clusters(U"\U0001F468\u200D\U0001F469!"), (std::vector<int>{3, 1}));  // a ZWJ sequence
  EXPECT_EQ(clusters(U"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"), (std::vector<int>{2, 2}));  // two flags
  EXPECT_EQ(clusters(U"\r\n"), (std::vector<int>{2}));
  EXPECT_TRUE(continuesCluster(0x301));
  EXPECT_TRUE(continuesCluster(0x200D));
  EXPECT_TRUE(continuesCluster(0xFE0F));
  EXPECT_FALSE(continuesCluster('a'));
  EXPECT_FALSE(continuesCluster(0x65E5));
}

TEST(Unicode, CaseFoldsAcrossScriptsAndLettersAreLettersInAny) {
  const char32_t pairs[][2] = {{'A', 'a'},     {0xC9, 0xE9},  {0xC4, 0xE4},   {0x3A3, 0x3C3},
                               {0x3C2, 0x3C3}, {0x212A, 'k'}, {0x410, 0x430}, {0x1E9E, 0xDF}};
  // Compares two folded values, so either form may be the one foldCase returns.
  for (const auto& p : pairs) EXPECT_EQ(foldCase(p[0]), foldCase(p[1])) << static_cast<uint32_t>(p[0]);
  EXPECT_NE(foldCase('a'), foldCase('b'));
  EXPECT_EQ(foldCase('1'), '1');
  for (char32_t ch : {U'a', U'Z', U'7', U'\u00E9', U'\u03A3', U'\u65E5', U'\u0661'})
    EXPECT_TRUE(isLetterOrDigit(ch));
  // The underscore and a lone combining mark count as neither letter nor digit.
  for (char32_t ch : {U' ', U'_', U'-', U'\u2014', U'\u201C', U'\U0001F600', U'\u0301'})
    EXPECT_FALSE(isLetterOrDigit(ch));
}

}  // namespace
}  // namespace platform
