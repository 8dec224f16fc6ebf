// The Options menu's settings: the screen colours, by the groups of the colour dialog,
// and the mouse.
#include <iterator>
#include <memory>
#include <vector>

#include "accessories/mousedlg.h"
#include "app/editorapp.h"
#include "framework/colordialog.h"
#include "framework/desktop.h"

namespace {

// The groups of the colour dialog, in display order, each item with the entry of the
// application palette it edits. The edit windows and the puzzle share the blue window's
// entries, so a change under one shows under the other. "Desktop" edits a dialog's
// passive frame, not the desktop's own background.
TColorGroup* colorGroups() {
  struct Item {
    const char* name;
    uint8_t entry;
  };
  struct Group {
    const char* name;
    std::vector<Item> items;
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
  // The lists are built from their ends, each new one in front.
  TColorGroup* list = nullptr;
  for (auto g = std::rbegin(groups); g != std::rend(groups); ++g) {
    TColorItem* items = nullptr;
    for (auto i = g->items.rbegin(); i != g->items.rend(); ++i) items = colorItem(i->name, i->entry, items);
    list = colorGroup(g->name, items, list);
  }
  return list;
}

}  // namespace

void TEditorApp::colors() {
  const auto d = validView(std::make_unique<TColorDialog>(TPalette(), colorGroups()));
  if (!d) return;
  d->setData(&getPalette());
  if (desktop->execView(d.get()) != cmCancel) {
    getPalette() = d->pal;
    doneMemory();
    redraw();
  }
}

void TEditorApp::mouse() {
  const auto d = validView(std::make_unique<TMouseDialog>());
  if (!d) return;
  uint16_t reverse = mouseReverse ? 1 : 0;
  d->setData(&reverse);
  if (desktop->execView(d.get()) != cmCancel) {
    d->getData(&reverse);
    mouseReverse = (reverse & 1) != 0;
  }
}
