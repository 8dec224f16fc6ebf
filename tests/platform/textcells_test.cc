// UTF-8 text as cells: clusters, their widths, the cell characters that show them, the
// table of interned clusters, and the screen's cells read back.
#include "platform/textcells.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/unicode.h"

namespace platform {
namespace {

TEST(TextCells, ClustersAndTheCellsTheyTake) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t length;
    int width;
    bool valid;
    bool single;
  };
  // clang-format off
  const Case cases[] = {
      {"an ASCII letter", "ab", 1, 1, true, true},
      {"CR LF is one", "\r\nx", 2, 1, true, false},
      {"a tab", "\tx", 1, 1, true, true},
      {"an accented letter", "é!", 2, 1, true, true},
      {"a letter and its mark", "e\u0301x", 3, 1, true, false},
      {"two marks", "a\u0301\u0323b", 5, 1, true, false},
      {"a wide character", "日本", 3, 2, true, true},
      {"an emoji", "😀x", 4, 2, true, true},
      {"a flag of two regional indicators", "🇩🇪🇫🇷", 8, 2, true, false},
      {"a skin tone", "👍🏽", 8, 2, true, false},
      {"a family joined by ZWJ", "👨\u200D👩\u200D👧", 18, 2, true, false},
      {"a mark alone", "\u0301", 2, 1, true, true},
      {"a byte that is not UTF-8", "\xFF" "a", 1, 1, false, true},
      {"a sequence cut short", "\xE6\x97", 1, 1, false, true},
      {"an overlong form", "\xC0\xAF", 1, 1, false, true},
      {"a mark does not join a byte that is not UTF-8", "\xFF\u0301", 1, 1, false, true},
      {"a C1 control", "\u0085x", 2, 1, true, true},
      {"a prepended mark takes the ASCII after it", "\u06001x", 3, 1, true, false},
      {"a spacing mark after an ASCII letter", "a\u093Fx", 4, 1, true, false},
      {"ZWJ after an ASCII letter, then a letter", "a\u200Db", 4, 1, true, false},
      {"a mark on a wide character", "日\u0301x", 5, 2, true, false},
      {"a letter before a wide one", "é日", 2, 1, true, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    const TextCluster got = nextCluster(c.text);
    EXPECT_EQ(got.length, c.length) << c.name;
    EXPECT_EQ(got.width, c.width) << c.name;
    EXPECT_EQ(got.valid, c.valid) << c.name;
    EXPECT_EQ(got.single, c.single) << c.name;
  }
}

TEST(TextCells, WhatACellShowsForEachKind) {
  auto cell = [](std::string_view text) { return cellCharOf(nextCluster(text), text); };
  EXPECT_EQ(cell("é"), U'é');
  EXPECT_EQ(cell("日"), U'日');
  EXPECT_EQ(cell("\x01"), U'\x01');  // shown as ☺, a cell's ASCII being code page 437
  EXPECT_EQ(cell("\x82"), U'é');     // a byte that is not UTF-8: its code page 437 glyph
  EXPECT_EQ(cell("\xFF"), U'\u00A0');
  EXPECT_EQ(cell("\u0085"), U'\uFFFD');  // never sent as a control
  EXPECT_EQ(cell("\u200B"), U' ');       // nor is a format character alone
  const char32_t flag = cell("🇩🇪");
  ASSERT_TRUE(isClusterId(flag));
  EXPECT_EQ(clusterText(flag), "🇩🇪");
  EXPECT_EQ(clusterWidth(flag), 2);
  EXPECT_EQ(cell("🇩🇪"), flag);  // seen before: the same id
  const char32_t mark = cell("\u0301");
  ASSERT_TRUE(isClusterId(mark));
  EXPECT_EQ(clusterText(mark), " \u0301");  // a mark alone shows on a blank
  EXPECT_EQ(cellCharWidth(U'日'), 2);
  EXPECT_EQ(cellCharWidth(flag), 2);
  EXPECT_EQ(cellCharWidth(U'é'), 1);
  // Every code page 437 glyph takes one cell.
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(cellCharWidth(cellChar(makeCell(static_cast<uint8_t>(b), 7))), 1) << b;
  // The box drawing, blocks and shapes that frames, shadows and scroll bars are made of
  // take one cell, and the first characters past them are wide.
  for (char32_t ch = 0x2500; ch < 0x25FD; ++ch)
    EXPECT_NE(platform::charWidth(ch), 2) << static_cast<uint32_t>(ch);
  EXPECT_EQ(cellCharWidth(U'\u25FD'), 2);
  EXPECT_EQ(cellCharWidth(U'\u1100'), 2);
}

TEST(TextCells, AFullTableGivesNoIdAndASeenClusterCostsNoRoom) {
  ClusterTable table(3, 64);
  const char32_t a = table.intern("e\u0301", 1);
  EXPECT_EQ(table.intern("e\u0301", 1), a);
  const char32_t b = table.intern("a\u0301", 1);
  const char32_t c = table.intern("🇩🇪", 2);
  EXPECT_NE(b, 0u);
  EXPECT_NE(c, 0u);
  EXPECT_EQ(table.intern("o\u0301", 1), 0u);  // three clusters already
  EXPECT_EQ(table.intern("e\u0301", 1), a);   // a known one still has its id
  EXPECT_EQ(table.text(c), "🇩🇪");
  EXPECT_EQ(table.width(c), 2);
  EXPECT_EQ(table.text(kFirstClusterId + 9), "");
  ClusterTable small(100, 8);  // and when the arena is full
  EXPECT_NE(small.intern("e\u0301\u0302", 1), 0u);
  EXPECT_EQ(small.intern("a\u0301\u0302", 1), 0u);
  EXPECT_EQ(ClusterTable(10, 1000).intern(std::string(63, 'x'), 1), 0u);  // longer than a cell keeps
}

TEST(TextCells, TextsMeasuredAndCutBetweenWholeCharacters) {
  EXPECT_EQ(textWidth("naïve 日本 😀"), 13);
  EXPECT_EQ(textWidth("e\u0301\u0301"), 1);
  EXPECT_EQ(textWidth("\xC3\x28"), 2);  // a byte that is not UTF-8 takes a cell
  const std::string text = "ab日本c";
  EXPECT_EQ(textPrefix(text, 0), 0u);
  EXPECT_EQ(textPrefix(text, 3), 2u);  // 日 does not fit in the third cell
  EXPECT_EQ(textPrefix(text, 4), 5u);
  EXPECT_EQ(textPrefix(text, 99), text.size());
  EXPECT_EQ(textSuffix(text, 1), 8u);  // "c"
  EXPECT_EQ(textSuffix(text, 2), 8u);  // 本 would take three with c
  EXPECT_EQ(textSuffix(text, 3), 5u);
  EXPECT_EQ(textSuffix(text, 99), 0u);
}

TEST(TextCells, AWriteKeepsWideCharactersWhole) {
  const Cell wide = charCell(U'日', 0x1E);
  auto row = [&](std::initializer_list<Cell> cells) { return std::vector<Cell>(cells); };
  const Cell a = makeCell('a', 0x07), blankIn1E = makeCell(' ', 0x1E);
  struct Case {
    const char* name;
    std::vector<Cell> before;
    int from, to;
    std::vector<Cell> after;
  };
  const Case cases[] = {
      {"whole ones stay", row({a, wide, wideTail(wide), a}), 0, 4, row({a, wide, wideTail(wide), a})},
      {"a first half whose second was written over", row({wide, a, a}), 1, 2, row({blankIn1E, a, a})},
      {"a second half whose first was written over", row({a, wideTail(wide), a}), 0, 1,
       row({a, blankIn1E, a})},
      {"a first half written last, in the last column", row({a, a, wide}), 2, 3, row({a, a, blankIn1E})},
      {"halves of two characters", row({wide, wideTail(charCell(U'本', 0x1E))}), 1, 2,
       row({blankIn1E, blankIn1E})},
  };
  for (const Case& c : cases) {
    std::vector<Cell> cells = c.before;
    keepWideCharactersWhole(cells.data(), static_cast<int>(cells.size()), c.from, c.to);
    EXPECT_EQ(cells, c.after) << c.name;
  }
}

TEST(TextCells, ScreensReadBackAsUtf8AndAsCodePage437) {
  ScreenBuffer s(6, 1);
  const Cell wide = charCell(U'日', 0x07);
  s.at(0, 0) = makeCell(0xB0, 0x07);
  s.at(1, 0) = wide;
  s.at(2, 0) = wideTail(wide);
  s.at(3, 0) = charCell(cellCharOf(nextCluster("e\u0301"), "e\u0301"), 0x07);
  s.at(4, 0) = makeCell(0x01, 0x07);
  s.at(5, 0) = makeCell(0, 0x07);
  EXPECT_EQ(s.rowText(0), "░日e\u0301☺ ");
  EXPECT_EQ(s.rowBytes(0), std::string("\xB0??\x01\0", 5));  // no form in code page 437: '?'
  EXPECT_EQ(cellByte(s.at(2, 0)), 0);                        // a second half
}

}  // namespace
}  // namespace platform
