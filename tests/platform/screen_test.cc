#include "platform/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace platform {
namespace {

std::vector<ScreenBuffer::Stamp> stampsOf(const ScreenBuffer& s) {
  std::vector<ScreenBuffer::Stamp> out;
  for (int y = 0; y < s.height(); ++y) out.push_back(s.stamp(y));
  return out;
}

// Every access that can write a row renews its stamp, and leaves the other rows' alone;
// reading a const buffer renews nothing.
TEST(ScreenBuffer, EveryWritingAccessRenewsTheStampsOfTheRowsItCanWrite) {
  const struct {
    const char* name;
    std::function<void(ScreenBuffer&)> write;
    std::vector<int> rows;  // the rows whose stamps it renews
  } cases[] = {
      {"row()", [](ScreenBuffer& s) { s.row(2)[3] = makeCell('x', 0x1E); }, {2}},
      {"at()", [](ScreenBuffer& s) { s.at(4, 1) = makeCell('y', 0x07); }, {1}},
      {"at() that writes what was there", [](ScreenBuffer& s) { s.at(0, 3) = s.at(0, 3); }, {3}},
      {"clear()", [](ScreenBuffer& s) { s.clear(); }, {0, 1, 2, 3}},
      {"clear() in another fill", [](ScreenBuffer& s) { s.clear(makeCell(0xB0, 0x71)); }, {0, 1, 2, 3}},
      {"resize() to the same size", [](ScreenBuffer& s) { s.resize(6, 4); }, {0, 1, 2, 3}},
      {"const reads",
       [](ScreenBuffer& s) {
         const ScreenBuffer& c = s;
         (void)c.row(1);
         (void)c.at(2, 2);
         (void)c.rowBytes(3);
       },
       {}},
  };
  for (const auto& c : cases) {
    ScreenBuffer s(6, 4);
    const auto before = stampsOf(s);
    c.write(s);
    const auto after = stampsOf(s);
    for (int y = 0; y < 4; ++y) {
      const bool renewed = std::find(c.rows.begin(), c.rows.end(), y) != c.rows.end();
      EXPECT_EQ(after[y] != before[y], renewed) << c.name << ", row " << y;
    }
  }
  // A new size stamps every row afresh, the rows that are new included.
  ScreenBuffer s(6, 2);
  const auto before = stampsOf(s);
  s.resize(6, 3);
  for (int y = 0; y < 2; ++y) EXPECT_NE(s.stamp(y), before[y]) << y;
  EXPECT_GT(s.stamp(2), before[0]);
}

// A copy holds the same cells and stamps but is a buffer of its own: stamps are
// compared only within one identity.
TEST(ScreenBuffer, ACopyIsABufferOfItsOwn) {
  ScreenBuffer a(5, 3);
  a.at(1, 1) = makeCell('a', 0x07);
  ScreenBuffer b = a;
  EXPECT_NE(b.identity(), a.identity());
  EXPECT_EQ(b.stamp(1), a.stamp(1));
  EXPECT_EQ(b.rowBytes(1), a.rowBytes(1));
  const uint64_t id = b.identity();
  b = a;
  EXPECT_NE(b.identity(), id);
  EXPECT_NE(b.identity(), a.identity());
  EXPECT_TRUE(sameCells(a.row(1), b.row(1), 5));
  b.at(4, 1) = makeCell('b', 0x07);
  EXPECT_FALSE(sameCells(a.row(1), b.row(1), 5));
}

// A fill by blocks writes the n cells asked for, whole blocks and the rest, and none
// beside them.
TEST(ScreenBuffer, FillingCellsWritesThoseAskedForAndNoOthers) {
  for (int n : {0, 1, kCellBlock - 1, kCellBlock, kCellBlock + 1, 2 * kCellBlock, 3 * kCellBlock - 1}) {
    std::vector<Cell> cells(static_cast<size_t>(n) + 2, makeCell('.', 0x07));
    fillCells(cells.data() + 1, n, makeCell('f', 0x1E));
    for (int i = 0; i < n + 2; ++i)
      EXPECT_EQ(cells[static_cast<size_t>(i)], i >= 1 && i <= n ? makeCell('f', 0x1E) : makeCell('.', 0x07))
          << n << " cells, at " << i;
  }
}

}  // namespace
}  // namespace platform
