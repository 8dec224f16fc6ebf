/*
 * Checks that a scripted platform hands out pushed keys, calls, text, pauses and resizes through
 * waitInput in the order they were pushed, on a clock that moves with the script. It also checks
 * the console's cursor and colours and how key codes map to characters. The tests that need a
 * HeadlessPlatform build their own, so no script or clock carries over.
 */
#include "platform/headless.h"

#include <gtest/gtest.h>

#include "platform/keycodes.h"

namespace platform {
namespace {

TEST(Headless, DeliversTheScriptInOrderAndThrowsWhenItRunsOut) {
  HeadlessPlatform p;
  int called = 0;
  p.pushKey(kbF3);
  p.pushCall([&] { ++called; });
  p.pushText("aB");
  InputEvent e;
  ASSERT_TRUE(p.waitInput(e, -1));
  EXPECT_EQ(e.keyCode, kbF3);
  // A call is not an input of its own: when this wait returns, the call has run and the event is
  // already the text's first character.
  ASSERT_TRUE(p.waitInput(e, -1));
  EXPECT_EQ(called, 1);
  EXPECT_EQ(e.keyCode, 0x1E61);
  ASSERT_TRUE(p.waitInput(e, -1));
  EXPECT_EQ(e.keyCode, 0x3042);
  EXPECT_EQ(e.shiftState, kbLeftShift);
  EXPECT_THROW(p.waitInput(e, -1), ScriptExhausted);
  EXPECT_THROW(p.waitInput(e, 10), ScriptExhausted);
}

TEST(Headless, WaitsAdvanceTheClockInSlicesOfTheTimeout) {
  HeadlessPlatform p;
  p.pushWait(1000);
  p.pushKey(kbEnter);
  InputEvent e;
  uint32_t start = p.ticks();
  EXPECT_FALSE(p.waitInput(e, 400));
  EXPECT_EQ(p.nowMs(), 400u);
  EXPECT_FALSE(p.waitInput(e, 400));
  // Only 200 ms of the scripted wait are left here, so the clock stops at 1000 and not at 1200.
  EXPECT_FALSE(p.waitInput(e, 400));
  EXPECT_EQ(p.nowMs(), 1000u);
  EXPECT_TRUE(p.waitInput(e, 400));
  EXPECT_EQ(e.keyCode, kbEnter);
  EXPECT_EQ(p.ticks() - start, 18u);  // about 18.2 ticks in a second
}

TEST(Headless, ResizeTakesEffectWhenDelivered) {
  HeadlessPlatform p(80, 25);
  p.pushResize(100, 30);
  EXPECT_EQ(p.screen().height(), 25);
  InputEvent e;
  ASSERT_TRUE(p.waitInput(e, -1));
  EXPECT_EQ(e.kind, InputEvent::Kind::Resize);
  EXPECT_EQ(p.screen().width(), 100);
  EXPECT_EQ(p.screen().height(), 30);
}

TEST(Headless, ConsoleKeepsPositionAndColour) {
  HeadlessPlatform p;
  p.consoleGoto(23, 12);
  p.consoleAttr(0x8E);
  p.consoleWrite("Hi\n");
  // Console columns count from 1 and the string from 0, so column 23 is index 22.
  EXPECT_EQ(p.consoleRow(12).substr(22, 2), "Hi");
  EXPECT_EQ(p.consoleAttrAt(23, 12), 0x8E);
  EXPECT_EQ(p.consoleAttrAt(24, 12), 0x8E);
  EXPECT_EQ(p.consoleAttrAt(22, 12), 0x07);
}

TEST(KeyCodes, CharactersAndAltKeys) {
  EXPECT_EQ(charKeyCode('a'), 0x1E61);
  EXPECT_EQ(charKeyCode(' '), kbSpace);
  EXPECT_EQ(charKeyCode(0x82), 0x0082);
  EXPECT_EQ(altKeyCode('x'), kbAltX);
  EXPECT_EQ(altKeyCode('1'), kbAlt1);
  EXPECT_EQ(altKeyCode('0'), kbAlt0);
  EXPECT_EQ(altKeyCode('-'), 0);
  EXPECT_EQ(altKeyChar(kbAltV), 'V');
  EXPECT_EQ(altKeyChar(kbAlt9), '9');
  EXPECT_EQ(altKeyChar(kbF3), 0);
}

}  // namespace
}  // namespace platform
