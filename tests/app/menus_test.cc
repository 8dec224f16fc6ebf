// Quill's menu bar, drop-down menus and status line, as the user sees and uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/accessorycmds.h"
#include "app/filecmds.h"
#include "app/optioncmds.h"
#include "editors/commands.h"
#include "framework/statusline.h"
#include "framework/window.h"
#include "support/app/app_fixture.h"

namespace {

using Cmds = std::vector<uint16_t>;

class AppMenus : public quilltest::AppTest {
 protected:
  // One character per cell of a row: '.' normal, 'h' hot letter, 'd' disabled, all on
  // the menu's gray.
  std::string classes(int y) {
    std::string out;
    for (int x = 0; x < 80; ++x) {
      switch (attr(x, y)) {
        case 0x70: out += '.'; break;
        case 0x74: out += 'h'; break;
        case 0x78: out += 'd'; break;
        default: out += '?';
      }
    }
    return out;
  }
};

TEST_F(AppMenus, BarAndStatusLineRightAfterStart) {
  startApp();
  runApp();
  EXPECT_EQ(row(0), "  ≡  File  Edit  Search  Windows  Options" + std::string(39, ' '));
  EXPECT_EQ(classes(0), "..h..h.....h.....h.......h........h......" + std::string(39, '.'));
  EXPECT_EQ(host.charAt(2, 0), 0xF0);

  // F2 Save, Alt-F3 Close, F5 Zoom and F6 Next are disabled: no editor, no window.
  EXPECT_EQ(row(24),
            " F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  F10 Menu  Alt-X Exit" + std::string(9, ' '));
  EXPECT_EQ(classes(24), std::string(9, 'd') + ".hh......" + std::string(32, 'd') + ".hhh......." + "hhhhh" +
                             std::string(14, '.'));
}

// Each menu as it drops down right after start. The first character of each row
// marks it: 'd' for an entry shown disabled, ' ' for anything else.
struct MenuCase {
  const char* name;
  std::vector<uint16_t> keys;
  int x;
  std::vector<std::string> rows;
};

// clang-format off
const MenuCase menuCases[] = {
    {"System", {kbF10, kbEnter}, 1,
     {" ┌─────────────┐",
      " │ About       │",
      " ├─────────────┤",
      " │ Puzzle      │",
      " │ Calendar    │",
      " │ Ascii table │",
      " │ Calculator  │",
      " └─────────────┘"}},
    {"File", {kbAltF}, 4,
     {" ┌───────────────┐",
      " │ Open...    F3 │",
      " │ New           │",
      "d│ Save       F2 │",
      "d│ Save as...    │",
      " ├───────────────┤",
      " │ Change dir... │",
      " │ DOS shell     │",
      " │ Exit    Alt-X │",
      " └───────────────┘"}},
    {"Edit", {kbAltE}, 10,
     {" ┌──────────────────┐",
      "d│ Undo      Ctrl-U │",
      "d│ Redo       Alt-R │",
      " ├──────────────────┤",
      "d│ Cut    Shift-Del │",
      "d│ Copy    Ctrl-Ins │",
      "d│ Paste  Shift-Ins │",
      " │ Show clipboard   │",
      " ├──────────────────┤",
      "d│ Clear   Ctrl-Del │",
      " └──────────────────┘"}},
    {"Search", {kbAltS}, 16,
     {" ┌─────────────────────────┐",
      "d│ Find...                 │",
      "d│ Replace...              │",
      "d│ Search again            │",
      "d│ Go to line...  Ctrl-Q G │",
      " └─────────────────────────┘"}},
    {"Windows", {kbAltW}, 24,
     {" ┌────────────────────┐",
      "d│ Size/move  Ctrl-F5 │",
      "d│ Zoom            F5 │",
      " │ Tile               │",
      " │ Cascade            │",
      "d│ Next            F6 │",
      "d│ Previous  Shift-F6 │",
      "d│ Close       Alt-F3 │",
      " └────────────────────┘"}},
    {"Options", {kbAltO}, 33,
     {" ┌───────────────────────┐",
      " │ Mouse...              │",
      " ├───────────────────────┤",
      " │ Colors...             │",
      " ├───────────────────────┤",
      " │ VGA 25/50 Mode  Alt-V │",
      " └───────────────────────┘"}},
};
// clang-format on

TEST_F(AppMenus, EveryMenuWithItsEntriesKeyLabelsAndDisabledEntries) {
  startApp();
  for (const MenuCase& c : menuCases) {
    for (uint16_t k : c.keys) host.pushKey(k);
    at([&] {
      SCOPED_TRACE(c.name);
      ASSERT_EQ(menuBoxX(), c.x);
      std::vector<std::string> picture, shown;
      for (size_t i = 0; i < c.rows.size(); ++i) {
        picture.push_back(c.rows[i].substr(1));
        // Row colour at the blank before the entry's text: foreground 8 is disabled,
        // in the plain and in the selected form alike.
        const bool disabled = (attr(c.x + 1, 1 + static_cast<int>(i)) & 0x0F) == 0x08;
        shown.push_back((disabled ? "d" : " ") + picture.back());
      }
      EXPECT_EQ(menuBox(), picture);
      EXPECT_EQ(shown, c.rows);
    });
    host.pushKey(kbEsc);
    host.pushKey(kbEsc);
  }
  runApp();
  EXPECT_TRUE(recorder().unhandled.empty());
}

TEST_F(AppMenus, F10AndTheArrowsWalkTheBarAndItsMenus) {
  startApp();
  host.pushKey(kbF10);
  at([&] {
    EXPECT_EQ(menuBoxX(), -1);  // the bar is selected, no box yet
    EXPECT_EQ(attr(2, 0), 0x24);
  });
  host.pushKey(kbDown);
  at([&] { EXPECT_EQ(menuBoxX(), 1); });
  host.pushKey(kbLeft);  // from the first title round to the last
  at([&] { EXPECT_EQ(menuBoxX(), 33); });
  host.pushKey(kbRight);
  host.pushKey(kbRight);
  at([&] { EXPECT_EQ(menuBoxX(), 4); });
  host.pushKey(kbDown);  // Open... to New
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(recorder().issued, (Cmds{cmMenu, cmNew}));
  EXPECT_TRUE(recorder().unhandled.empty());
}

// Every enabled entry, key and status key issues its command, and the application
// answers each.
TEST_F(AppMenus, EnabledEntriesKeysAndStatusKeysIssueTheirCommands) {
  startApp();
  // A menu opened by Alt+letter (or, for the first one, a click on its title), then an
  // entry chosen by Enter or by its hot letter; Esc closes the dialog it opens.
  const struct {
    uint16_t open;
    const char* letter;
    bool dialog;
  } choices[] = {{kbAltF, "\r", true}, {kbAltF, "n", false}, {kbAltF, "c", true}, {kbAltE, "s", false},
                 {0, "p", false},      {0, "l", false},      {0, "t", false},     {0, "c", false}};
  for (const auto& c : choices) {
    if (c.open)
      host.pushKey(c.open);
    else
      host.pushClick(2, 0);
    host.pushText(c.letter);
    if (c.dialog) host.pushKey(kbEsc);
  }
  host.pushKey(kbF3);
  host.pushKey(kbEsc);
  host.pushClick(12, 24);  // "F3 Open" on the status line
  host.pushKey(kbEsc);
  runApp();
  // Every one is the application's own: the file entries open their dialogs and
  // windows, the desk accessories' open windows.
  EXPECT_TRUE(recorder().unhandled.empty());
  for (uint16_t command :
       {cmOpen, cmNew, cmChangeDir, cmShowClip, cmPuzzle, cmCalendar, cmAsciiTab, cmCalculator})
    EXPECT_NE(std::find(recorder().issued.begin(), recorder().issued.end(), command),
              recorder().issued.end());
  EXPECT_EQ(std::count(recorder().issued.begin(), recorder().issued.end(), cmOpen), 3);
}

TEST_F(AppMenus, DisabledEntriesAndTheirKeysIssueNothing) {
  startApp();
  host.pushKey(kbAltS);
  host.pushKey(kbEnter);  // Find... is disabled
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  host.pushKey(kbAltE);
  host.pushText("u");  // Undo, by its hot letter
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  host.pushKey(kbAltE);
  host.pushText("r");  // Redo
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  for (uint16_t k :
       {kbF2, kbShiftDel, kbCtrlIns, kbShiftIns, kbCtrlDel, kbAltR, kbF5, kbF6, kbShiftF6, kbAltF3, kbCtrlF5})
    host.pushKey(k);
  host.pushClick(3, 24);  // "F2 Save" on the status line
  runApp();
  EXPECT_TRUE(recorder().issued.empty());
}

// A paste is text: in the start-up box and in the File menu its letters, Enter and Esc
// press no button and choose no entry (D would start the shell, X quit).
TEST_F(AppMenus, APastePressesNoButtonAndChoosesNoEntry) {
  startApp(false);
  host.pushPaste("\r \x1b");
  at([&] { EXPECT_EQ(text(20, 14, 40), "║                 OK    ▄              ║"); });
  host.pushKey(kbEnter);
  host.pushKey(kbAltF);
  host.pushPaste("dx\r\x1b");
  at([&] { EXPECT_EQ(menuBoxX(), 4) << "the File menu closed"; });
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  runApp();
  EXPECT_TRUE(host.programsRun.empty());
  EXPECT_EQ(recorder().issued, (Cmds{cmAboutBox}));
}

// Every key of the menus and the status line, with all commands enabled (as an active
// editor in a window would leave them); Alt-X is the quit test's.
TEST_F(AppMenus, EveryKeyIssuesItsCommand) {
  startApp();
  TView::enableCommands(TCommandSet::all());
  const struct {
    uint16_t key;
    uint16_t command;
  } keys[] = {{kbF2, cmSave},       {kbShiftDel, cmCut},  {kbCtrlIns, cmCopy},   {kbShiftIns, cmPaste},
              {kbCtrlDel, cmClear}, {kbCtrlF5, cmResize}, {kbF5, cmZoom},        {kbF6, cmNext},
              {kbShiftF6, cmPrev},  {kbAltF3, cmClose},   {kbAltV, cmVideoMode}, {kbF3, cmOpen}};
  Cmds want;
  for (const auto& k : keys) {
    host.pushKey(k.key);
    want.push_back(k.command);
  }
  host.pushKey(kbEsc);  // the file dialog of the last
  runApp();
  EXPECT_EQ(recorder().issued, want);
}

TEST_F(AppMenus, TheStatusLineBindsCtrlF5WithoutShowingIt) {
  startApp(false);
  TEvent put;
  app->getEvent(put);  // the start-up box's command, taken here unanswered
  ASSERT_EQ(put.command, cmAboutBox);
  desktop->insert(new TWindow(TRect(0, 0, 30, 10), "A window", 1));
  TEvent key = keyEvent(kbCtrlF5);
  statusLine->handleEvent(key);  // the key becomes the command in place
  EXPECT_EQ(key.what, evCommand);
  EXPECT_EQ(key.command, cmResize);
  EXPECT_EQ(row(24).find("Ctrl-F5"), std::string::npos);

  // With a window active, its keys on the status line show enabled.
  runApp();
  EXPECT_EQ(classes(24).substr(0, 50),
            std::string(9, 'd') + ".hh......" + ".hhhhhh......." + ".hh......" + ".hh......");
}

}  // namespace
