// The desktop: its background, tile and cascade, and cycling with cmNext / cmPrev.
#include <gtest/gtest.h>

#include <vector>

#include "framework/desktop.h"
#include "support/framework/framework_fixture.h"

namespace {

// A stand-in for a window: selectable, brought to the front when selected, tileable.
class Win : public quilltest::Probe {
 public:
  // Selecting a window also raises it, through ofTopSelect, so the cycling test can read the
  // stacking order as well as the current window. The minimum size decides when tile and cascade
  // have to refuse.
  explicit Win(const TRect& r, TPoint minSize = {16, 6}) : Probe(r, 'w', 0x1E), min_(minSize) {
    options |= ofSelectable | ofTopSelect | ofTileable;
    clearEvents = false;
  }
  void sizeLimits(TPoint& min, TPoint& max) override {
    // The base call supplies the maximum; only the minimum is replaced.
    TView::sizeLimits(min, max);
    min = min_;
  }

 private:
  TPoint min_;
};

class Desktop : public quilltest::ScreenTest {
 protected:
  // Window i is 30x10 with its corner at (i, i), so a window that was left alone can be recognised
  // by its bounds. The result is in insertion order, back to front.
  std::vector<Win*> open(int n) {
    std::vector<Win*> wins;
    for (int i = 0; i < n; ++i) {
      auto* w = new Win(TRect(i, i, 30 + i, 10 + i));
      desktop->insert(w);
      wins.push_back(w);
    }
    return wins;  // the last one is in front
  }
};

TEST_F(Desktop, BackgroundIsDotted) {
  start();
  std::string dots;
  // The dot takes several bytes in UTF-8, so the row is built by appending strings, not by
  // repeating a char.
  for (int i = 0; i < 80; ++i) dots += "░";
  EXPECT_EQ(row(1), dots);
  EXPECT_EQ(row(23), dots);
  EXPECT_EQ(attr(40, 12), 0x71);
}

TEST_F(Desktop, TileMakesAGridThatFavoursColumnsFrontWindowTopLeft) {
  start();
  // Column edges are rounded down: 80 / 3 and 160 / 3 give 26 and 53. With five windows the
  // columns hold 1, 2 and 2, so the later columns take the extra ones.
  struct Case {
    int n;
    std::vector<TRect> places;  // front to back
  } cases[] = {
      {1, {TRect(0, 0, 80, 23)}},
      {2, {TRect(0, 0, 40, 23), TRect(40, 0, 80, 23)}},
      {3, {TRect(0, 0, 26, 23), TRect(26, 0, 53, 23), TRect(53, 0, 80, 23)}},
      {4, {TRect(0, 0, 40, 11), TRect(0, 11, 40, 23), TRect(40, 0, 80, 11), TRect(40, 11, 80, 23)}},
      {5,
       {TRect(0, 0, 26, 23), TRect(26, 0, 53, 11), TRect(26, 11, 53, 23), TRect(53, 0, 80, 11),
        TRect(53, 11, 80, 23)}},
  };
  for (const Case& c : cases) {
    // A fresh start for each case keeps the previous case's windows out of the grid.
    start();
    std::vector<Win*> wins = open(c.n);
    desktop->tile(desktop->getExtent());
    for (int i = 0; i < c.n; ++i)
      EXPECT_EQ(wins[c.n - 1 - i]->getBounds(), c.places[i]) << c.n << " windows, #" << i;
  }
}

TEST_F(Desktop, CascadeOffsetsEachWindowByOneCell) {
  start();
  std::vector<Win*> wins = open(3);
  desktop->cascade(desktop->getExtent());
  // Only the top left corner moves; all three share the bottom right corner (80, 23).
  EXPECT_EQ(wins[0]->getBounds(), TRect(0, 0, 80, 23));  // the backmost
  EXPECT_EQ(wins[1]->getBounds(), TRect(1, 1, 80, 23));
  EXPECT_EQ(wins[2]->getBounds(), TRect(2, 2, 80, 23));
  EXPECT_EQ(desktop->first(), wins[2]);
}

TEST_F(Desktop, ArrangingSkipsHiddenAndUntileableViewsAndRefusesTooSmallPlaces) {
  start();
  std::vector<Win*> wins = open(3);
  wins[0]->hide();
  wins[1]->options &= static_cast<uint16_t>(~ofTileable);
  desktop->tile(desktop->getExtent());
  EXPECT_EQ(wins[0]->getBounds(), TRect(0, 0, 30, 10));
  EXPECT_EQ(wins[1]->getBounds(), TRect(1, 1, 31, 11));
  // The one window left to arrange gets the whole desktop, as in the one-window case of tile.
  EXPECT_EQ(wins[2]->getBounds(), TRect(0, 0, 80, 23));

  start();
  wins = open(6);  // six windows of at least 16x6 do not fit in 30x10
  desktop->tile(TRect(0, 0, 30, 10));
  // The sixth window would start at (5, 5), leaving 15x5, less than 16x6. The refusal covers the
  // whole set: even windows that would fit stay put.
  desktop->cascade(TRect(0, 0, 20, 10));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(wins[i]->getBounds(), TRect(i, i, 30 + i, 10 + i)) << i;
}

TEST_F(Desktop, NextAndPrevCycleThroughTheWindows) {
  start();
  TView::enableCommands({cmNext, cmPrev});
  std::vector<Win*> wins = open(3);  // front to back: 2, 1, 0
  ASSERT_EQ(desktop->current, wins[2]);
  // cmNext raises the backmost window, making the order 0, 2, 1.
  send(commandEvent(cmNext));
  EXPECT_EQ(desktop->current, wins[0]);
  EXPECT_EQ(desktop->first(), wins[0]);
  send(commandEvent(cmNext));
  EXPECT_EQ(desktop->current, wins[1]);
  // cmPrev sends the front window to the back, undoing one cmNext: 1, 0, 2 becomes 0, 2, 1.
  send(commandEvent(cmPrev));
  EXPECT_EQ(desktop->current, wins[0]);
  send(commandEvent(cmPrev));
  EXPECT_EQ(desktop->current, wins[2]);
  EXPECT_EQ(desktop->background->prevView(), wins[0]);  // sent to the back
  EXPECT_TRUE(wins[2]->state & sfFocused);
  EXPECT_FALSE(wins[1]->state & (sfSelected | sfFocused));
}

}  // namespace
