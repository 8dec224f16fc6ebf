// Scroll bars: clamping, drawing, the mouse (arrows, pages, held repeats, the thumb,
// the wheel), the keyboard, and the broadcasts that tell the owner.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/scrollbar.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::MouseAction;

// Writes down the scroll bar broadcasts its group passes on, as "c" (clicked) and
// "v<value>" (changed, with the value at that moment).
class Listener : public TView {
 public:
  Listener() : TView(TRect(0, 0, 0, 0)) { eventMask = evBroadcast; }
  void handleEvent(TEvent& event) override {
    if (event.what != evBroadcast) return;
    auto* bar = static_cast<TScrollBar*>(event.infoPtr);
    if (event.command == cmScrollBarClicked) heard += "c ";
    if (event.command == cmScrollBarChanged) heard += "v" + std::to_string(bar->value) + " ";
  }
  std::string heard;
};

class ScrollBars : public quilltest::ScreenTest {
 protected:
  // A group at screen (10, 3) holding the bar and a listener for its broadcasts.
  template <class Bar = TScrollBar>
  Bar* place(const TRect& bounds) {
    start();
    group = new TGroup(TRect(10, 2, 50, 20));
    listener = new Listener;
    group->insert(listener);
    auto* bar = new Bar(bounds);
    group->insert(bar);
    desktop->insert(group);
    return bar;
  }
  std::string column(int x, int y, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += text(x, y + i, 1);
    return s;
  }

  TGroup* group = nullptr;
  Listener* listener = nullptr;
};

TEST_F(ScrollBars, SetParamsClampsAndBroadcastsOnlyWhenTheValueChanges) {
  TScrollBar* bar = place(TRect(0, 0, 1, 10));
  struct Case {
    int value, min, max;
    int wantValue, wantMax;
    bool broadcast;
  } cases[] = {
      {5, 0, 10, 5, 10, true},    //
      {5, 0, 10, 5, 10, false},   // nothing changed
      {5, 0, 20, 5, 20, false},   // only the range changed
      {30, 0, 20, 20, 20, true},  // above the maximum
      {-4, 0, 20, 0, 20, true},   // below the minimum
      {3, 0, -7, 0, 0, false},    // a maximum below the minimum becomes the minimum
      {0, 2, 9, 2, 9, true},
  };
  for (const Case& c : cases) {
    listener->heard.clear();
    bar->setParams(c.value, c.min, c.max, 4, 1);
    EXPECT_EQ(bar->value, c.wantValue) << c.value << " in " << c.min << ".." << c.max;
    EXPECT_EQ(bar->maxVal, c.wantMax);
    EXPECT_EQ(listener->heard, c.broadcast ? "v" + std::to_string(c.wantValue) + " " : "") << c.value;
  }
  bar->setRange(5, 8);
  EXPECT_EQ(bar->value, 5);
  bar->setStep(3, 2);
  EXPECT_EQ(bar->pgStep, 3);
  EXPECT_EQ(bar->arStep, 2);
  bar->setValue(100);
  EXPECT_EQ(bar->value, 8);
}

// A bar that counts its draws.
class CountingBar : public TScrollBar {
 public:
  using TScrollBar::TScrollBar;
  void draw() override {
    ++draws;
    TScrollBar::draw();
  }
  int draws = 0;
};

// A bar of 12 cells has 10 places for its thumb. It redraws when the thumb moves, and
// only then: what it shows stays what a fresh drawing shows.
TEST_F(ScrollBars, RedrawsOnlyWhenTheThumbMoves) {
  auto* bar = place<CountingBar>(TRect(0, 0, 1, 12));
  const struct {
    int value, min, max;
    bool draws;
    const char* heard;
  } steps[] = {
      {0, 0, 900, false, ""},         // the thumb stays at the top
      {40, 0, 900, false, "v40 "},    // a new value, the same place
      {60, 0, 900, true, "v60 "},     // the next place
      {60, 0, 901, false, ""},        // a new range, the same place
      {60, 0, 60, true, ""},          // a range that puts the value at the end
      {900, 0, 900, false, "v900 "},  // another value at the end
      {900, 0, 0, true, "v0 "},       // no range: the thumb at the top
  };
  for (const auto& step : steps) {
    bar->draws = 0;
    listener->heard.clear();
    bar->setParams(step.value, step.min, step.max, 1, 1);
    EXPECT_EQ(bar->draws > 0, step.draws) << step.value << " of " << step.min << "-" << step.max;
    EXPECT_EQ(listener->heard, step.heard) << step.value << " of " << step.min << "-" << step.max;
    const std::string shown = column(10, 3, 12);
    bar->drawView();
    EXPECT_EQ(column(10, 3, 12), shown) << step.value << " of " << step.min << "-" << step.max;
  }
}

TEST_F(ScrollBars, DrawArrowsPageAndThumbInBothDirections) {
  TScrollBar* v = place(TRect(0, 0, 1, 10));    // screen column 10, rows 3 to 12
  auto* h = new TScrollBar(TRect(2, 0, 9, 1));  // screen row 3, columns 12 to 18
  group->insert(h);
  struct Case {
    int value;
    std::string vertical, horizontal;
  } cases[] = {
      {0, "▲■▒▒▒▒▒▒▒▼", "◄■▒▒▒▒►"},
      {100, "▲▒▒▒▒▒▒▒■▼", "◄▒▒▒▒■►"},
      {50, "▲▒▒▒▒■▒▒▒▼", "◄▒▒■▒▒►"},
      {10, "▲▒■▒▒▒▒▒▒▼", "◄■▒▒▒▒►"},
  };
  for (const Case& c : cases) {
    v->setParams(c.value, 0, 100, 10, 1);
    h->setParams(c.value, 0, 100, 10, 1);
    EXPECT_EQ(column(10, 3, 10), c.vertical) << c.value;
    EXPECT_EQ(text(12, 3, 7), c.horizontal) << c.value;
  }
  // An empty range keeps the thumb at the start.
  v->setParams(0, 0, 0, 1, 1);
  EXPECT_EQ(column(10, 3, 10), "▲■▒▒▒▒▒▒▒▼");
  // Page area, arrows and thumb take the owner's colours 4, 5 and 5: on the desktop the
  // application's entries, red on gray and black on green.
  EXPECT_EQ(attr(10, 3), 0x20);
  EXPECT_EQ(attr(10, 4), 0x20);
  EXPECT_EQ(attr(10, 5), 0x74);
}

TEST_F(ScrollBars, ClicksOnArrowsAndPagesStepAfterTheClickedBroadcast) {
  TScrollBar* bar = place(TRect(0, 0, 1, 10));  // screen column 10, rows 3 to 12
  bar->setParams(50, 0, 100, 10, 1);
  listener->heard.clear();
  host.pushClick(10, 12);  // down arrow
  host.pushClick(10, 12);
  host.pushClick(10, 3);   // up arrow
  host.pushClick(10, 11);  // page below the thumb
  host.pushClick(10, 4);   // page above the thumb
  host.pushClick(10, 4);
  runApp();
  EXPECT_EQ(bar->value, 41);
  EXPECT_EQ(listener->heard, "c v51 c v52 c v51 c v61 c v51 c v41 ");
}

TEST_F(ScrollBars, AHeldButtonRepeatsUntilReleasedOrThePageEndsAtTheThumb) {
  TScrollBar* bar = place(TRect(0, 0, 1, 10));
  bar->setParams(0, 0, 1000, 100, 1);
  host.pushMouse(MouseAction::Press, 10, 12);  // down arrow
  host.pushWait(300);                          // shorter than the repeat delay
  host.pushCall([&] { EXPECT_EQ(bar->value, 1); });
  host.pushWait(1000);
  int held = 0;
  host.pushCall([&] { held = bar->value; });
  host.pushMouse(MouseAction::Release, 10, 12, 0);
  host.pushWait(2000);
  runApp();
  EXPECT_GT(held, 5);           // the auto events went on while held...
  EXPECT_EQ(bar->value, held);  // ...and stopped with the release

  // The page area below the thumb repeats until the thumb reaches the mouse's cell,
  // cell 5 of the bar, which stands for 500 and up.
  bar->setValue(0);
  host.pushMouse(MouseAction::Press, 10, 3 + 5);
  host.pushWait(5000);
  host.pushMouse(MouseAction::Release, 10, 3 + 5, 0);
  runApp();
  EXPECT_EQ(bar->value, 500);
  EXPECT_EQ(bar->thumbPos(), 5);
}

TEST_F(ScrollBars, DraggingTheThumbFollowsTheMouseAndTheWheelStepsThree) {
  TScrollBar* bar = place(TRect(0, 0, 1, 10));  // thumb cells 1 to 8: values 0 to 70
  bar->setParams(0, 0, 70, 10, 2);
  host.pushMouse(MouseAction::Press, 10, 4);  // on the thumb
  host.pushMouse(MouseAction::Move, 10, 7);
  host.pushCall([&] { EXPECT_EQ(bar->value, 30); });
  host.pushMouse(MouseAction::Move, 10, 30);  // far past the end: the last cell
  host.pushCall([&] { EXPECT_EQ(bar->value, 70); });
  host.pushMouse(MouseAction::Move, 10, 9);
  host.pushMouse(MouseAction::Release, 10, 9, 0);
  runApp();
  EXPECT_EQ(bar->value, 50);
  EXPECT_EQ(bar->thumbPos(), 6);
  EXPECT_EQ(column(10, 3, 10), "▲▒▒▒▒▒■▒▒▼");

  listener->heard.clear();
  host.pushMouse(MouseAction::WheelDown, 10, 5, 0);
  host.pushMouse(MouseAction::WheelUp, 10, 5, 0);
  host.pushMouse(MouseAction::WheelUp, 10, 5, 0);
  runApp();
  EXPECT_EQ(listener->heard, "v56 v50 v44 ");
}

TEST_F(ScrollBars, ASelectableHorizontalBarTakesTheKeyboard) {
  TScrollBar* bar = place(TRect(2, 0, 29, 1));
  bar->options |= ofSelectable;
  bar->select();
  bar->setParams(5, 1, 20, 20, 1);
  struct Case {
    uint16_t key;
    int want;
  } cases[] = {
      {kbRight, 6}, {kbLeft, 5}, {kbCtrlRight, 20}, {kbLeft, 19}, {kbCtrlLeft, 1},
      {kbEnd, 20},  {kbHome, 1}, {kbPgDn, 20},      {kbPgUp, 1},  {kbLeft, 1},
  };
  for (const Case& c : cases) {
    TEvent e = keyEvent(c.key);
    bar->handleEvent(e);
    EXPECT_EQ(bar->value, c.want) << std::hex << c.key;
    EXPECT_EQ(e.what, evNothing);
  }
  TEvent up = keyEvent(kbUp);  // not a horizontal bar's key
  bar->handleEvent(up);
  EXPECT_EQ(up.what, evKeyDown);
}

// Values and steps at the ends of int (a stream may hold any): a step stops at the end
// of the range, never wraps past it.
TEST_F(ScrollBars, StepsAtTheEndsOfTheNumbersStopAtTheEndsOfTheRange) {
  TScrollBar* bar = place(TRect(0, 0, 1, 10));
  bar->options |= ofSelectable;
  bar->select();
  // clang-format off
  struct Case {
    int value, pgStep, arStep;
    uint16_t key;  // 0: the wheel down
    int want;
  } cases[] = {
      {INT_MAX - 1, 1, INT_MAX, kbDown, INT_MAX},  {INT_MIN + 1, 1, INT_MAX, kbUp, INT_MIN},
      {INT_MAX, INT_MAX, 1, kbPgDn, INT_MAX},      {INT_MIN, INT_MAX, 1, kbPgUp, INT_MIN},
      {0, 1, INT_MIN, kbUp, INT_MAX},              {0, INT_MIN, 1, kbPgDn, INT_MIN},
      {5, 1, INT_MAX / 2, 0, INT_MAX},
  };
  // clang-format on
  for (const Case& c : cases) {
    bar->setParams(c.value, INT_MIN, INT_MAX, c.pgStep, c.arStep);
    if (c.key) {
      TEvent e = keyEvent(c.key);
      bar->handleEvent(e);
    } else {
      host.pushMouse(MouseAction::WheelDown, 10, 5, 0);
      runApp();
    }
    EXPECT_EQ(bar->value, c.want) << c.value << " " << std::hex << c.key;
  }
  // A click on an arrow steps by the arrow step, negated without overflow.
  bar->setParams(0, INT_MIN, INT_MAX, 1, INT_MIN);
  host.pushClick(10, 3);
  runApp();
  EXPECT_EQ(bar->value, INT_MAX);
}

}  // namespace
