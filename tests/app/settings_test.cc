// Options, Colors and Options, Mouse: what each colour item edits, OK putting the
// colours in force on every view at once, Cancel changing nothing, and the reversed
// buttons loaded into the mouse dialog and read back from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/colordialog.h"
#include "framework/dialog.h"
#include "framework/window.h"
#include "support/app/app_fixture.h"

namespace {

using platform::MouseAction;
using quilltest::paletteChanges;
using Changes = quilltest::PaletteChanges;

class Settings : public quilltest::AppTest {
 protected:
  // The colour dialog is centred at (9, 3) on the 80x25 screen: its preview's text at
  // (52, 16).
  static constexpr TPoint kPreview{52, 16};

  void openColors() {
    host.pushKey(kbAltO);
    host.pushText("c");
  }
  void openMouse() {
    host.pushKey(kbAltO);
    host.pushText("m");
  }
  // In the open colour dialog: the group's item, both counted from 0 in display order.
  void chooseItem(int group, int item) {
    for (int i = 0; i < group; ++i) host.pushKey(kbDown);
    host.pushKey(kbTab);
    for (int i = 0; i < item; ++i) host.pushKey(kbDown);
  }
  // A new foreground for the chosen item, and OK.
  void recolorAndConfirm() {
    host.pushKey(kbAltF);
    host.pushKey(kbRight);
    host.pushKey(kbEnter);
  }
  TColorDialog* colorDialog() const { return dynamic_cast<TColorDialog*>(desktop->current); }
  TPalette& palette() const { return application->getPalette(); }
  std::vector<uint8_t> screenAttrs() {
    std::vector<uint8_t> out;
    for (int y = 0; y < host.screen().height(); ++y)
      for (int x = 0; x < host.screen().width(); ++x) out.push_back(attr(x, y));
    return out;
  }
};

TEST_F(Settings, EveryItemEditsTheEntryItsTableNames) {
  struct Group {
    const char* name;
    std::vector<std::pair<const char*, int>> items;
  };
  // clang-format off
  const Group groups[] = {
      {"Desktop", {{"Color", 32}}},
      {"Menus",
       {{"Normal", 2}, {"Disabled", 3}, {"Shortcut", 4}, {"Selected", 5}, {"Selected disabled", 6},
        {"Shortcut selected", 7}}},
      {"Dialogs/Calc",
       {{"Frame/background", 33}, {"Frame icons", 34}, {"Scroll bar page", 35}, {"Scroll bar icons", 36},
        {"Static text", 37}, {"Label normal", 38}, {"Label selected", 39}, {"Label shortcut", 40},
        {"Button normal", 41}, {"Button default", 42}, {"Button selected", 43}, {"Button disabled", 44},
        {"Button shortcut", 45}, {"Button shadow", 46}, {"Cluster normal", 47}, {"Cluster selected", 48},
        {"Cluster shortcut", 49}, {"Input normal", 50}, {"Input selected", 51}, {"Input arrow", 52},
        {"History button", 53}, {"History sides", 54}, {"History bar page", 55}, {"History bar icons", 56},
        {"List normal", 57}, {"List focused", 58}, {"List selected", 59}, {"List divider", 60},
        {"Information pane", 61}}},
      {"Viewer",
       {{"Frame passive", 8}, {"Frame active", 9}, {"Frame icons", 10}, {"Scroll bar page", 11},
        {"Scroll bar icons", 12}, {"Text", 13}}},
      {"Puzzle",
       {{"Frame passive", 8}, {"Frame active", 9}, {"Frame icons", 10}, {"Scroll bar page", 11},
        {"Scroll bar icons", 12}, {"Normal text", 13}, {"Highlighted text", 14}}},
      {"Calendar",
       {{"Frame passive", 16}, {"Frame active", 17}, {"Frame icons", 18}, {"Scroll bar page", 19},
        {"Scroll bar icons", 20}, {"Normal text", 21}, {"Current day", 22}}},
      {"Ascii table",
       {{"Frame passive", 24}, {"Frame active", 25}, {"Frame icons", 26}, {"Scroll bar page", 27},
        {"Scroll bar icons", 28}, {"Text", 29}}},
  };
  // clang-format on
  startApp();
  // What each run showed focused and what it changed, and what it should have changed.
  struct Seen {
    std::string group, item;
    Changes changed;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> expected, seen;
  std::vector<std::string> groupNames;
  TPalette before;
  int itemsShown = 0;
  for (int g = 0; g < static_cast<int>(std::size(groups)); ++g) {
    for (int i = 0; i < static_cast<int>(groups[g].items.size()); ++i) {
      const auto& [name, entry] = groups[g].items[static_cast<size_t>(i)];
      openColors();
      at([&] {
        before = palette();
        if (groupNames.empty()) {
          TColorGroupList* list = colorDialog()->groupList;
          for (int n = 0; n < list->range; ++n) groupNames.push_back(list->getText(n));
          for (TColorGroup* group = colorDialog()->groups; group; group = group->next)
            for (TColorItem* item = group->items; item; item = item->next) ++itemsShown;
        }
      });
      chooseItem(g, i);
      at([&] {
        TColorDialog* d = colorDialog();
        seen.push_back(
            {d->groupList->getText(d->groupList->focused), d->itemList->getText(d->itemList->focused), {}});
      });
      recolorAndConfirm();
      at([&, name = name, entry = entry, group = groups[g].name] {
        seen.back().changed = paletteChanges(before, palette());
        // The next foreground colour, the background and blink kept.
        const int old = before[static_cast<size_t>(entry)];
        expected.push_back({group, name, {{entry, (old & 0xF0) | ((old + 1) & 0x0F)}}});
      });
    }
  }
  runApp();
  EXPECT_EQ(itemsShown, 62);
  EXPECT_EQ(groupNames, (std::vector<std::string>{"Desktop", "Menus", "Dialogs/Calc", "Viewer", "Puzzle",
                                                  "Calendar", "Ascii table"}));
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t n = 0; n < seen.size(); ++n)
    EXPECT_EQ(seen[n], expected[n]) << expected[n].group << "/" << expected[n].item;
}

// A window of each palette on the desktop, all passive but the blue one in front; each
// item's colour shows on them as soon as OK is pressed.
TEST_F(Settings, OKShowsTheNewColourAtOnceOnEveryViewThatUsesIt) {
  const struct {
    const char* what;
    int group, item;
    int entry;
    uint8_t now;                 // the entry's new attribute: the next foreground
    std::vector<TPoint> cells;   // drawn in that entry
    std::vector<TPoint> others;  // drawn in other entries
  } cases[] = {
      {"Menus/Normal: the menu bar and the status line", 1, 0, 2, 0x71, {{6, 0}, {14, 24}}, {}},
      {"Desktop/Color: a passive dialog's frame, not the desktop", 0, 0, 32, 0x71, {{60, 1}}, {{50, 22}}},
      {"Viewer/Frame passive: a passive blue window", 3, 0, 8, 0x18, {{0, 1}}, {{0, 11}}},
      {"Viewer/Frame active: the active window", 3, 1, 9, 0x10, {{0, 11}}, {{0, 1}}},
      {"Calendar/Frame passive: a passive cyan window", 5, 0, 16, 0x38, {{20, 1}}, {}},
      {"Ascii table/Frame passive: a passive gray window", 6, 0, 24, 0x71, {{40, 1}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startApp();
    int number = 0;
    for (int kind : {wpBlueWindow, wpCyanWindow, wpGrayWindow}) {
      auto* w = new TWindow(TRect(20 * number, 0, 20 * number + 20, 6), "W", number + 1);
      w->palette = kind;
      desktop->insert(w);
      ++number;
    }
    desktop->insert(new TDialog(TRect(60, 0, 80, 6), "Dialog"));
    desktop->insert(new TWindow(TRect(0, 10, 30, 20), "Active", 5));
    std::vector<uint8_t> screenBefore;
    at([&] { screenBefore = screenAttrs(); });
    openColors();
    chooseItem(c.group, c.item);
    host.pushKey(kbAltF);
    host.pushKey(kbRight);
    host.pushKey(kbEnter);
    std::vector<uint8_t> shown;
    std::vector<uint8_t> screenAfter;
    at([&] {
      for (TPoint p : c.cells) shown.push_back(attr(p.x, p.y));
      screenAfter = screenAttrs();
    });
    runApp();
    EXPECT_EQ(palette()[static_cast<size_t>(c.entry)], c.now);
    EXPECT_EQ(shown, std::vector<uint8_t>(c.cells.size(), c.now));
    for (TPoint p : c.others) EXPECT_EQ(screenAfter[p.y * 80 + p.x], screenBefore[p.y * 80 + p.x]);
    // Nothing else changed colour: every changed cell now shows the new entry.
    ASSERT_EQ(screenBefore.size(), screenAfter.size());
    for (size_t n = 0; n < screenAfter.size(); ++n)
      if (screenAfter[n] != screenBefore[n]) {
        ASSERT_EQ(screenAfter[n], c.now) << "cell " << n % 80 << "," << n / 80;
      }
  }
}

TEST_F(Settings, CancelChangesNothingHoweverManyColoursWereTried) {
  const struct {
    const char* what;
    std::function<void(platform::HeadlessPlatform&)> cancel;
  } cases[] = {
      {"the Cancel button", [](auto& h) { h.pushClick(61, 19); }},
      {"Esc", [](auto& h) { h.pushKey(kbEsc); }},
      {"the close icon", [](auto& h) { h.pushClick(12, 3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startApp();
    const TPalette before = palette();
    std::string textBefore;
    std::vector<uint8_t> attrsBefore;
    at([&] {
      textBefore = host.screenText();
      attrsBefore = screenAttrs();
    });
    openColors();
    chooseItem(1, 0);  // Menus, Normal
    host.pushKey(kbAltF), host.pushKey(kbRight), host.pushKey(kbDown);
    host.pushKey(kbAltB), host.pushKey(kbLeft), host.pushKey(kbLeft);
    host.pushKey(kbAltI), host.pushKey(kbDown);  // Disabled
    host.pushKey(kbAltF), host.pushKey(kbUp);
    uint8_t tried = 0;
    at([&] { tried = attr(kPreview.x, kPreview.y); });
    c.cancel(host);
    runApp();
    EXPECT_EQ(tried, 0x74);  // Disabled tried in red on gray, on the dialog's copy
    EXPECT_EQ(palette(), before);
    EXPECT_EQ(host.screenText(), textBefore);
    EXPECT_EQ(screenAttrs(), attrsBefore);
  }
}

// "Viewer" and "Puzzle" edit the same entries: a change under one shows under the
// other the next time the dialog opens.
TEST_F(Settings, ViewerAndPuzzleShareTheirFrameColours) {
  startApp();
  openColors();
  chooseItem(3, 1);  // Viewer, Frame active
  recolorAndConfirm();
  openColors();
  chooseItem(4, 1);  // Puzzle, Frame active
  uint8_t preview = 0;
  std::string item;
  at([&] {
    preview = attr(kPreview.x, kPreview.y);
    item = colorDialog()->itemList->getText(colorDialog()->itemList->focused);
  });
  host.pushKey(kbEsc);
  runApp();
  EXPECT_EQ(item, "Frame active");
  EXPECT_EQ(preview, 0x10);  // white on blue became black on blue under Viewer
  EXPECT_EQ(palette()[9], 0x10);
}

// The colours belong to the application palette, which the 25/50 switch, a resize of
// the screen and the DOS shell keep.
TEST_F(Settings, TheColoursSurviveTheScreenSwitchAResizeAndTheShell) {
  startApp();
  openColors();
  chooseItem(1, 0);  // Menus, Normal
  recolorAndConfirm();
  std::vector<uint8_t> menuColors;
  auto look = [&] { menuColors.push_back(attr(6, 0)); };
  at(look);
  host.pushKey(kbAltV);
  at(look);
  host.pushResize(100, 30);
  at(look);
  host.pushKey(kbAltF);
  host.pushText("d");
  at(look);
  runApp();
  EXPECT_EQ(host.programsRun.size(), 1u);
  EXPECT_EQ(menuColors, std::vector<uint8_t>(4, 0x71));  // black on gray became blue on gray
}

// The mouse dialog shows the reversed buttons as they are, and only OK changes them.
TEST_F(Settings, TheReverseBoxIsLoadedAndReadBackOnlyAfterOK) {
  startApp();
  const struct {
    const char* what;
    bool tick;     // Alt+R in the dialog
    bool confirm;  // OK, else Esc
    bool shown;    // the box as the dialog opened
    bool after;
  } runs[] = {
      {"ticked, then cancelled", true, false, false, false},
      {"ticked and confirmed", true, true, false, true},
      {"cancelled without a change", false, false, true, true},
      {"unticked, then cancelled", true, false, true, true},
      {"confirmed without a change", false, true, true, true},
      {"unticked and confirmed", true, true, true, false},
  };
  std::vector<bool> shown, after;
  for (const auto& r : runs) {
    openMouse();
    at([&] { shown.push_back(text(26, 12, 5) == " [X] "); });
    if (r.tick) host.pushKey(kbAltR);
    host.pushKey(r.confirm ? kbEnter : kbEsc);
    at([&] { after.push_back(mouseReverse); });
  }
  runApp();
  ASSERT_EQ(shown.size(), std::size(runs));
  ASSERT_EQ(after.size(), std::size(runs));
  for (size_t n = 0; n < std::size(runs); ++n) {
    EXPECT_EQ(shown[n], runs[n].shown) << runs[n].what;
    EXPECT_EQ(after[n], runs[n].after) << runs[n].what;
  }
}

TEST_F(Settings, AfterOKTheButtonsAreSwappedOnEveryMouseEvent) {
  startApp();
  auto* probe = new quilltest::Probe(TRect(40, 15, 50, 20), 'p');
  desktop->insert(probe);
  openMouse();
  host.pushKey(kbAltR);
  host.pushKey(kbEnter);
  host.pushClick(45, 17, mbRightButton);
  host.pushClick(45, 17, mbLeftButton);
  runApp();
  std::vector<uint8_t> pressed;
  for (const TEvent& e : probe->received)
    if (e.what == evMouseDown) pressed.push_back(e.buttons);
  EXPECT_EQ(pressed, (std::vector<uint8_t>{mbLeftButton, mbRightButton}));
}

TEST_F(Settings, WithMemoryLowNeitherDialogOpensAndNothingChanges) {
  for (bool colours : {true, false}) {
    SCOPED_TRACE(colours ? "colours" : "mouse");
    startApp();
    const TPalette before = palette();
    host.pushCall([&] { host.setLowMemory(true); });
    colours ? openColors() : openMouse();
    std::string box;
    at([&] { box = host.screenText(); });
    host.pushKey(kbEnter);
    host.pushCall([&] { host.setLowMemory(false); });
    runApp();
    EXPECT_NE(box.find("║  Not enough memory for this          ║"), std::string::npos) << box;
    EXPECT_EQ(palette(), before);
    EXPECT_FALSE(mouseReverse);
    EXPECT_EQ(doubleDelay, 8);
  }
}

}  // namespace
