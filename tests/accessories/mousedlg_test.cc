// The mouse options dialog: its layout, the speed applied live and restored on
// cancel, and the test text answering double presses only.
#include "accessories/mousedlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/scrollbar.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::MouseAction;

class MouseDialog : public quilltest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    start();
  }
  // Runs a new dialog to the end of the script (which must end it) and answers how it
  // ended.
  uint16_t run() {
    dialog = new TMouseDialog;
    return runModal(dialog);
  }
  void TearDown() override {
    delete dialog;
    ScreenTest::TearDown();
  }
  // The dialog's rows as text.
  std::vector<std::string> rows() const { return block(kLeft, kTop, 34, 12); }
  // Where the scroll bar's thumb stands, 1 to 25 along the bar, or 0.
  int thumb() const {
    for (int x = 1; x < 26; ++x)
      if (host.charAt(kBarX + x, kBarY) == 254) return x;
    return 0;
  }
  uint8_t testerColor() const { return attr(kTesterX + 2, kTesterY); }

  // Centred on the desktop of the 80x25 screen: its top left corner at (23, 6).
  static constexpr int kLeft = 23, kTop = 6;
  static constexpr int kBarX = kLeft + 3, kBarY = kTop + 4;
  static constexpr int kTesterX = kLeft + 3, kTesterY = kTop + 3;
  static constexpr TPoint kOK{kLeft + 13, kTop + 9}, kCancel{kLeft + 25, kTop + 9},
      kCloseIcon{kLeft + 3, kTop};

  TMouseDialog* dialog = nullptr;
};

TEST_F(MouseDialog, ShowsTheSpeedOnTheBarAboveTheReverseBox) {
  std::vector<std::string> shown;
  int thumbAt = 0;
  at([&] {
    shown = rows();
    thumbAt = thumb();
  });
  host.pushKey(kbEsc);
  run();
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "╔═[■]════ Mouse options ═════════╗",
                       "║                                ║",
                       "║  Mouse double click            ║",
                       "║  Fast       Medium      Slow   ║",
                       "║  ◄▒▒▒▒▒▒▒▒▒■▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►   ║",
                       "║                                ║",
                       "║   [ ] Reverse mouse buttons    ║",
                       "║                                ║",
                       "║                                ║",
                       "║           OK    ▄   Cancel  ▄  ║",
                       "║         ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀  ║",
                       "╚════════════════════════════════╝",
                   }));
  // 8 of 1 to 20 on the 25 cells between the arrows.
  EXPECT_EQ(thumbAt, 10);
}

// The bar has the focus: its keys move doubleDelay at once; Cancel in all its forms
// gives back the speed the dialog found, OK keeps the last one.
TEST_F(MouseDialog, TheSpeedChangesLiveAndCancelRestoresIt) {
  // clang-format off
  const struct {
    const char* what;
    quilltest::Script finish;
    uint16_t result;
    uint16_t after;
  } cases[] = {
      {"the Cancel button", [](auto& h) { h.pushMouse(MouseAction::Press, kCancel.x, kCancel.y),
                                          h.pushMouse(MouseAction::Release, kCancel.x, kCancel.y, 0); },
       cmCancel, 8},
      {"Esc", [](auto& h) { h.pushKey(kbEsc); }, cmCancel, 8},
      {"the close icon", [](auto& h) { h.pushMouse(MouseAction::Press, kCloseIcon.x, kCloseIcon.y),
                                       h.pushMouse(MouseAction::Release, kCloseIcon.x, kCloseIcon.y, 0); },
       cmCancel, 8},
      {"Enter on the default button", [](auto& h) { h.pushKey(kbEnter); }, cmOK, 12},
      {"Alt+K", [](auto& h) { h.pushKey(kbAltK); }, cmOK, 12},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(doubleDelay, 8);
    std::vector<uint16_t> live;
    auto look = [&] { live.push_back(doubleDelay); };
    host.pushKey(kbRight), host.pushKey(kbRight);
    at(look);
    host.pushKey(kbEnd);
    at(look);
    host.pushKey(kbLeft), host.pushKey(kbHome);
    at(look);
    host.pushKey(kbRight), host.pushKey(kbPgDn);  // a page is the whole bar
    at(look);
    // Then a click on the bar's page area left of the thumb, and one on its left arrow.
    host.pushClick(kBarX + 5, kBarY), host.pushClick(kBarX, kBarY);
    for (int i = 0; i < 11; ++i) host.pushKey(kbRight);
    at(look);
    c.finish(host);
    EXPECT_EQ(run(), c.result);
    EXPECT_EQ(live, (std::vector<uint16_t>{10, 20, 1, 20, 12}));
    EXPECT_EQ(doubleDelay, c.after);
    delete dialog;
    dialog = nullptr;
    quilltest::resetFrameworkState();
  }
}

// A speed outside the bar's range stands at its nearer end, and stays in force until
// the bar moves.
TEST_F(MouseDialog, ASpeedOutOfRangeIsKeptUntilTheBarMoves) {
  doubleDelay = 30;
  int thumbAt = 0;
  uint16_t before = 0;
  at([&] {
    thumbAt = thumb();
    before = doubleDelay;
  });
  host.pushKey(kbLeft);
  host.pushKey(kbEsc);
  run();
  EXPECT_EQ(thumbAt, 25);
  EXPECT_EQ(before, 30);
  EXPECT_EQ(dialog->oldDelay, 30);
  EXPECT_EQ(doubleDelay, 30);  // restored by Esc, after the bar had made it 19
}
// Each press on the test text is one of a pair only when it follows the previous press
// within the speed; a pair's second press switches the text between the label normal
// and the label selected colours, every other press changes nothing.
TEST_F(MouseDialog, OnlyDoublePressesSwitchTheTestTextsColour) {
  const uint8_t N = 0x70, S = 0x7F;  // black on gray, white on gray
  const struct {
    const char* what;
    uint16_t speedKey;            // Home: 1 tick, End: 20 ticks
    int gapMs;                    // between the presses
    std::vector<uint8_t> colors;  // after each of four presses
  } cases[] = {
      {"1 tick, 40 ms apart", kbHome, 40, {N, S, S, N}},
      {"1 tick, 100 ms apart", kbHome, 100, {N, N, N, N}},
      {"20 ticks, a second apart", kbEnd, 1000, {N, S, S, N}},
      {"20 ticks, 1.2 s apart", kbEnd, 1200, {N, N, N, N}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> colors;
    host.pushKey(c.speedKey);
    host.pushWait(2000);
    host.pushWaitForTick();
    for (int i = 0; i < 4; ++i) {
      if (i > 0) host.pushWait(c.gapMs);
      host.pushMouse(MouseAction::Press, kTesterX + 10, kTesterY);
      host.pushMouse(MouseAction::Release, kTesterX + 10, kTesterY, 0);
      at([&] { colors.push_back(testerColor()); });
    }
    std::string line;
    std::vector<uint8_t> lineColors;
    at([&] {
      line = text(kTesterX, kTesterY, 27);
      lineColors = attrs(kTesterX, kTesterY, 27);
    });
    host.pushKey(kbEsc);
    run();
    EXPECT_EQ(colors, c.colors);
    // The whole line takes the colour.
    EXPECT_EQ(line, "Fast       Medium      Slow");
    EXPECT_EQ(lineColors, std::vector<uint8_t>(27, c.colors.back()));
    delete dialog;
    dialog = nullptr;
  }
}
}  // namespace
