// The colour dialog: changing an entry by keys and by mouse, cancelling, the group
// list driving the item list, the preview and the pickers following the focused item,
// the monochrome choices, and an application taking the edited palette on OK.
#include "framework/colordialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/menus.h"
#include "framework/program.h"
#include "framework/statusline.h"
#include "framework/window.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::HeadlessPlatform;
using quilltest::click;
using quilltest::paletteChanges;
using quilltest::Script;
using Changes = quilltest::PaletteChanges;

// The dialog is centred on the 80x25 screen at (9, 3). On screen:
// - the group list's rows start at (13, 6), the item list's at (30, 6);
// - the foreground swatch c has its middle cell at (53 + 3 * (c % 4), 6 + c / 4), the
//   background swatch c at (53 + 3 * (c % 4), 12 + c / 4);
// - the monochrome choices have their marks at (54, 6) to (54, 9);
// - the preview fills (51, 15) to (66, 17), its text on row 16 from column 52;
// - OK's face is at (47, 19) to (55, 19), Cancel's at (58, 19) to (66, 19), the close
//   icon at (12, 3).
constexpr int kGroupX = 13, kItemX = 30, kListY = 6;
TPoint foreSwatch(int c) { return {53 + 3 * (c % 4), 6 + c / 4}; }
TPoint backSwatch(int c) { return {53 + 3 * (c % 4), 12 + c / 4}; }
constexpr TPoint kPreview{52, 16}, kOK{50, 19}, kCancel{61, 19}, kCloseIcon{12, 3};

// Three groups of the application's kind.
TColorGroup* someGroups() {
  return colorGroup(
      "Desktop", colorItem("Color", 32),
      colorGroup("Menus", colorItem("Normal", 2, colorItem("Disabled", 3, colorItem("Shortcut", 4))),
                 colorGroup("Viewer", colorItem("Frame passive", 8, colorItem("Frame active", 9)))));
}

// 63 entries, all 0x07 but those the groups name, which differ from one another;
// entry 9 blinks.
TPalette somePalette() {
  std::string entries(63, '\x07');
  for (auto [index, attr] : Changes{{2, 0x70}, {3, 0x78}, {4, 0x74}, {8, 0x17}, {9, 0x9F}, {32, 0x3E}})
    entries[static_cast<size_t>(index - 1)] = static_cast<char>(attr);
  return TPalette(entries);
}

class ColorDialogs : public quilltest::ScreenTest {
 protected:
  // A dialog made as an application makes it: with an empty palette, then its data.
  TColorDialog* open(const TPalette& palette, TColorGroup* groups = someGroups()) {
    if (!app) start();
    given = palette;
    dialog = new TColorDialog(TPalette(), groups);
    dialog->setData(&given);
    return dialog;
  }
  TPalette handedBack() {
    TPalette p;
    dialog->getData(&p);
    return p;
  }
  // The swatch that carries the mark among count swatches, or -1.
  int marked(TPoint (*swatch)(int), int count) const {
    for (int c = 0; c < count; ++c)
      if (host.charAt(swatch(c).x, swatch(c).y) == 8) return c;
    return -1;
  }
  void TearDown() override {
    delete dialog;
    ScreenTest::TearDown();
  }

  TPalette given;
  TColorDialog* dialog = nullptr;
};

TEST_F(ColorDialogs, ChangesExactlyTheFocusedEntryByKeysOrMouse) {
  struct Case {
    const char* what;
    Script script;
    Changes expected;
  };
  // clang-format off
  const Case cases[] = {
      {"Tab to the foreground picker, Right, Enter", [](auto& h) {
         h.pushKey(kbTab), h.pushKey(kbTab), h.pushKey(kbRight), h.pushKey(kbEnter);
       }, {{32, 0x3F}}},
      {"Alt+B, Up (a row back, wrapping)", [](auto& h) { h.pushKey(kbAltB), h.pushKey(kbUp), h.pushKey(kbEnter); },
       {{32, 0x7E}}},
      {"Left from the first foreground wraps to the last", [](auto& h) {
         h.pushKey(kbDown), h.pushKey(kbAltF), h.pushKey(kbLeft), h.pushKey(kbEnter);
       }, {{2, 0x7F}}},
      {"Menus, Disabled, then both pickers", [](auto& h) {
         h.pushKey(kbDown), h.pushKey(kbTab), h.pushKey(kbDown), h.pushKey(kbAltF), h.pushKey(kbDown),
             h.pushKey(kbAltB), h.pushKey(kbRight), h.pushKey(kbEnter);
       }, {{3, 0x0C}}},
      {"clicks on Menus, Shortcut, yellow and OK", [](auto& h) {
         h.pushClick(kGroupX, kListY + 1), h.pushClick(kItemX, kListY + 2);
         h.pushClick(foreSwatch(14).x, foreSwatch(14).y), click(h, kOK.x, kOK.y);
       }, {{4, 0x7E}}},
      {"a drag over the background swatches keeps the last one", [](auto& h) {
         h.pushDrag(backSwatch(0).x, backSwatch(0).y, backSwatch(5).x, backSwatch(5).y);
         click(h, kOK.x, kOK.y);
       }, {{32, 0x5E}}},
      {"Enter in a list presses OK", [](auto& h) {
         h.pushKey(kbAltF), h.pushKey(kbRight), h.pushKey(kbAltG), h.pushKey(kbEnter);
       }, {{32, 0x3F}}},
      {"a new background keeps the blink bit", [](auto& h) {
         h.pushKey(kbEnd), h.pushKey(kbTab), h.pushKey(kbDown), h.pushKey(kbAltB), h.pushKey(kbRight);
         h.pushKey(kbEnter);
       }, {{9, 0xAF}}},
      {"a colour tried and taken back changes nothing", [](auto& h) {
         h.pushKey(kbAltF), h.pushKey(kbRight), h.pushKey(kbLeft), h.pushKey(kbEnter);
       }, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    open(somePalette());
    EXPECT_EQ(runModal(dialog, c.script), cmOK) << c.what;
    EXPECT_EQ(paletteChanges(given, handedBack()), c.expected) << c.what;
    delete dialog;
    dialog = nullptr;
  }
}

// The application's part, as a program does it: OK copies the dialog's palette over
// the application's and redraws everything; Cancel does nothing.
uint16_t runColors(TColorDialog* d) {
  TView* v = application->validView(d);
  if (!v) return cmCancel;
  d->setData(&application->getPalette());
  uint16_t result = desktop->execView(d);
  if (result != cmCancel) {
    application->getPalette() = d->pal;
    doneMemory();
    application->redraw();
  }
  delete d;
  return result;
}

TEST_F(ColorDialogs, CancelChangesNothingAfterSeveralColoursWereTried) {
  struct Case {
    const char* what;
    Script finish;
  };
  const Case cases[] = {
      {"the Cancel button", [](auto& h) { click(h, kCancel.x, kCancel.y); }},
      {"Esc", [](auto& h) { h.pushKey(kbEsc); }},
      {"the close icon", [](auto& h) { click(h, kCloseIcon.x, kCloseIcon.y); }},
  };
  for (const Case& c : cases) {
    start();
    const TPalette before = application->getPalette();
    const std::string screenBefore = host.screenText();
    const std::vector<uint8_t> statusBefore = attrs(0, 24, 80);
    uint8_t tried = 0;
    TPalette during;
    // Menus, Normal: foreground and background changed twice each.
    host.pushKey(kbDown);
    host.pushKey(kbAltF), host.pushKey(kbRight), host.pushKey(kbDown);
    host.pushKey(kbAltB), host.pushKey(kbLeft), host.pushKey(kbLeft);
    host.pushCall([&] {
      tried = attr(kPreview.x, kPreview.y);
      during = application->getPalette();
    });
    c.finish(host);
    EXPECT_EQ(runColors(new TColorDialog(TPalette(), someGroups())), cmCancel) << c.what;
    EXPECT_TRUE(host.scriptEmpty()) << c.what;
    // The colours were tried (entry 2 is black on gray), on the dialog's copy only.
    EXPECT_EQ(tried, 0x55) << c.what;
    EXPECT_EQ(during, before) << c.what;
    EXPECT_EQ(application->getPalette(), before) << c.what;
    EXPECT_EQ(host.screenText(), screenBefore) << c.what;
    EXPECT_EQ(attrs(0, 24, 80), statusBefore) << c.what;
  }
}

TEST_F(ColorDialogs, TheGroupListSwitchesTheItemListAndEachGroupKeepsItsItem) {
  open(somePalette());
  auto items = [this](int rows) { return block(kItemX, kListY, 14, rows); };
  std::vector<std::vector<std::string>> shown;
  std::vector<uint8_t> previews;
  auto look = [&] {
    shown.push_back(items(3));
    previews.push_back(attr(kPreview.x, kPreview.y));
  };
  runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushCall(look);
    h.pushKey(kbDown);  // Menus
    h.pushCall(look);
    h.pushKey(kbTab), h.pushKey(kbEnd);                     // its last item, Shortcut
    h.pushKey(kbShiftTab, kbLeftShift), h.pushKey(kbDown);  // Viewer
    h.pushCall(look);
    h.pushKey(kbUp);  // Menus again, on Shortcut
    h.pushCall(look);
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{
                       {"Color         ", "              ", "              "},
                       {"Normal        ", "Disabled      ", "Shortcut      "},
                       {"Frame passive ", "Frame active  ", "              "},
                       {"Normal        ", "Disabled      ", "Shortcut      "},
                   }));
  EXPECT_EQ(previews, (std::vector<uint8_t>{0x3E, 0x70, 0x17, 0x74}));
}

TEST_F(ColorDialogs, ThePreviewAndThePickersFollowTheFocusedItem) {
  open(somePalette());
  struct Look {
    std::string text;
    uint8_t preview;
    int fore, back;
    bool operator==(const Look&) const = default;
  };
  std::vector<Look> seen;
  auto look = [&] {
    seen.push_back({text(kPreview.x, kPreview.y, 14), attr(kPreview.x, kPreview.y), marked(foreSwatch, 16),
                    marked(backSwatch, 8)});
  };
  runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushKey(kbDown), h.pushKey(kbTab);  // Menus, Normal
    h.pushCall(look);
    h.pushKey(kbDown);
    h.pushCall(look);
    h.pushKey(kbDown);
    h.pushCall(look);
    h.pushClick(kItemX, kListY);  // back to Normal by mouse
    h.pushCall(look);
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(seen, (std::vector<Look>{
                      {"Text Text Text", 0x70, 0, 7},
                      {"Text Text Text", 0x78, 8, 7},
                      {"Text Text Text", 0x74, 4, 7},
                      {"Text Text Text", 0x70, 0, 7},
                  }));
}

TEST_F(ColorDialogs, ItemsNamingNoEntryOfThePaletteEditNothing) {
  // Entry 0 would be the palette's length; 70 lies past its 63 entries.
  open(somePalette(), colorGroup("Odd", colorItem("Length", 0, colorItem("Past the end", 70))));
  uint8_t preview = 0;
  runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushKey(kbTab), h.pushKey(kbDown);  // Past the end
    h.pushKey(kbAltF), h.pushKey(kbRight), h.pushKey(kbAltB), h.pushKey(kbRight);
    h.pushKey(kbAltI), h.pushKey(kbUp);  // Length
    h.pushKey(kbAltF), h.pushKey(kbRight), h.pushKey(kbAltB), h.pushKey(kbRight);
    h.pushCall([&] { preview = attr(kPreview.x, kPreview.y); });
    h.pushKey(kbEnter);
  });
  EXPECT_EQ(paletteChanges(given, handedBack()), Changes{});
  EXPECT_EQ(preview, 0x70);  // blank, in the dialog's static text colour
}

TEST_F(ColorDialogs, AScreenWithoutColourOffersTheMonochromeAttributes) {
  // clang-format off
  const struct {
    const char* what;
    std::function<void()> setUp;
  } screens[] = {
      {"monochrome mode", [&] { start(), app->setScreenMode(smMono); }},
      {"NO_COLOR", [&] { host.setEnv("NO_COLOR", "1"), start(); }},
      {"a terminal without colour", [&] { host.setCaps({false, false}), start(); }},
  };
  // clang-format on
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.what);
    screen.setUp();
    TPalette mono = somePalette();
    // Highlight, underline, none of the four, underline.
    mono[2] = 0x0F, mono[3] = 0x01, mono[4] = 0x17, mono[32] = 0x01;
    open(mono);
    std::vector<std::string> rows;
    std::vector<int> marks;
    auto mark = [&] {
      int m = -1;
      for (int y = 0; y < 4; ++y)
        if (text(54, 6 + y, 1) == "•") m = y;
      marks.push_back(m);
    };
    runModal(dialog, [&](HeadlessPlatform& h) {
      h.pushCall([&] { rows = block(51, 5, 16, 9); });
      h.pushKey(kbDown), h.pushKey(kbTab);  // Menus, Normal: highlight
      h.pushCall(mark);
      h.pushKey(kbDown);  // Disabled: underline
      h.pushCall(mark);
      h.pushKey(kbDown);  // Shortcut: none marked
      h.pushCall(mark);
      h.pushKey(kbAltV);  // Inverse
      h.pushCall(mark);
      h.pushKey(kbAltI), h.pushKey(kbUp);  // Disabled
      h.pushClick(57, 6);                  // Normal
      h.pushKey(kbEnter);
    });
    // No swatches: four choices under their label, then the preview.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        " Color          ",
                        "  ( ) Normal    ",
                        "  ( ) Highlight ",
                        "  (•) Underline ",
                        "  ( ) Inverse   ",
                        "                ",
                        "                ",
                        "                ",
                        "                ",
                    }));
    EXPECT_EQ(marks, (std::vector<int>{1, 2, -1, 3}));
    EXPECT_EQ(paletteChanges(given, handedBack()), (Changes{{3, 0x07}, {4, 0x70}}));
    delete dialog;
    dialog = nullptr;
    host.unsetEnv("NO_COLOR");
    host.setCaps({});
  }
}

// A program with a menu bar, a status line and a window behind the dialog.
class ColoredApp : public TApplication {
 public:
  ColoredApp() { initProgram(); }
  void initMenuBar() override {
    TRect r = getExtent();
    r.b.y = 1;
    menuBar =
        new TMenuBar(r, newMenu(newSubMenu("~F~ile", hcNoContext,
                                           newMenu(newItem("E~x~it", "", kbNoKey, cmQuit, hcNoContext)))));
  }
};

TEST_F(ColorDialogs, OnOKTheApplicationRedrawsEveryViewInTheNewColours) {
  start<ColoredApp>();
  desktop->insert(new TWindow(TRect(0, 0, 30, 10), "Blue", 1));
  const uint8_t menuBefore = attr(8, 0), frameBefore = attr(0, 1);
  // Menus, Normal: a red foreground on cyan.
  host.pushKey(kbDown);
  host.pushKey(kbAltF), host.pushKey(kbRight), host.pushKey(kbRight), host.pushKey(kbRight),
      host.pushKey(kbRight);
  host.pushKey(kbAltB), host.pushKey(kbDown);
  host.pushKey(kbEnter);
  EXPECT_EQ(runColors(new TColorDialog(TPalette(), someGroups())), cmOK);
  ASSERT_TRUE(host.scriptEmpty());
  EXPECT_EQ(application->getPalette()[2], 0x34);
  // The menu bar's and the status line's normal text, at once; the window keeps its
  // frame's colour.
  EXPECT_NE(menuBefore, 0x34);
  EXPECT_EQ(attr(8, 0), 0x34);
  EXPECT_EQ(attr(9, 24), 0x34);
  EXPECT_EQ(attr(0, 1), frameBefore);
  // A switch of the screen lines keeps the colours.
  app->setScreenMode(screenMode ^ smFont8x8);
  EXPECT_EQ(attr(8, 0), 0x34);
  EXPECT_EQ(attr(9, 49), 0x34);
}

}  // namespace
