// The event source: the pending slot, double clicks, auto-repeat, reversed buttons,
// the wheel and pastes, through the headless platform's script and fake clock.
#include <gtest/gtest.h>

#include <vector>

#include "framework/desktop.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::MouseAction;

// Drives the application's event reading one call at a time, so a test can look at each event as
// getEvent returns it, before any view handles it. Only the wheel test goes through runApp
// instead.
class Events : public quilltest::ScreenTest {
 protected:
  // Every event the program reads, in order.
  std::vector<TEvent> readAll() {
    std::vector<TEvent> out;
    while (!host.scriptEmpty()) {
      TEvent e;
      app->getEvent(e);
      out.push_back(e);
    }
    return out;
  }
};

TEST_F(Events, PutEventIsReturnedBeforeWaitingInput) {
  start();
  host.pushKey(kbF3);
  TEvent queued = commandEvent(2000);
  // The key is already waiting in the host when the command is put back, so the order of the two
  // reads shows which source is asked first. The second read also shows that reading empties the
  // slot and that the key was not lost.
  app->putEvent(queued);
  TEvent e;
  app->getEvent(e);
  EXPECT_EQ(e.what, evCommand);
  EXPECT_EQ(e.command, 2000);
  app->getEvent(e);
  EXPECT_EQ(e.what, evKeyDown);
  EXPECT_EQ(e.keyCode, kbF3);
}

TEST_F(Events, DoubleClicksNeedTheSameButtonAndCellWithinTheDelay) {
  start();
  struct Case {
    const char* name;
    // A tick is about 55 ms, so 8 ticks are about 439 ms: 435 ms still makes a double click, 465
    // ms does not. Likewise 20 ticks are about 1098 ms, between the 1000 and 1200 ms cases.
    uint16_t delay;  // doubleDelay, in ticks
    int waitMs;      // between the two clicks, the first at the start of a tick
    int x2;
    uint8_t button2;
    bool isDouble;
  } cases[] = {
      {"quick", 8, 0, 10, platform::mbLeftButton, true},
      {"within 8 ticks", 8, 435, 10, platform::mbLeftButton, true},
      {"8 ticks and a half", 8, 465, 10, platform::mbLeftButton, false},
      {"too slow", 8, 500, 10, platform::mbLeftButton, false},
      {"other cell", 8, 0, 11, platform::mbLeftButton, false},
      {"other button", 8, 0, 10, platform::mbRightButton, false},
      // The interval counts, not the tick boundaries between the presses.
      {"one tick: 50 ms", 1, 50, 10, platform::mbLeftButton, true},
      {"one tick: 100 ms, one boundary between", 1, 100, 10, platform::mbLeftButton, false},
      {"twenty ticks: a second", 20, 1000, 10, platform::mbLeftButton, true},
      {"twenty ticks: 1.2 s", 20, 1200, 10, platform::mbLeftButton, false},
  };
  for (const Case& c : cases) {
    doubleDelay = c.delay;
    // Longer than the largest delay in the table, so the last press of one case cannot pair with
    // the first press of the next.
    host.pushWait(2000);
    // Starting at a tick's edge fixes how many tick boundaries fall between the two presses;
    // otherwise the cases near the limit would depend on where the clock stood.
    host.pushWaitForTick();
    host.pushMouse(MouseAction::Press, 10, 5, platform::mbLeftButton);
    host.pushMouse(MouseAction::Release, 10, 5, 0);
    host.pushWait(c.waitMs);
    host.pushMouse(MouseAction::Press, c.x2, 5, c.button2);
    host.pushMouse(MouseAction::Release, c.x2, 5, 0);
    std::vector<TEvent> events = readAll();
    // Press, release, press, release: index 2 is the second press, the one that may be marked
    // double.
    ASSERT_EQ(events.size(), 4u) << c.name;
    EXPECT_FALSE(events[0].doubleClick) << c.name;
    EXPECT_EQ(events[2].what, evMouseDown) << c.name;
    EXPECT_EQ(events[2].doubleClick, c.isDouble) << c.name;
  }
  // A third quick press starts over.
  host.pushWait(2000);
  host.pushDoubleClick(3, 3);
  // Same cell, same button and no wait, with doubleDelay still 20 from the last case: only the
  // double click just completed can keep this press, index 4, from being marked.
  host.pushMouse(MouseAction::Press, 3, 3, platform::mbLeftButton);
  host.pushMouse(MouseAction::Release, 3, 3, 0);
  std::vector<TEvent> events = readAll();
  EXPECT_TRUE(events[2].doubleClick);
  EXPECT_FALSE(events[4].doubleClick);
}

TEST_F(Events, HeldButtonRepeatsAfterTheDelayThenEveryTick) {
  start();
  host.pushMouse(MouseAction::Press, 4, 4, platform::mbLeftButton);
  host.pushWait(1000);
  host.pushMouse(MouseAction::Release, 4, 4, 0);
  uint32_t pressTicks = 0;
  std::vector<uint32_t> autoTicks;
  TEvent e;
  // Reads event by event instead of through readAll, because the clock has to be sampled as each
  // event arrives.
  do {
    app->getEvent(e);
    if (e.what == evMouseDown) pressTicks = host.ticks();
    if (e.what == evMouseAuto) {
      autoTicks.push_back(host.ticks());
      EXPECT_EQ(e.where, (TPoint{4, 4}));
      EXPECT_EQ(e.buttons, platform::mbLeftButton);
    }
  } while (e.what != evMouseUp);
  // 1000 ms is 18 ticks: repeats at ticks 8 to 18 after the press.
  ASSERT_FALSE(autoTicks.empty());
  EXPECT_EQ(autoTicks.front() - pressTicks, repeatDelay);
  for (size_t i = 1; i < autoTicks.size(); ++i) EXPECT_EQ(autoTicks[i] - autoTicks[i - 1], 1u);
  EXPECT_EQ(autoTicks.size(), 11u);

  // No repeats once the button is up.
  host.pushWait(1000);
  // Another 18 ticks or so pass before this key. If the button still counted as held, the next
  // read would return evMouseAuto instead of the key.
  host.pushKey(kbEnter);
  app->getEvent(e);
  EXPECT_EQ(e.what, evKeyDown);
}

TEST_F(Events, MouseReverseSwapsLeftAndRightOnEveryMouseEvent) {
  start();
  mouseReverse = true;
  host.pushMouse(MouseAction::Press, 1, 1, platform::mbRightButton);
  host.pushMouse(MouseAction::Move, 2, 1, platform::mbRightButton);
  host.pushMouse(MouseAction::Release, 2, 1, 0);
  // The middle button keeps its place while left becomes right. The release at index 2 carries no
  // buttons, so there is nothing to swap in it.
  host.pushMouse(MouseAction::Press, 1, 1, platform::mbLeftButton | platform::mbMiddleButton);
  std::vector<TEvent> events = readAll();
  EXPECT_EQ(events[0].buttons, mbLeftButton);
  EXPECT_EQ(events[1].buttons, mbLeftButton);
  EXPECT_EQ(events[3].buttons, mbRightButton | mbMiddleButton);
}

TEST_F(Events, WheelGoesToTheViewUnderTheMouseThatTakesIt) {
  start();
  auto* taker = new quilltest::Probe(TRect(0, 0, 10, 5), 't');
  taker->eventMask |= evMouseWheel;
  auto* other = new quilltest::Probe(TRect(20, 0, 30, 5), 'o');
  desktop->insert(taker);
  desktop->insert(other);
  host.pushMouse(MouseAction::WheelDown, 3, 3, 0);
  host.pushMouse(MouseAction::WheelUp, 3, 3, 0);
  // Over the other view, which has not added evMouseWheel to its mask: the event reaches neither
  // view, so the first one still counts two.
  host.pushMouse(MouseAction::WheelDown, 23, 3, 0);
  runApp();
  ASSERT_EQ(taker->received.size(), 2u);
  EXPECT_EQ(taker->received[0].what, evMouseWheel);
  EXPECT_EQ(taker->received[0].wheel, 1);
  EXPECT_EQ(taker->received[1].wheel, -1);
  // The position arrives in screen coordinates: the desktop starts at screen row 1, so in the
  // view's own terms this would be row 2.
  EXPECT_EQ(taker->received[0].where, (TPoint{3, 3}));
  EXPECT_TRUE(other->received.empty());
}

TEST_F(Events, PasteArrivesAsMarkedKeysWithoutControlCharacters) {
  start();
  auto* taker = new quilltest::Probe(TRect(0, 0, 10, 5), 't');
  taker->options |= ofSelectable | ofTextInput;
  desktop->insert(taker);
  host.pushPaste("aB\r\tc\x01\x7F\x1b\n");
  // The read that takes in the paste returns only with the next ordinary event, so a key has to
  // follow it. This key also shows that the pasted mark does not carry over to typed input.
  host.pushKey(kbF2);
  std::vector<TEvent> events = readAll();
  ASSERT_EQ(events.size(), 1u) << "pasted keys are handed to the view, not answered";
  EXPECT_EQ(events[0].keyCode, kbF2);
  EXPECT_FALSE(events[0].pasted);
  std::vector<uint16_t> codes;
  for (const TEvent& e : taker->received) {
    EXPECT_EQ(e.what, evKeyDown);
    EXPECT_TRUE(e.pasted);
    codes.push_back(e.keyCode);
  }
  // Nine characters give five keys: the carriage return becomes Enter and the tab becomes Tab,
  // while 0x01, 0x7F, escape and the final line feed give none.
  EXPECT_EQ(codes, (std::vector<uint16_t>{platform::charKeyCode('a'), platform::charKeyCode('B'), kbEnter,
                                          kbTab, platform::charKeyCode('c')}));
}

TEST_F(Events, MouseEventFollowsTheDragUntilRelease) {
  start();
  host.pushDrag(5, 5, 8, 7);
  TEvent e;
  app->getEvent(e);
  ASSERT_EQ(e.what, evMouseDown);
  std::vector<TPoint> path;
  while (desktop->mouseEvent(e, evMouseMove)) path.push_back(e.where);
  // mouseEvent returns false at the release and leaves that event in e. The path begins at (6, 6)
  // because the press at (5, 5) was read before the loop.
  EXPECT_EQ(e.what, evMouseUp);
  EXPECT_EQ(path, (std::vector<TPoint>{{6, 6}, {7, 7}, {8, 7}}));
}

TEST_F(Events, FlushHappensOnlyBeforeWaiting) {
  start();
  auto* taker = new quilltest::Probe(TRect(0, 0, 10, 5), 't');
  taker->options |= ofSelectable | ofTextInput;
  desktop->insert(taker);
  host.pushText("abc");
  host.pushPaste("xyz");
  host.pushKey(kbF2);
  int before = host.flushCount;
  TEvent e;
  // Four reads return a, b, c and F2. The paste is taken in during the fourth, which therefore
  // waits twice, making five waits in all.
  for (int i = 0; i < 4; ++i) {
    app->getEvent(e);
    EXPECT_EQ(e.what, evKeyDown);
  }
  EXPECT_EQ(e.keyCode, kbF2);
  // Only x, y and z: the typed letters were returned by getEvent and never passed on to a view.
  EXPECT_EQ(taker->received.size(), 3u);
  // One flush before each wait for input; none between the pasted keys.
  EXPECT_EQ(host.flushCount - before, 5);
}

}  // namespace
