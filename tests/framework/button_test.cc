// Buttons: their face and shadow, the held-down look, every way to press them,
// disabled commands, broadcast buttons and focus on click.
#include "framework/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keycodes.h"
#include "support/framework/controls_fixture.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::MouseAction;
using quilltest::ControlGroup;
using quilltest::KeyTaker;
using quilltest::Recorder;
using Commands = std::vector<uint16_t>;
using Attrs = std::vector<uint8_t>;

constexpr uint16_t cmTry = 200;  // a command that stays enabled
constexpr uint8_t faceNormal = 0x20, faceDefault = 0x2B, faceFocused = 0x2F, faceDisabled = 0x78;
constexpr uint8_t hotNormal = 0x2E, shadow = 0x70;

// Each test calls build() first, and a looping test calls it once per case, so the four pointers
// refer to the views of the latest call. Input is queued on host and takes effect when runApp()
// runs; what the button sent is then read from log.
class Button : public quilltest::ScreenTest {
 protected:
  // The group sits at the desktop's top left: its row y is screen row y + 1. The
  // button's face is columns 2 to 10 of screen row 3, its shadow column 11 and row 4.
  void build(uint16_t flags = bfNormal, bool focusElsewhere = true, uint16_t command = cmTry,
             bool disabled = false) {
    start();
    // This comes before the button is constructed, so the button meets a command that is already
    // disabled and a test can expect sfDisabled straight after build().
    if (disabled) TView::disableCommand(command);
    group = new ControlGroup(TRect(0, 0, 40, 10));
    log = group->addRecorder();
    // With the KeyTaker in the group the focus rests there; without it the button itself has the
    // focus. In that second case other is not assigned and keeps its previous value.
    if (focusElsewhere) {
      other = new KeyTaker(TRect(30, 0, 31, 1));
      group->insert(other);
    }
    // The rectangle's far edges are exclusive: ten columns, 2 to 11, and two rows, which are
    // screen rows 3 and 4. The tildes make K the hot letter, so O does not press the button.
    button = new TButton(TRect(2, 2, 12, 4), "O~K~", command, flags);
    group->insert(button);
    desktop->insert(group);
  }

  ControlGroup* group = nullptr;
  Recorder* log = nullptr;
  KeyTaker* other = nullptr;
  TButton* button = nullptr;
};

TEST_F(Button, FaceTitleAndShadow) {
  build();
  EXPECT_EQ(text(2, 3, 10), "   OK    ▄");
  EXPECT_EQ(text(2, 4, 10), " ▀▀▀▀▀▀▀▀▀");
  // The centred title puts O in column 5 and K in column 6, so the fifth cell has the hot colour.
  // The tenth cell, column 11, is already shadow.
  EXPECT_EQ(attrs(2, 3, 10), (Attrs{faceNormal, faceNormal, faceNormal, faceNormal, hotNormal, faceNormal,
                                    faceNormal, faceNormal, faceNormal, shadow}));
  EXPECT_EQ(attrs(2, 4, 10), Attrs(10, shadow));

  // Left-justified titles start after one blank; long titles are cut at the face.
  button->flags = bfLeftJust;
  // Writing the public fields paints nothing, so the view has to be drawn again before the screen
  // is read.
  button->drawView();
  EXPECT_EQ(text(2, 3, 10), " OK      ▄");
  // The nine face columns hold the leading blank and eight characters, which leaves "A much l".
  button->title = "A much longer title";
  button->drawView();
  EXPECT_EQ(text(2, 3, 10), " A much l▄");
}

TEST_F(Button, FaceColourShowsDefaultFocusedAndDisabled) {
  struct Case {
    const char* what;
    uint16_t flags;
    bool focused;
    bool disabled;
    uint8_t face;
    uint8_t hot;
  };
  const Case cases[] = {
      {"normal", bfNormal, false, false, faceNormal, hotNormal},
      {"default", bfDefault, false, false, faceDefault, hotNormal},
      {"focused", bfNormal, true, false, faceFocused, hotNormal},
      {"focused default", bfDefault, true, false, faceFocused, hotNormal},
      {"disabled, hot letter too", bfDefault, false, true, faceDisabled, faceDisabled},
  };
  for (const Case& c : cases) {
    // Focused wins over default, and disabled wins over default and also recolours the hot letter.
    // A focused case is built by leaving the KeyTaker out, hence the negation.
    build(c.flags, !c.focused, cmOK, c.disabled);
    EXPECT_EQ(attr(2, 3), c.face) << c.what;
    EXPECT_EQ(attr(6, 3), c.hot) << c.what;
    EXPECT_EQ(attr(11, 3), shadow) << c.what;
  }
}

TEST_F(Button, HeldDownByTheMouseTheFaceCoversItsShadow) {
  build();
  std::vector<std::string> held, outside;
  Attrs heldAttrs;
  host.pushMouse(MouseAction::Press, 5, 3);
  // The held look exists only between press and release, so it is copied from inside the script
  // and compared after runApp(). The captured locals must outlive that call.
  host.pushCall([&] {
    held = {text(2, 3, 10), text(2, 4, 10)};
    heldAttrs = {attr(2, 3), attr(3, 3), attr(11, 3), attr(2, 4)};
  });
  host.pushMouse(MouseAction::Move, 30, 3);
  host.pushCall([&] { outside = {text(2, 3, 10), text(2, 4, 10)}; });
  host.pushMouse(MouseAction::Release, 30, 3, 0);
  runApp();
  // The face moves one column right, from columns 2-10 to 3-11. Column 2 and row 4 go blank but
  // keep the shadow colour.
  EXPECT_EQ(held, (std::vector<std::string>{"    OK    ", "          "}));
  EXPECT_EQ(heldAttrs, (Attrs{shadow, faceNormal, faceNormal, shadow}));
  EXPECT_EQ(outside, (std::vector<std::string>{"   OK    ▄", " ▀▀▀▀▀▀▀▀▀"}));
  EXPECT_EQ(log->commands(), Commands{});  // released outside: not pressed
}

// Column 11 shows shadow while the button is up and face while it is held, and a click there
// counts as a press. A click on row 4 does not.
TEST_F(Button, PressedByMouseSpaceAndHotLetter) {
  struct Case {
    const char* what;
    bool focusElsewhere;
    bool eaterTakesKeys;
    std::function<void(platform::HeadlessPlatform&)> script;
    Commands expected;
  };
  // clang-format off
  const Case cases[] = {
      {"a click on the face", true, false, [](auto& h) { h.pushClick(3, 3); }, {cmTry}},
      {"a click on the last face column", true, false, [](auto& h) { h.pushClick(11, 3); }, {cmTry}},
      {"a click on the shadow row", true, false, [](auto& h) { h.pushClick(5, 4); }, {}},
      {"out and back in before the release", true, false,
       [](auto& h) {
         // Leaving the button does not cancel the press for good: what counts is that the pointer
         // is back on the face at the release.
         h.pushMouse(MouseAction::Press, 5, 3);
         h.pushMouse(MouseAction::Move, 20, 6);
         h.pushMouse(MouseAction::Move, 6, 3);
         h.pushMouse(MouseAction::Release, 6, 3, 0);
       },
       {cmTry}},
      {"Space while focused", false, false, [](auto& h) { h.pushKey(kbSpace); }, {cmTry}},
      {"Space while another view has the focus", true, false, [](auto& h) { h.pushKey(kbSpace); }, {}},
      {"Alt+hot letter", true, false, [](auto& h) { h.pushKey(kbAltK); }, {cmTry}},
      {"Alt+hot letter beside an input line", true, true, [](auto& h) { h.pushKey(kbAltK); }, {cmTry}},
      {"the hot letter alone", true, false, [](auto& h) { h.pushText("k"); }, {cmTry}},
      {"the upper-case hot letter alone", true, false, [](auto& h) { h.pushText("K"); }, {cmTry}},
      {"the hot letter alone while focused", false, false, [](auto& h) { h.pushText("k"); }, {cmTry}},
      {"the letter typed into an input line", true, true, [](auto& h) { h.pushText("k"); }, {}},
      {"another letter", true, false, [](auto& h) { h.pushText("o"); }, {}},
      {"Ctrl+K", true, false, [](auto& h) { h.pushKey(kbCtrlK, kbCtrlShift); }, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    build(bfNormal, c.focusElsewhere);
    if (other) other->takesKeys = c.eaterTakesKeys;
    c.script(host);
    runApp();
    EXPECT_EQ(log->commands(), c.expected) << c.what;
    // The command carries the button that sent it. Cases that expect no command have no event to
    // look up.
    if (!c.expected.empty()) {
      EXPECT_EQ(log->infoOf(evCommand, cmTry), button) << c.what;
    }
    // build() does not clear other, so without this a case built with the button focused would set
    // takesKeys on the KeyTaker of an earlier group.
    other = nullptr;
  }
}

TEST_F(Button, ADisabledCommandRefusesUntilItIsEnabled) {
  build(bfDefault, true, cmOK, true);
  ASSERT_TRUE(button->state & sfDisabled);
  host.pushClick(5, 3);
  host.pushKey(kbAltK);
  host.pushCall([] { message(desktop, evBroadcast, cmDefault, nullptr); });
  // Enabling the command redraws the button (the loop broadcasts the change when it
  // next waits), and now it can be pressed.
  host.pushCall([] { TView::enableCommand(cmOK); });
  // The move presses nothing; it gives the loop another event to fetch before the colour is read.
  host.pushMouse(MouseAction::Move, 0, 0, 0);
  host.pushCall([&] { EXPECT_EQ(attr(2, 3), faceDefault); });
  host.pushKey(kbAltK);
  runApp();
  EXPECT_FALSE(button->state & sfDisabled);
  // A single cmOK shows that the click, the first Alt+K and the cmDefault broadcast were all
  // refused, and that only the last Alt+K got through.
  EXPECT_EQ(log->commands(), Commands{cmOK});
}

TEST_F(Button, ABroadcastButtonTellsItsOwnersViewsInsteadOfIssuingACommand) {
  build(bfBroadcast);
  host.pushClick(5, 3);
  runApp();
  EXPECT_EQ(log->commands(), Commands{});
  // Input lines are asked to record their history first.
  EXPECT_EQ(log->broadcasts(), (Commands{cmRecordHistory, cmTry}));
  EXPECT_EQ(log->infoOf(evBroadcast, cmTry), button);
}

TEST_F(Button, AClickTakesTheFocusOnlyWithGrabFocus) {
  for (uint16_t flags : {bfNormal, bfGrabFocus}) {
    build(flags);
    host.pushClick(5, 3);
    runApp();
    // The cast gives both branches of the conditional a common pointer type, TView*. The button is
    // pressed with either flag; only the focus differs.
    EXPECT_EQ(group->current, flags == bfGrabFocus ? static_cast<TView*>(button) : other) << flags;
    EXPECT_EQ(log->commands(), Commands{cmTry}) << flags;
    other = nullptr;
  }
}

}  // namespace
