// Clipped drawing: overlapping views, shadows, owners, hidden views and the cursor.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/desktop.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using quilltest::Probe;

class Drawing : public quilltest::ScreenTest {};

// The desktop spans screen rows 1 to 23; desktop row r is screen row r + 1.
TEST_F(Drawing, BackViewRedrawsAroundTheFrontViewAndItsShadow) {
  start();
  auto* back = new Probe(TRect(2, 2, 12, 6), 'b', 0x1E);
  auto* front = new Probe(TRect(6, 3, 10, 5), 'f', 0x4F);
  front->state |= sfShadow;
  desktop->insert(back);
  desktop->insert(front);

  back->fill = 'B';
  back->drawView();

  EXPECT_EQ(text(0, 3, 14), "░░BBBBBBBBBB░░");
  EXPECT_EQ(text(0, 4, 14), "░░BBBBffffBB░░");
  EXPECT_EQ(text(0, 5, 14), "░░BBBBffffBB░░");
  EXPECT_EQ(text(0, 6, 14), "░░BBBBBBBBBB░░");
  EXPECT_EQ(text(0, 7, 14), "░░░░░░░░░░░░░░");
  using A = std::vector<uint8_t>;
  const uint8_t B = 0x1E, F = 0x4F, S = 0x08;
  EXPECT_EQ(attrs(2, 4, 10), (A{B, B, B, B, F, F, F, F, B, B}));
  EXPECT_EQ(attrs(2, 5, 10), (A{B, B, B, B, F, F, F, F, S, S}));
  EXPECT_EQ(attrs(2, 6, 10), (A{B, B, B, B, B, B, S, S, S, S}));
  EXPECT_EQ(attr(12, 5), 0x71);  // the desktop beyond the shadow
}

TEST_F(Drawing, MovingAViewUncoversWhatWasBehindItAndItsShadow) {
  start();
  auto* back = new Probe(TRect(0, 0, 20, 10), 'b', 0x1E);
  auto* front = new Probe(TRect(2, 2, 6, 4), 'f', 0x4F);
  front->state |= sfShadow;
  desktop->insert(back);
  desktop->insert(front);

  front->moveTo(30, 2);

  for (int y = 1; y <= 10; ++y) EXPECT_EQ(text(0, y, 20), std::string(20, 'b')) << y;
  EXPECT_EQ(attr(6, 4), 0x1E);  // the old shadow is gone
  EXPECT_EQ(text(30, 3, 4), "ffff");
  EXPECT_EQ(attr(34, 4), 0x08);  // the shadow came along
}

TEST_F(Drawing, HiddenViewsAndViewsOutsideTheTreeDrawNothing) {
  start();
  auto* back = new Probe(TRect(0, 0, 10, 3), 'b', 0x1E);
  auto* front = new Probe(TRect(2, 0, 5, 2), 'f', 0x4F);
  desktop->insert(back);
  desktop->insert(front);

  front->hide();
  EXPECT_EQ(text(0, 1, 10), "bbbbbbbbbb");  // hiding uncovered the back view
  front->fill = 'X';
  front->drawView();
  front->writeChar(0, 0, 'Y', 1, 3);
  EXPECT_EQ(text(0, 1, 10), "bbbbbbbbbb");

  Probe loose(TRect(0, 0, 5, 1), 'L', 0x70);
  loose.drawView();
  EXPECT_EQ(text(0, 1, 10), "bbbbbbbbbb");
  EXPECT_FALSE(loose.state & sfExposed);
}

TEST_F(Drawing, WritesStayInsideEveryOwnerAndBehindViewsInFrontOfOwners) {
  start();
  // Group g1 at the back holds a child larger than itself; g2 in front covers part
  // of g1.
  auto* g1 = new TGroup(TRect(0, 0, 10, 5));
  auto* child = new Probe(TRect(-2, -2, 20, 20), 'c', 0x1E);
  g1->insert(child);
  auto* g2 = new TGroup(TRect(5, 2, 15, 4));
  g2->insert(new Probe(TRect(0, 0, 10, 2), 'w', 0x2F));
  desktop->insert(g1);
  desktop->insert(g2);

  child->fill = 'C';
  child->drawView();

  EXPECT_EQ(text(0, 1, 16), "CCCCCCCCCC░░░░░░");
  EXPECT_EQ(text(0, 3, 16), "CCCCCwwwwwwwwww░");
  EXPECT_EQ(text(0, 5, 16), "CCCCCCCCCC░░░░░░");
  EXPECT_EQ(text(0, 6, 16), "░░░░░░░░░░░░░░░░");
}

TEST_F(Drawing, ViewsAreClippedToTheScreen) {
  start();
  desktop->insert(new Probe(TRect(75, 20, 90, 30), 'e', 0x1E));
  EXPECT_EQ(text(75, 23, 5), "eeeee");
  EXPECT_EQ(text(75, 24, 5), "     ");  // below the desktop
}

// A draw buffer holds maxViewWidth (1024) cells: a wider view shows them and leaves its
// columns beyond them as they were, without reading past the buffer.
TEST_F(Drawing, ADrawBufferWritesNoFurtherThanItHolds) {
  start();
  // Screen columns 0 to 23 are the view's columns 1000 to 1023.
  auto* wide = new Probe(TRect(-1000, 0, 1000, 2), 'w', 0x1E);
  desktop->insert(wide);
  EXPECT_EQ(text(0, 1, 80), std::string(24, 'w') + text(24, 3, 56));
  EXPECT_EQ(text(0, 2, 80), std::string(24, 'w') + text(24, 3, 56));
  EXPECT_EQ(text(24, 1, 3), "░░░");

  // Rows of 1000 cells from one draw buffer: the second row has only 24 cells left.
  TDrawBuffer b;
  b.moveChar(0, 'x', 0x1E, maxViewWidth);
  wide->writeBuf(1000, 0, 1000, 2, b);
  EXPECT_EQ(text(0, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(text(0, 2, 26), std::string(24, 'x') + "░░");
}

// The frame encoder skips screen rows whose stamps it noted, so every way a view writes
// renews the stamps of the rows it writes, a write of what is there already included,
// and leaves the other rows' alone.
TEST_F(Drawing, EveryWriteRenewsTheStampsOfTheScreenRowsItWrites) {
  start();
  auto* view = new Probe(TRect(2, 2, 12, 6), 'v', 0x1E);  // screen rows 3 to 6
  view->state |= sfShadow;                                // and its shadow on row 7
  desktop->insert(view);
  TDrawBuffer b;
  b.moveChar(0, 'w', 0x1E, 10);
  const platform::Cell cells[] = {platform::makeCell('a', 0x1E), platform::makeCell('b', 0x1E)};
  const struct {
    const char* name;
    std::function<void()> write;
    int top, bottom;  // the screen rows it writes
  } cases[] = {
      {"writeBuf from cells", [&] { view->writeBuf(1, 1, 2, 1, cells); }, 4, 4},
      {"writeBuf from a draw buffer", [&] { view->writeBuf(0, 0, 10, 2, b); }, 3, 4},
      {"writeLine", [&] { view->writeLine(0, 1, 10, 3, b); }, 4, 6},
      {"writeChar", [&] { view->writeChar(3, 2, 'c', 1, 4); }, 5, 5},
      {"writeChar of what is there", [&] { view->writeChar(0, 3, 'v', 1, 10); }, 6, 6},
      {"writeStr", [&] { view->writeStr(0, 0, "str", 1); }, 3, 3},
      {"drawView, with the shadow", [&] { view->drawView(); }, 3, 7},
  };
  platform::ScreenBuffer& screen = host.screen();
  for (const auto& c : cases) {
    std::vector<platform::ScreenBuffer::Stamp> before;
    for (int y = 0; y < screen.height(); ++y) before.push_back(screen.stamp(y));
    c.write();
    for (int y = 0; y < screen.height(); ++y)
      EXPECT_EQ(screen.stamp(y) != before[static_cast<size_t>(y)], y >= c.top && y <= c.bottom)
          << c.name << ", row " << y;
  }
}

TEST_F(Drawing, LockedGroupDrawsOnceAtItsLastUnlock) {
  start();
  auto* g = new TGroup(TRect(0, 0, 10, 3));
  auto* a = new Probe(TRect(0, 0, 5, 3), 'a', 0x1E);
  auto* b = new Probe(TRect(5, 0, 10, 3), 'b', 0x1E);
  g->insert(a);
  g->insert(b);
  desktop->insert(g);
  a->drawCount = b->drawCount = 0;

  g->lock();
  g->lock();
  a->fill = 'A';
  a->drawView();
  a->drawView();
  g->unlock();
  EXPECT_EQ(text(0, 1, 10), "aaaaabbbbb");  // still locked
  g->unlock();
  EXPECT_EQ(text(0, 1, 10), "AAAAAbbbbb");
  EXPECT_EQ(a->drawCount, 3);
  EXPECT_EQ(b->drawCount, 1);
}

TEST_F(Drawing, DrawBufferForms) {
  TDrawBuffer b;
  b.moveChar(0, ' ', 0x70, 12);
  EXPECT_EQ(b.moveCStr(1, "~F~ile", 0x7470), 4);
  b.moveStr(6, "ab", 0);      // keeps the attributes
  b.moveChar(9, 0, 0x1F, 2);  // keeps the characters
  auto ch = [&](int i) { return static_cast<char>(platform::cellByte(b.data[i])); };
  auto at = [&](int i) { return static_cast<int>(platform::cellAttr(b.data[i])); };
  EXPECT_EQ(std::string({ch(0), ch(1), ch(2), ch(3), ch(4), ch(5), ch(6), ch(7)}), " File ab");
  EXPECT_EQ(at(1), 0x74);
  EXPECT_EQ(at(2), 0x70);
  EXPECT_EQ(at(6), 0x70);
  EXPECT_EQ(ch(9), ' ');
  EXPECT_EQ(at(9), 0x1F);
  EXPECT_EQ(cstrLen("~A~lt-X Exit"), 10);
  b.moveStr(maxViewWidth - 1, "xyz", 0x07);  // cut off at the end, no overrun
  EXPECT_EQ(ch(maxViewWidth - 1), 'x');
}

// A focusable view that shows its cursor.
class Caret : public Probe {
 public:
  explicit Caret(const TRect& r) : Probe(r, '.', 0x1E) {
    options |= ofSelectable;
    state |= sfCursorVis;
  }
};

TEST_F(Drawing, CursorFollowsTheFocusedViewAndHidesWhenCovered) {
  start();
  auto* caret = new Caret(TRect(10, 5, 20, 10));
  desktop->insert(caret);
  caret->setCursor(3, 2);
  runApp();
  EXPECT_TRUE(host.cursor().visible);
  EXPECT_EQ(host.cursor().x, 13);
  EXPECT_EQ(host.cursor().y, 8);
  EXPECT_EQ(host.cursor().shape, platform::CursorShape::Underline);

  caret->blockCursor();
  runApp();
  EXPECT_EQ(host.cursor().shape, platform::CursorShape::Block);

  // A view in front over the cursor's cell hides it; one beside it does not.
  auto* cover = new Probe(TRect(12, 6, 15, 8), 'x', 0x70);
  desktop->insert(cover);
  runApp();
  EXPECT_FALSE(host.cursor().visible);
  cover->moveTo(14, 7);
  runApp();
  EXPECT_TRUE(host.cursor().visible);

  caret->setCursor(10, 0);  // outside the view
  runApp();
  EXPECT_FALSE(host.cursor().visible);
  caret->setCursor(0, 0);
  caret->hideCursor();
  runApp();
  EXPECT_FALSE(host.cursor().visible);
}

}  // namespace
