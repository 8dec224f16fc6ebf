// List viewers and list boxes: keys, the scroll bars kept in step, the mouse, the wheel,
// choosing an item, columns, sideways scrolling and incremental search.
#include "framework/listviewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/inputline.h"
#include "framework/scrollbar.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"
#include "support/framework/panel.h"

namespace {

using platform::MouseAction;
using A = std::vector<uint8_t>;

// Drives list boxes through keys, mouse and wheel, and checks the focused item, the first visible
// item, the scroll bar's value and the drawn text. Keys passed to send() act at once, whereas
// events pushed on the host wait for runApp(), with checks queued between them by pushCall(). The
// panel records the broadcasts and unhandled keys that reach it, which shows whether an item was
// chosen or a key was refused. Steps within a test build on each other, so changing one shifts the
// expected values after it.
constexpr uint8_t kNormal = 0x30, kFocused = 0x2F, kSelected = 0x3E;

const std::vector<std::string> kFruit = {"apple",  "apricot",   "banana",     "blueberry",
                                         "cherry", "date palm", "elderberry", "fig",
                                         "grape",  "kiwi",      "lemon",      "lime"};

// A panel at screen (10, 6) with a list box of five rows on screen columns 11 to 30 and
// rows 7 to 11, its scroll bar in column 31, and an input line below to take the focus.
class ListBoxes : public quilltest::ScreenTest {
 protected:
  // The bar is created before the list because the list's constructor takes it. The list goes into
  // the panel first and starts with the focus; Tab then moves on to the input line.
  void SetUp() override {
    ScreenTest::SetUp();
    start();
    panel = new quilltest::Panel(TRect(10, 5, 60, 20));
    bar = new TScrollBar(TRect(21, 1, 22, 6));
    list = new TListBox(TRect(1, 1, 21, 6), 1, bar);
    line = new TInputLine(TRect(1, 8, 21, 9), 20);
    panel->insert(list);
    panel->insert(bar);
    panel->insert(line);
    desktop->insert(panel);
    list->newList(kFruit);
  }
  void key(uint16_t code, uint8_t shift = 0) { send(keyEvent(code, shift)); }
  void type(char c) { key(platform::charKeyCode(static_cast<uint8_t>(c))); }
  // Counts from the start of the test and is not reset, so later checks expect running totals.
  long chosen() const {
    return std::count(panel->broadcasts.begin(), panel->broadcasts.end(), cmListItemSelected);
  }

  quilltest::Panel* panel = nullptr;
  TScrollBar* bar = nullptr;
  TListBox* list = nullptr;
  TInputLine* line = nullptr;
};

TEST_F(ListBoxes, KeysMoveTheFocusAndTheBarFollows) {
  struct Step {
    uint16_t key;
    // The list scrolls just far enough to show the focus. With 12 items in 5 rows, PgDn moves from
    // 5 to 10 and top becomes 10 - 4 = 6; the next PgDn would reach 15 but is held at 11, with top
    // 7. Home and End go to the first and last visible rows, not to the ends of the list.
    int focused, top;
  } steps[] = {
      {kbDown, 1, 0}, {kbEnd, 4, 0},      {kbDown, 5, 1},      {kbPgDn, 10, 6}, {kbPgDn, 11, 7},
      {kbHome, 7, 7}, {kbCtrlPgUp, 0, 0}, {kbCtrlPgDn, 11, 7}, {kbPgUp, 6, 6},  {kbUp, 5, 5},
      {kbUp, 4, 4},   {kbCtrlPgUp, 0, 0}, {kbUp, 0, 0},
  };
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(list->focused, s.focused) << "key " << std::hex << s.key;
    EXPECT_EQ(list->topItem, s.top) << "key " << std::hex << s.key;
    // The bar's value is the focused item, not the first visible one.
    EXPECT_EQ(bar->value, s.focused);
  }
  EXPECT_EQ(bar->maxVal, 11);
  // Up on the first item moves nothing, yet the list still takes the key.
  EXPECT_TRUE(panel->unhandledKeys.empty());
  key(kbCtrlPgDn);
  EXPECT_EQ(text(11, 7, 20), " fig                ");
  EXPECT_EQ(text(11, 11, 20), " lime               ");
}

TEST_F(ListBoxes, DrawsTheFocusedItemAndKeepsItSelectedWithoutTheFocus) {
  EXPECT_EQ(text(11, 7, 20), " apple              ");
  EXPECT_EQ(text(11, 8, 20), " apricot            ");
  EXPECT_EQ(attrs(11, 7, 3), (A{kFocused, kFocused, kFocused}));
  EXPECT_EQ(attr(11, 8), kNormal);
  runApp();
  // Column 11 is the blank margin, so the cursor stands on the item's first letter.
  EXPECT_EQ(host.cursor().x, 12);
  EXPECT_EQ(host.cursor().y, 7);
  key(kbTab);
  ASSERT_TRUE(line->getState(sfFocused));
  EXPECT_EQ(attrs(11, 7, 3), (A{kSelected, kSelected, kSelected}));
  EXPECT_EQ(attr(11, 8), kNormal);
  list->newList({});
  EXPECT_EQ(text(11, 7, 10), " <empty>  ");
  EXPECT_EQ(list->range, 0);
  key(kbShiftTab);
  key(kbDown);
  key(kbEnter);
  // An empty list keeps 0 as its focus, so 0 alone doesn't prove that an item exists; range does.
  EXPECT_EQ(list->focused, 0);
  EXPECT_EQ(chosen(), 0) << "nothing to choose in an empty list";
}

TEST_F(ListBoxes, MouseFocusesAndDoubleClickChooses) {
  host.pushClick(15, 9);
  host.pushCall([&] {
    // Row 9 is two below the list's first row, 7, and top is 0, so this is item 2. A single click
    // focuses without choosing.
    EXPECT_EQ(list->focused, 2);
    EXPECT_EQ(chosen(), 0);
  });
  host.pushDoubleClick(15, 10);
  host.pushCall([&] {
    EXPECT_EQ(list->focused, 3);
    EXPECT_EQ(chosen(), 1);
  });
  // A drag follows the mouse and scrolls past the bottom, one item per move.
  host.pushDrag(15, 7, 15, 13);
  runApp();
  // Rows 7 to 11 cover items 0 to 4; rows 12 and 13 lie below the list and add one item each, so
  // the focus ends on 6 and top on 6 - 4 = 2.
  EXPECT_EQ(list->focused, 6);
  EXPECT_EQ(list->topItem, 2);
  // Held below the list, it goes on scrolling to the end.
  host.pushMouse(MouseAction::Press, 15, 11);
  host.pushMouse(MouseAction::Move, 15, 12);
  // No mouse event arrives during the wait, so the passing time with the button held must do the
  // scrolling.
  host.pushWait(1500);
  host.pushMouse(MouseAction::Release, 15, 12, 0);
  runApp();
  EXPECT_EQ(list->focused, 11);
  EXPECT_EQ(list->topItem, 7);
  // Still the one from the double click: dragging and holding choose nothing.
  EXPECT_EQ(chosen(), 1);
  key(kbEnter);
  key(kbSpace);
  EXPECT_EQ(chosen(), 3);
}

TEST_F(ListBoxes, WheelMovesThreeItems) {
  host.pushMouse(MouseAction::WheelDown, 15, 8, 0);
  host.pushMouse(MouseAction::WheelDown, 15, 8, 0);
  host.pushCall([&] {
    // Two notches of three items reach 6, and top follows to 2 to keep it in the last row.
    EXPECT_EQ(list->focused, 6);
    EXPECT_EQ(list->topItem, 2);
  });
  host.pushMouse(MouseAction::WheelUp, 15, 8, 0);
  runApp();
  EXPECT_EQ(list->focused, 3);
  EXPECT_EQ(bar->value, 3);
}

TEST_F(ListBoxes, TheScrollBarMovesTheFocusAndFocusesTheList) {
  // Takes the focus away from the list, so that the click on the bar has to bring it back.
  key(kbTab);
  ASSERT_TRUE(line->getState(sfFocused));
  host.pushClick(31, 11);  // the bar's down arrow
  runApp();
  EXPECT_TRUE(list->getState(sfFocused));
  EXPECT_EQ(list->focused, 1);
}

TEST_F(ListBoxes, IncrementalSearch) {
  struct Step {
    uint16_t key;
    int focused;
    // The letters matched so far. A letter that fits no item is refused and leaves text and focus
    // alone. Backspace shortens the text without moving the focus: "Li" becomes "L" while lime
    // stays focused, although lemon also fits. Case is ignored, and a longer text may match an
    // earlier item, as "ba" goes back from 3 to 2.
    const char* search;
  } steps[] = {
      {platform::charKeyCode('b'), 2, "b"},
      {platform::charKeyCode('l'), 3, "bl"},
      {platform::charKeyCode('x'), 3, "bl"},  // no item goes on with "blx"
      {kbBack, 3, "b"},
      {platform::charKeyCode('a'), 2, "ba"},
      {kbDown, 3, ""},  // any other move starts afresh
      {platform::charKeyCode('L'), 10, "L"},
      {platform::charKeyCode('i'), 11, "Li"},
      {kbBack, 11, "L"},
      {kbCtrlPgUp, 0, ""},
      {platform::charKeyCode('d'), 5, "d"},
      {platform::charKeyCode('a'), 5, "da"},
      {platform::charKeyCode('t'), 5, "dat"},
      {platform::charKeyCode('e'), 5, "date"},
      {kbSpace, 5, "date "},  // inside a search, a space is part of the name
      {platform::charKeyCode('p'), 5, "date p"},
  };
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(list->focused, s.focused) << "key " << std::hex << s.key;
    EXPECT_EQ(list->searchText(), s.search) << "key " << std::hex << s.key;
  }
  // The Space typed within "date p" went into the search and did not choose the item.
  EXPECT_EQ(chosen(), 0);
  runApp();
  // Column 12 holds the first letter, and "date p" has six.
  EXPECT_EQ(host.cursor().x, 12 + 6) << "after the letters typed";
  // A click starts afresh too; then Space chooses.
  host.pushClick(15, 8);
  runApp();
  EXPECT_EQ(list->searchText(), "");
  key(kbSpace);
  // With the search text empty again, Space chooses the item.
  EXPECT_EQ(chosen(), 1);
}

TEST_F(ListBoxes, DataRecordCarriesTheListAndTheFocus) {
  EXPECT_EQ(list->dataSize(), sizeof(TListBoxRec));
  std::vector<std::string> other = {"one", "two", "three"};
  TListBoxRec in{&other, 2};
  list->setData(&in);
  EXPECT_EQ(list->range, 3);
  EXPECT_EQ(list->focused, 2);
  EXPECT_EQ(text(11, 9, 8), " three  ");
  key(kbUp);
  TListBoxRec out{nullptr, 0};
  list->getData(&out);
  ASSERT_NE(out.items, nullptr);
  EXPECT_EQ(*out.items, other);
  EXPECT_EQ(out.selection, 1);
  // No list in the record keeps the one shown.
  TListBoxRec keep{nullptr, 0};
  // The selection is applied even though the list is kept, so the focus moves from 1 to 0.
  list->setData(&keep);
  EXPECT_EQ(list->range, 3);
  EXPECT_EQ(list->focused, 0);
}

class ListColumns : public quilltest::ScreenTest {};

TEST_F(ListColumns, ItemsRunDownTheColumns) {
  start();
  auto* panel = new quilltest::Panel(TRect(10, 5, 60, 20));
  auto* bar = new TScrollBar(TRect(21, 1, 22, 4));
  auto* list = new TListBox(TRect(1, 1, 21, 4), 2, bar);  // 3 rows, columns of 11
  panel->insert(list);
  panel->insert(bar);
  desktop->insert(panel);
  list->newList({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"});
  EXPECT_EQ(text(11, 7, 20), " a1       │ a4      ");
  EXPECT_EQ(text(11, 9, 20), " a3       │ a6      ");
  struct Step {
    uint16_t key;
    // Right and Left move by a column of three rows, and top changes by whole columns. From 6,
    // Right would reach 9 but is held at the last item, 7. PgDn moves by both columns, from 1 to 1
    // + 6 = 7.
    int focused, top;
  } steps[] = {
      {kbRight, 3, 0}, {kbRight, 6, 3}, {kbRight, 7, 3}, {kbLeft, 4, 3},
      {kbLeft, 1, 0},  {kbPgDn, 7, 3},  {kbHome, 3, 3},  {kbEnd, 7, 3},
  };
  for (const Step& s : steps) {
    send(keyEvent(s.key));
    EXPECT_EQ(list->focused, s.focused) << "key " << std::hex << s.key;
    EXPECT_EQ(list->topItem, s.top) << "key " << std::hex << s.key;
  }
  EXPECT_EQ(text(11, 7, 20), " a4       │ a7      ");
  EXPECT_EQ(text(11, 9, 20), " a6       │         ");
  // With top at 3, the first column's second row is 3 + 1 = 4.
  host.pushClick(11 + 2, 8);  // first column, second row
  host.pushCall([&] { EXPECT_EQ(list->focused, 4); });
  // Offset 13 lies past the first column's 11 cells, so the item is 3 + 3 = 6.
  host.pushClick(11 + 13, 7);  // second column, first row
  runApp();
  EXPECT_EQ(list->focused, 6);
  EXPECT_EQ(bar->arStep, 3) << "the bar steps by a column";
}

TEST_F(ListColumns, OneColumnScrollsSideways) {
  start();
  auto* panel = new quilltest::Panel(TRect(10, 5, 60, 20));
  auto* hbar = new TScrollBar(TRect(1, 3, 11, 4));
  auto* list = new TListBox(TRect(1, 1, 11, 3), 1, nullptr, hbar);  // 9 characters of text
  panel->insert(list);
  panel->insert(hbar);
  desktop->insert(panel);
  list->newList({"abcdefghijklmnop", "short"});
  // The longest item has 16 characters and 9 fit, which leaves 16 - 9 = 7 positions to scroll.
  EXPECT_EQ(hbar->maxVal, 7);
  send(keyEvent(kbRight));
  EXPECT_EQ(text(11, 7, 10), " bcdefghij");
  // Ten more steps than the first would pass the limit; the offset stops at 7, where the last nine
  // letters fill the row.
  for (int i = 0; i < 10; ++i) send(keyEvent(kbRight));
  EXPECT_EQ(text(11, 7, 10), " hijklmnop");
  EXPECT_EQ(text(11, 8, 10), "          ") << "a short item scrolls out of sight";
  send(keyEvent(kbLeft));
  EXPECT_EQ(hbar->value, 6);
}

}  // namespace
