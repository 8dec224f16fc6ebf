// Check boxes and radio buttons: drawing in columns, keys, hot letters, the mouse and
// the data word with its untouched bits.
#include "framework/cluster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/inputline.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"
#include "support/framework/panel.h"

namespace {

using platform::MouseAction;
using A = std::vector<uint8_t>;

constexpr uint8_t kNormal = 0x30, kSelected = 0x3F, kShortcut = 0x3E;

// A panel at screen (10, 6): an input line on screen row 7, two check boxes on rows 9
// and 10, and four radio buttons in two columns on rows 12 and 13, all from column 11.
class Clusters : public quilltest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    start();
    panel = new quilltest::Panel(TRect(10, 5, 60, 15));
    line = new TInputLine(TRect(1, 1, 21, 2), 20);
    boxes = new TCheckBoxes(TRect(1, 3, 31, 5), {"~C~ase sensitive", "~W~hole words only"});
    radios = new TRadioButtons(TRect(1, 6, 41, 8), {"~O~ne", "~T~wo", "T~h~ree", "~F~our"});
    panel->insert(line);
    panel->insert(boxes);
    panel->insert(radios);
    desktop->insert(panel);
  }
  uint16_t data(TCluster* c) {
    uint16_t v = 0;
    c->getData(&v);
    return v;
  }
  void key(uint16_t code, uint8_t shift = 0) { send(keyEvent(code, shift)); }

  quilltest::Panel* panel = nullptr;
  TInputLine* line = nullptr;
  TCheckBoxes* boxes = nullptr;
  TRadioButtons* radios = nullptr;
};

TEST_F(Clusters, CheckBoxesDrawWithHotLettersAndTheFocusedItem) {
  EXPECT_EQ(text(11, 9, 22), " [ ] Case sensitive   ");
  EXPECT_EQ(text(11, 10, 22), " [ ] Whole words only ");
  EXPECT_EQ(attrs(15, 9, 3), (A{kNormal, kShortcut, kNormal}));
  key(kbTab);
  ASSERT_TRUE(boxes->getState(sfFocused));
  EXPECT_EQ(attrs(15, 9, 3), (A{kSelected, kShortcut, kSelected}));
  EXPECT_EQ(attr(16, 10), kShortcut);
  EXPECT_EQ(attr(17, 10), kNormal);
  runApp();
  EXPECT_EQ(host.cursor().x, 13);  // inside the box of the focused item
  EXPECT_EQ(host.cursor().y, 9);
}

TEST_F(Clusters, CheckBoxesHandBackTheBitsTheyDoNotShow) {
  const uint16_t in = 0x0104;
  boxes->setData(&in);
  EXPECT_EQ(text(11, 9, 5), " [ ] ");
  EXPECT_EQ(text(11, 10, 5), " [ ] ");
  key(kbTab);
  key(kbSpace);
  EXPECT_EQ(text(11, 9, 5), " [X] ");
  EXPECT_EQ(data(boxes), 0x0105);
  // A click ticks the second box; a press that is dragged off before the release does
  // nothing.
  host.pushClick(13, 10);
  host.pushCall([&] { EXPECT_EQ(data(boxes), 0x0107); });
  host.pushDrag(13, 9, 13, 11);
  runApp();
  EXPECT_EQ(data(boxes), 0x0107);
  EXPECT_EQ(text(11, 10, 5), " [X] ");
  // Ticking every box off leaves the rest as it came in.
  key(kbSpace);
  key(kbUp);
  key(kbSpace);
  EXPECT_EQ(data(boxes), 0x0104);
}

TEST_F(Clusters, HotLetters) {
  // With the focus in the input line, a letter is typed and Alt+letter reaches the box.
  key(platform::charKeyCode('c'));
  EXPECT_EQ(line->data, "c");
  EXPECT_EQ(data(boxes), 0);
  key(kbAltW);
  EXPECT_TRUE(boxes->getState(sfFocused));
  EXPECT_EQ(boxes->sel, 1);
  EXPECT_EQ(data(boxes), 2);
  // With the focus on the radio buttons, which do not take "c", the letter alone
  // reaches the check boxes.
  key(kbTab);
  ASSERT_TRUE(radios->getState(sfFocused));
  key(platform::charKeyCode('c'));
  EXPECT_TRUE(boxes->getState(sfFocused));
  EXPECT_EQ(data(boxes), 3);
  // Capital letters count too; letters that are no item's are left alone.
  key(platform::charKeyCode('W'), kbLeftShift);
  EXPECT_EQ(data(boxes), 1);
  key(platform::charKeyCode('z'));
  EXPECT_EQ(panel->unhandledKeys, (std::vector<uint16_t>{platform::charKeyCode('z')}));
  // A hot letter of the radio buttons from the check boxes.
  key(platform::charKeyCode('h'));
  EXPECT_TRUE(radios->getState(sfFocused));
  EXPECT_EQ(data(radios), 2);
}

TEST_F(Clusters, RadioButtonsInColumns) {
  EXPECT_EQ(text(11, 12, 20), " (•) One  ( ) Three ");
  EXPECT_EQ(text(11, 13, 20), " ( ) Two  ( ) Four  ");
  radios->focus();
  struct Step {
    uint16_t key;
    int sel;
  } steps[] = {
      {kbRight, 2}, {kbRight, 1}, {kbDown, 2}, {kbUp, 1},   {kbUp, 0},
      {kbUp, 3},    {kbLeft, 1},  {kbLeft, 2}, {kbDown, 3}, {kbDown, 0},
  };
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(radios->sel, s.sel) << "after key " << std::hex << s.key;
    EXPECT_EQ(data(radios), s.sel) << "the mark follows the cursor";
  }
  key(kbLeft);  // from the first item: the second row of the last column
  EXPECT_EQ(radios->sel, 3);
  EXPECT_EQ(text(11, 13, 20), " ( ) Two  (•) Four  ");
  host.pushClick(11 + 6, 13);  // "Two"
  runApp();
  EXPECT_EQ(data(radios), 1);
  const uint16_t three = 2;
  radios->setData(&three);
  EXPECT_EQ(radios->sel, 2);
  EXPECT_EQ(text(11, 12, 20), " ( ) One  (•) Three ");
}

TEST_F(Clusters, AClickBesideTheItemsDoesNothing) {
  host.pushClick(11 + 25, 12);  // inside the view, right of the last column
  runApp();
  EXPECT_EQ(data(radios), 0);
  EXPECT_TRUE(radios->getState(sfFocused)) << "the click still focuses";
  EXPECT_EQ(radios->findSel({25, 0}), -1);
  EXPECT_EQ(radios->findSel({9, 1}), 3);
}

}  // namespace
