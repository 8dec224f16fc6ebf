// Labels: drawn highlighted with their link's focus; a click or the hot letter
// focuses the link.
#include "framework/label.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/keycodes.h"
#include "support/framework/controls_fixture.h"
#include "support/framework/framework_fixture.h"

namespace {

using quilltest::ControlGroup;
using quilltest::KeyTaker;

// Checks a label's colours and its power to move the focus, on a group holding two key-taking
// controls, the second of which is the label's link. One test focuses the controls directly and
// reads the label's attributes from the screen. The other queues a mouse or key event, runs the
// application and compares both the current control and the label's colour with the expected
// result.
constexpr uint8_t textNormal = 0x70, textLit = 0x7F, hot = 0x7E;

class Label : public quilltest::ScreenTest {
 protected:
  // The group sits at the desktop's top left (screen row = group row + 1); the label
  // is on screen row 3, columns 2 to 14, and names the second control.
  void build() {
    // The second test calls build() once per case, so each case starts a new application with
    // fresh controls and no focus left over.
    start();
    group = new ControlGroup(TRect(0, 0, 40, 10));
    first = new KeyTaker(TRect(20, 0, 30, 1));
    link = new KeyTaker(TRect(20, 2, 30, 3));
    group->insert(first);
    group->insert(link);
    // The link must exist before the label that names it. The 13 columns hold one blank and the 12
    // characters of the text.
    label = new TLabel(TRect(2, 2, 15, 3), "~T~ext to find", link);
    group->insert(label);
    desktop->insert(group);
  }

  ControlGroup* group = nullptr;
  KeyTaker* first = nullptr;
  KeyTaker* link = nullptr;
  TLabel* label = nullptr;
};

TEST_F(Label, DrawsFromColumnOneAndLightsUpWithItsLinksFocus) {
  build();
  ASSERT_EQ(group->current, first);
  EXPECT_EQ(text(2, 3, 13), " Text to find");
  // Column 2 is the leading blank, column 3 the hot T, and columns 4 and 5 ordinary letters.
  EXPECT_EQ(attrs(2, 3, 4), (std::vector<uint8_t>{textNormal, hot, textNormal, textNormal}));

  link->focus();
  EXPECT_EQ(attrs(2, 3, 4), (std::vector<uint8_t>{textLit, hot, textLit, textLit}));
  first->focus();
  // Column 4 is read because the hot letter at column 3 has the same colour in both states and
  // would tell nothing.
  EXPECT_EQ(attr(4, 3), textNormal);
}

TEST_F(Label, AClickOrTheHotLetterFocusesTheLink) {
  struct Case {
    const char* what;
    // Makes the first control use up typed letters as an input line does: a plain "t" then stops
    // there, while Alt+T still reaches the label.
    bool currentTakesKeys;
    bool linkDisabled;
    std::function<void(platform::HeadlessPlatform&)> script;
    bool linkFocused;
  };
  const Case cases[] = {
      {"a click on the label", false, false, [](auto& h) { h.pushClick(8, 3); }, true},
      {"Alt+hot letter", false, false, [](auto& h) { h.pushKey(kbAltT); }, true},
      {"Alt+hot letter beside an input line", true, false, [](auto& h) { h.pushKey(kbAltT); }, true},
      {"the hot letter alone", false, false, [](auto& h) { h.pushText("t"); }, true},
      {"the letter typed into an input line", true, false, [](auto& h) { h.pushText("t"); }, false},
      {"another letter", false, false, [](auto& h) { h.pushText("x"); }, false},
      {"a disabled link", false, true, [](auto& h) { h.pushKey(kbAltT); }, false},
  };
  for (const Case& c : cases) {
    build();
    first->takesKeys = c.currentTakesKeys;
    // Set before the script runs, so the hot letter finds a link that can't take the focus, and
    // the label must stay unlit.
    link->setState(sfDisabled, c.linkDisabled);
    c.script(host);
    runApp();
    EXPECT_EQ(group->current == link, c.linkFocused) << c.what;
    EXPECT_EQ(attr(4, 3) == textLit, c.linkFocused) << c.what;
  }
}

}  // namespace
