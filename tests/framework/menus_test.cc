// The menu bar, its boxes and the status line, by keyboard and mouse, on a small
// program shaped like Quill's.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/menus.h"
#include "framework/statusline.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

constexpr uint16_t cmAbout = 1002, cmCalc = 104, cmOpen = 100, cmNew = 101, cmSave = 80;

// An application that records the commands reaching it.
class RecordingApp : public TApplication {
 public:
  void handleEvent(TEvent& event) override {
    if (event.what == evCommand) commands.push_back(event.command);
    TApplication::handleEvent(event);
  }
  std::vector<uint16_t> commands;
};

class MenuApp : public RecordingApp {
 public:
  MenuApp() {
    initProgram();
    disableCommands({cmSave, cmUndo});
  }
  void initMenuBar() override {
    TRect r = getExtent();
    r.b.y = r.a.y + 1;
    menuBar = new TMenuBar(
        r, newMenu(newSubMenu(
               "~\xF0~", hcNoContext,
               newMenu(newItem("~A~bout", "", 0, cmAbout, hcNoContext,
                               newLine(newItem("~C~alculator", "", 0, cmCalc, hcNoContext)))),
               newSubMenu(
                   "~F~ile", hcNoContext,
                   newMenu(newItem(
                       "~O~pen...", "F3", kbF3, cmOpen, hcNoContext,
                       newItem("~N~ew", "", 0, cmNew, hcNoContext,
                               newItem("~S~ave", "F2", kbF2, cmSave, hcNoContext,
                                       newLine(newItem("E~x~it", "Alt-X", kbAltX, cmQuit, hcNoContext)))))),
                   newSubMenu(
                       "~E~dit", hcNoContext,
                       newMenu(newItem("~U~ndo", "", 0, cmUndo, hcNoContext,
                                       newItem("~C~lear", "Ctrl-Del", kbCtrlDel, cmClear, hcNoContext))))))));
  }
  void initStatusLine() override {
    TRect r = getExtent();
    r.a.y = r.b.y - 1;
    statusLine = new TStatusLine(
        r, newStatusDef(
               0, 0xFFFF,
               newStatusKey(
                   "~F2~ Save", kbF2, cmSave,
                   newStatusKey("~F3~ Open", kbF3, cmOpen,
                                newStatusKey("~F10~ Menu", kbF10, cmMenu,
                                             newStatusKey("", kbCtrlF5, cmResize,
                                                          newStatusKey("~Alt-X~ Exit", kbAltX, cmQuit)))))));
  }
};

// A bar whose File menu holds a submenu: File (Open, Recent > (One, Two), Exit), Edit
// (Clear). The File box stands at column 1, the Recent box at column 12, rows 3 to 6.
constexpr uint16_t cmOne = 200, cmTwo = 201;

class NestedMenuApp : public RecordingApp {
 public:
  NestedMenuApp() { initProgram(); }
  void initMenuBar() override {
    TRect r = getExtent();
    r.b.y = r.a.y + 1;
    TMenu* recent =
        newMenu(newItem("~O~ne", "", 0, cmOne, hcNoContext, newItem("~T~wo", "", 0, cmTwo, hcNoContext)));
    menuBar = new TMenuBar(
        r, newMenu(newSubMenu(
               "~F~ile", hcNoContext,
               newMenu(newItem("~O~pen", "F3", kbF3, cmOpen, hcNoContext,
                               newSubMenu("~R~ecent", hcNoContext, recent,
                                          newItem("E~x~it", "", 0, cmQuit, hcNoContext)))),
               newSubMenu("~E~dit", hcNoContext, newMenu(newItem("~C~lear", "", 0, cmClear, hcNoContext))))));
  }
};

class Menus : public quilltest::ScreenTest {
 protected:
  MenuApp& startMenus() { return start<MenuApp>(); }
  std::vector<uint16_t>& commands() { return static_cast<RecordingApp&>(*app).commands; }
};

using A = std::vector<uint8_t>;

TEST_F(Menus, BarAndStatusLineShowTheirHotLetters) {
  startMenus();
  runApp();  // the first idle shows the commands disabled after start-up
  EXPECT_EQ(text(0, 0, 18), "  ≡  File  Edit   ");
  EXPECT_EQ(attrs(1, 0, 6), (A{0x70, 0x74, 0x70, 0x70, 0x74, 0x70}));
  EXPECT_EQ(text(0, 24, 40), " F2 Save  F3 Open  F10 Menu  Alt-X Exit ");
  EXPECT_EQ(attrs(1, 24, 3), (A{0x78, 0x78, 0x78}));  // F2 Save: cmSave is disabled
  EXPECT_EQ(attrs(10, 24, 4), (A{0x74, 0x74, 0x70, 0x70}));
}

TEST_F(Menus, F10ArrowsAndEnterChooseAnItem) {
  startMenus();
  host.pushKey(kbF10);
  at([&] { EXPECT_EQ(attrs(1, 0, 3), (A{0x20, 0x24, 0x20})); });  // the first title selected
  host.pushKey(kbRight);
  host.pushKey(kbDown);
  at([&] {
    EXPECT_EQ(text(4, 1, 15), "┌─────────────┐");
    EXPECT_EQ(text(4, 2, 15), "│ Open...  F3 │");
    EXPECT_EQ(text(4, 3, 15), "│ New         │");
    EXPECT_EQ(text(4, 5, 15), "├─────────────┤");
    EXPECT_EQ(text(4, 7, 15), "└─────────────┘");
    EXPECT_EQ(attr(6, 2), 0x24);  // the current item's hot letter
    EXPECT_EQ(attr(7, 2), 0x20);
    EXPECT_EQ(attr(6, 3), 0x74);
    EXPECT_EQ(attr(20, 3), 0x08);  // the box's shadow
    EXPECT_FALSE(host.cursor().visible);
  });
  host.pushKey(kbDown);
  host.pushKey(kbEnter);
  runApp();
  // F10 is the status line's, which makes it cmMenu before anything else sees it.
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmMenu, cmNew}));
  EXPECT_EQ(text(4, 2, 15), "░░░░░░░░░░░░░░░");  // the box is gone
  EXPECT_EQ(attrs(4, 0, 6), (A{0x70, 0x74, 0x70, 0x70, 0x70, 0x70}));
}

// The screen shrinks below an open box and grows back: the box stays whole, inside the
// small screen, and then stands below its title again.
TEST_F(Menus, AnOpenBoxStaysWholeWhileTheScreenShrinksAndGrowsBack) {
  startMenus();
  host.pushKey(kbAltF);
  host.pushResize(12, 5);
  at([&] {
    EXPECT_EQ(text(0, 0, 12), "┌───────────");
    EXPECT_EQ(text(0, 1, 12), "│ Open...  F");
    EXPECT_EQ(text(0, 4, 12), "├───────────");
  });
  host.pushResize(80, 25);
  at([&] {
    EXPECT_EQ(text(4, 1, 15), "┌─────────────┐");
    EXPECT_EQ(text(4, 6, 15), "│ Exit  Alt-X │");
    EXPECT_EQ(text(4, 7, 15), "└─────────────┘");
  });
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  runApp();
  EXPECT_EQ(text(4, 7, 15), "░░░░░░░░░░░░░░░");
}

TEST_F(Menus, AltLetterOpensEscBacksOutOneLevel) {
  startMenus();
  host.pushKey(kbAltF);
  at([&] { EXPECT_EQ(text(4, 2, 15), "│ Open...  F3 │"); });
  host.pushKey(kbEsc);
  at([&] {
    EXPECT_EQ(text(4, 2, 4), "░░░░");
    EXPECT_EQ(attr(5, 0), 0x24);  // File still selected on the bar
  });
  host.pushKey(kbEsc);
  host.pushKey(kbAltE);
  host.pushKey('c');  // Clear, by its hot letter
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmClear}));
}

// The first title is a symbol, which no Alt+letter reaches: Alt+Space opens it, with
// the menu closed or from another open box.
TEST_F(Menus, AltSpaceOpensTheFirstMenu) {
  startMenus();
  host.pushKey(kbAltSpace);
  at([&] { EXPECT_EQ(text(1, 2, 14), "│ About      │"); });
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  host.pushKey(kbAltE);
  at([&] { EXPECT_EQ(text(1, 2, 4), "░░░░"); });
  host.pushKey(kbAltSpace);
  at([&] { EXPECT_EQ(text(1, 2, 14), "│ About      │"); });
  host.pushKey('c');
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmCalc}));
}

TEST_F(Menus, LeftAndRightCarryTheOpenBoxAlong) {
  startMenus();
  host.pushKey(kbAltF);
  host.pushKey(kbRight);
  at([&] { EXPECT_EQ(text(10, 2, 7), "│ Undo "); });
  host.pushKey(kbRight);  // wraps to the first title
  at([&] { EXPECT_EQ(text(1, 2, 14), "│ About      │"); });
  host.pushKey(kbLeft);
  host.pushKey(kbLeft);
  at([&] { EXPECT_EQ(text(4, 2, 15), "│ Open...  F3 │"); });
  host.pushKey(kbUp);  // wraps to the last item, Exit
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmQuit}));
}

TEST_F(Menus, MouseClickAndDragChooseItems) {
  startMenus();
  host.pushClick(6, 0);  // File: the box opens and stays
  at([&] { EXPECT_EQ(text(4, 3, 15), "│ New         │"); });
  host.pushClick(8, 3);       // New
  host.pushDrag(2, 0, 3, 4);  // from the first title down to Calculator
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmNew, cmCalc}));
}

TEST_F(Menus, ClickOutsideClosesAndIsNotPassedOn) {
  startMenus();
  auto* probe = new quilltest::Probe(TRect(30, 5, 40, 10), 'p', 0x1E);
  desktop->insert(probe);
  host.pushKey(kbAltF);
  host.pushClick(32, 8);
  host.pushClick(6, 0);  // clicking an open title closes it
  host.pushClick(6, 0);
  runApp();
  EXPECT_TRUE(commands().empty());
  EXPECT_TRUE(probe->received.empty());
  EXPECT_EQ(text(4, 2, 4), "░░░░");
}

TEST_F(Menus, AReleaseAwayFromTheMenusAfterADragOrBesideTheTitlesCloses) {
  startMenus();
  host.pushDrag(6, 0, 30, 10);  // from File down across its box to the desktop
  at([&] {
    EXPECT_EQ(text(4, 2, 4), "░░░░");
    EXPECT_EQ(attrs(4, 0, 6), (A{0x70, 0x74, 0x70, 0x70, 0x70, 0x70}));
  });
  host.pushClick(60, 0);  // on the bar beside every title
  at([&] { EXPECT_EQ(attrs(1, 0, 3), (A{0x70, 0x74, 0x70})); });
  // With the first title selected by F10, a click on it opens its box.
  host.pushKey(kbF10);
  host.pushClick(2, 0);
  at([&] { EXPECT_EQ(text(1, 2, 14), "│ About      │"); });
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmMenu}));
}

TEST_F(Menus, KeysOnTheBarAndInABox) {
  startMenus();
  host.pushKey(kbF10);
  host.pushKey(kbUp);   // nothing on the bar
  host.pushKey(kbEnd);  // nor this
  at([&] {
    EXPECT_EQ(attrs(1, 0, 3), (A{0x20, 0x24, 0x20}));
    EXPECT_EQ(text(1, 2, 4), "░░░░");
  });
  host.pushKey('f');  // a title's hot letter without Alt opens its box
  host.pushKey(kbEnd);
  at([&] {
    EXPECT_EQ(attr(5, 6), 0x20);  // Exit, the last item, is current
    EXPECT_EQ(attr(5, 2), 0x70);
  });
  host.pushKey(kbHome);
  at([&] { EXPECT_EQ(attr(5, 2), 0x20); });
  host.pushKey(kbCtrlDel);  // an item's key chooses it while the menu is open
  at([&] { EXPECT_EQ(text(4, 2, 4), "░░░░"); });
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmMenu, cmClear}));
}

// A box run on its own, as a pop-up: the keys that move along a bar do nothing.
TEST_F(Menus, ABoxRunOnItsOwnChoosesWithoutABar) {
  start();
  std::unique_ptr<TMenu> menu(newMenu(
      newItem("~A~bout", "", 0, cmAbout, hcNoContext, newItem("~C~alculator", "", 0, cmCalc, hcNoContext))));
  TMenuBox box(TRect(10, 5, 80, 24), menu.get(), nullptr);
  for (uint16_t k : {kbRight, kbLeft, kbAltC, kbAltSpace}) host.pushKey(k);
  at([&] { EXPECT_EQ(attr(11, 7), 0x20); });  // About is still current
  host.pushKey(kbDown);
  host.pushKey(kbEnter);
  EXPECT_EQ(desktop->execView(&box), cmCalc);
  host.pushKey(kbEsc);
  EXPECT_EQ(desktop->execView(&box), 0);
}

TEST_F(Menus, KeysOpenAndCloseASubmenuOneLevelAtATime) {
  start<NestedMenuApp>();
  auto recentOpen = [this] { return text(12, 4, 10) == "│ One    │"; };
  host.pushKey(kbAltF);
  host.pushKey(kbDown);
  host.pushKey(kbRight);  // opens Recent
  at([&] {
    EXPECT_TRUE(recentOpen()) << host.screenText();
    EXPECT_EQ(text(1, 3, 11), "│ Recent ► ");
  });
  host.pushKey(kbDown);
  host.pushKey(kbLeft);  // closes it, File stays open
  at([&] {
    EXPECT_FALSE(recentOpen());
    EXPECT_EQ(text(1, 2, 12), "│ Open  F3 │");
  });
  host.pushKey(kbEnter);  // Enter opens it too
  at([&] { EXPECT_TRUE(recentOpen()); });
  host.pushKey(kbEsc);  // backs out of Recent only
  at([&] {
    EXPECT_FALSE(recentOpen());
    EXPECT_EQ(text(1, 2, 12), "│ Open  F3 │");
  });
  host.pushKey('r');      // and its hot letter
  host.pushKey(kbRight);  // on a command item: on to Edit, with its box open
  at([&] {
    EXPECT_FALSE(recentOpen());
    EXPECT_EQ(text(7, 2, 10), "│ Clear  │");
  });
  host.pushKey(kbLeft);  // back to File, without Recent
  at([&] {
    EXPECT_EQ(text(1, 2, 12), "│ Open  F3 │");
    EXPECT_FALSE(recentOpen());
  });
  host.pushText("rt");
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmTwo}));
}

TEST_F(Menus, TheMouseOpensASubmenuAndLeavingItClosesIt) {
  start<NestedMenuApp>();
  host.pushClick(3, 0);  // File
  host.pushClick(5, 3);  // Recent: its box opens and stays
  at([&] { EXPECT_EQ(text(12, 4, 10), "│ One    │"); });
  host.pushClick(14, 5);  // Two
  host.pushClick(3, 0);
  host.pushClick(5, 3);
  host.pushDrag(14, 4, 5, 2);  // from One back into the File box, onto Open
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmTwo, cmOpen}));
  EXPECT_EQ(text(12, 4, 10), "░░░░░░░░░░");
}

TEST_F(Menus, DisabledItemsShowDisabledAndRefuse) {
  startMenus();
  host.pushKey(kbAltF);
  host.pushKey(kbDown);
  host.pushKey(kbDown);  // onto Save, disabled
  at([&] {
    EXPECT_EQ(attrs(6, 4, 3), (A{0x28, 0x28, 0x28}));  // selected disabled
    EXPECT_EQ(attrs(6, 3, 3), (A{0x74, 0x70, 0x70}));
  });
  host.pushKey(kbEnter);
  host.pushKey('s');
  host.pushMouse(platform::MouseAction::Press, 8, 4);
  host.pushMouse(platform::MouseAction::Release, 8, 4, 0);
  at([&] { EXPECT_EQ(text(4, 4, 15), "│ Save     F2 │"); });  // still open
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  host.pushKey(kbF2);  // bound in the menu and the status line, but disabled
  runApp();
  EXPECT_TRUE(commands().empty());
}

TEST_F(Menus, ItemKeysWorkWithTheMenuClosed) {
  startMenus();
  auto* focused = new quilltest::Probe(TRect(0, 0, 10, 5), 'f', 0x1E);
  focused->options |= ofSelectable;
  desktop->insert(focused);
  host.pushKey(kbCtrlDel);  // only in the Edit menu
  host.pushCall([] { TView::disableCommand(cmClear); });
  host.pushKey(kbCtrlDel);  // disabled: the key goes on to the focused view
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmClear}));
  ASSERT_EQ(focused->received.size(), 2u);  // the command, then the key
  EXPECT_EQ(focused->received[0].what, evCommand);
  EXPECT_EQ(focused->received[1].keyCode, kbCtrlDel);
}

TEST_F(Menus, StatusKeysByKeyAndByClickAndHiddenKeys) {
  startMenus();
  TView::enableCommands({cmResize});
  host.pushKey(kbCtrlF5);  // no text, still bound
  host.pushClick(12, 24);  // "F3 Open"
  host.pushClick(3, 24);   // "F2 Save", disabled
  host.pushClick(60, 24);  // beside every key
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmResize, cmOpen}));
}

// The status line sees each key before the views do: a focused view that takes every
// key still leaves the status keys to it (Ctrl+F5 is bound nowhere else), and gets
// every other key, a disabled status key included.
TEST_F(Menus, StatusKeysWorkWhateverHasTheFocus) {
  startMenus();
  TView::enableCommands({cmResize});
  auto* greedy = new quilltest::Probe(TRect(0, 0, 10, 5), 'g', 0x1E);
  greedy->options |= ofSelectable;
  desktop->insert(greedy);
  host.pushKey(kbF10);
  at([&] { EXPECT_EQ(attrs(1, 0, 3), (A{0x20, 0x24, 0x20})); });  // the bar is open
  host.pushKey(kbEsc);
  host.pushKey(kbCtrlF5);
  host.pushKey(kbF2);  // disabled: an ordinary key
  host.pushKey('x');
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmMenu, cmResize}));
  std::vector<uint16_t> keys;
  for (const TEvent& e : greedy->received)
    if (e.what == evKeyDown) keys.push_back(e.keyCode);
  EXPECT_EQ(keys, (std::vector<uint16_t>{kbF2, 'x'}));
}

// A status key typed while the menu is open closes it, and its command goes on; F10
// leaves the open menu as it is.
TEST_F(Menus, AStatusKeyClosesTheOpenMenu) {
  startMenus();
  TView::enableCommands({cmResize});
  host.pushKey(kbAltF);
  host.pushKey(kbF10);
  at([&] { EXPECT_EQ(text(4, 2, 15), "│ Open...  F3 │"); });
  host.pushKey(kbCtrlF5);
  at([&] { EXPECT_EQ(text(4, 2, 4), "░░░░"); });
  host.pushKey(kbAltF);
  host.pushKey(kbAltX);
  runApp();
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmResize, cmQuit}));
}

TEST_F(Menus, StatusLineFollowsTheCommandSet) {
  startMenus();
  at([&] { EXPECT_EQ(attr(1, 24), 0x78); });
  host.pushCall([] { TView::enableCommand(cmSave); });
  host.pushKey(kbF2);
  runApp();
  EXPECT_EQ(attrs(1, 24, 3), (A{0x74, 0x74, 0x70}));
  EXPECT_EQ(commands(), (std::vector<uint16_t>{cmSave}));
}

TEST_F(Menus, StatusDefinitionsFollowTheHelpContext) {
  start();
  auto* line = new TStatusLine(TRect(0, 0, 40, 1),
                               newStatusDef(0, 9, newStatusKey("~A~ one", kbF2, 1000),
                                            newStatusDef(10, 20, newStatusKey("~B~ two", kbF3, 1001))));
  desktop->insert(line);
  auto* focused = new quilltest::Probe(TRect(0, 5, 10, 10), 'f', 0x1E);
  focused->options |= ofSelectable;
  desktop->insert(focused);
  EXPECT_EQ(text(0, 1, 8), " A one  ");
  focused->helpCtx = 15;
  line->update();
  EXPECT_EQ(text(0, 1, 8), " B two  ");
  focused->helpCtx = 30;
  line->update();
  EXPECT_EQ(text(0, 1, 8), "        ");
}

}  // namespace
