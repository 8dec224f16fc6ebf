#include "framework/colordialog.h"

#include <cstring>
#include <type_traits>

#include "framework/button.h"
#include "framework/label.h"
#include "framework/scrollbar.h"
#include "platform/keycodes.h"

// The data record is the palette object itself.
static_assert(sizeof(TPalette) == 256 && std::is_trivially_copyable_v<TPalette>);

TColorItem* colorItem(std::string_view name, uint8_t index, TColorItem* next) {
  return new TColorItem{std::string(name), index, next};
}

TColorGroup* colorGroup(std::string_view name, TColorItem* items, TColorGroup* next) {
  return new TColorGroup{std::string(name), items, next};
}

// --- Group list ----------------------------------------------------------------------

namespace {

// Lists of items and of groups, through next.
template <class T>
int countOf(const T* p) {
  int n = 0;
  for (; p; p = p->next) ++n;
  return n;
}

// The n-th of the list (0-based), or nullptr.
template <class T>
T* nthOf(T* p, int n) {
  if (n < 0) return nullptr;
  for (; p && n > 0; --n) p = p->next;
  return p;
}

template <class T>
std::string nameOf(T* p) {
  return p ? p->name : std::string();
}

// Enter presses the dialog's default button rather than choosing a list item.
bool leftToDialog(const TEvent& event) { return event.what == evKeyDown && event.keyCode == kbEnter; }

}  // namespace

TColorGroupList::TColorGroupList(const TRect& bounds, TScrollBar* aScrollBar, TColorGroup* aGroups)
    : TListBox(bounds, 1, aScrollBar), groups(aGroups) {
  setRange(countOf(groups));
}

TColorGroup* TColorGroupList::groupAt(int item) const { return nthOf(groups, item); }

std::string TColorGroupList::getText(int item) { return nameOf(groupAt(item)); }

void TColorGroupList::focusItem(int item) {
  TListBox::focusItem(item);
  if (TColorGroup* g = groupAt(item)) message(owner, evBroadcast, cmNewColorItem, g);
}

void TColorGroupList::handleEvent(TEvent& event) {
  if (!leftToDialog(event)) TListBox::handleEvent(event);
}

// --- Item list -----------------------------------------------------------------------

TColorItemList::TColorItemList(const TRect& bounds, TScrollBar* aScrollBar)
    : TListBox(bounds, 1, aScrollBar) {
  eventMask |= evBroadcast;
}

TColorItem* TColorItemList::itemAt(int item) const { return nthOf(group ? group->items : nullptr, item); }

std::string TColorItemList::getText(int item) { return nameOf(itemAt(item)); }

void TColorItemList::focusItem(int item) {
  TListBox::focusItem(item);
  if (TColorItem* i = itemAt(item)) {
    if (group) group->index = item;
    message(owner, evBroadcast, cmNewColorIndex, int32_t{i->index});
  }
}

void TColorItemList::showGroup(TColorGroup* aGroup) {
  group = aGroup;
  newList({});  // forgets the letters typed for the old group's items
  int n = countOf(group->items);
  focused = group->index < n ? group->index : 0;
  setRange(n);  // focuses that item, which announces it
  if (n == 0) message(owner, evBroadcast, cmNewColorIndex, int32_t{0});
}

void TColorItemList::handleEvent(TEvent& event) {
  if (leftToDialog(event)) return;
  TListBox::handleEvent(event);
  // The group list announces its group again whenever its focus is set, even to the
  // same group: only a new group changes the list.
  if (event.what == evBroadcast && event.command == cmNewColorItem && event.infoPtr && event.infoPtr != group)
    showGroup(static_cast<TColorGroup*>(event.infoPtr));
}

// --- Dialog --------------------------------------------------------------------------

// 61 by 19: the group and item lists with their scroll bars on the left, the pickers
// (or the monochrome choices) and the preview on the right, OK and Cancel below them.
TColorDialog::TColorDialog(const TPalette& aPalette, TColorGroup* aGroups)
    : TDialog(TRect(0, 0, 61, 19), "Colors"), pal(aPalette), groups(aGroups) {
  options |= ofCentered;

  auto* bar = new TScrollBar(TRect(17, 3, 18, 16));
  insert(bar);
  groupList = new TColorGroupList(TRect(3, 3, 17, 16), bar, groups);
  insert(groupList);
  insert(new TLabel(TRect(2, 2, 9, 3), "~G~roup", groupList));

  bar = new TScrollBar(TRect(39, 3, 40, 16));
  insert(bar);
  itemList = new TColorItemList(TRect(20, 3, 39, 16), bar);
  insert(itemList);
  insert(new TLabel(TRect(19, 2, 25, 3), "~I~tem", itemList));

  // Without colour the screen shows only what a monochrome adapter shows.
  if (appPalette != apColor) {
    monoSel = new TMonoSelector(TRect(43, 3, 58, 7));
    insert(monoSel);
    insert(new TLabel(TRect(42, 2, 50, 3), "~C~olor", monoSel));
  } else {
    forSel = new TColorSelector(TRect(43, 3, 55, 7), TColorSelector::csForeground);
    insert(forSel);
    insert(new TLabel(TRect(42, 2, 55, 3), "~F~oreground", forSel));
    bakSel = new TColorSelector(TRect(43, 9, 55, 11), TColorSelector::csBackground);
    insert(bakSel);
    insert(new TLabel(TRect(42, 8, 55, 9), "~B~ackground", bakSel));
  }

  display = new TColorDisplay(TRect(42, 12, 58, 15), "Text Text Text");
  insert(display);

  insert(new TButton(TRect(38, 16, 48, 18), "O~K~", cmOK, bfDefault));
  insert(new TButton(TRect(49, 16, 59, 18), "Cancel", cmCancel, bfNormal));

  // The first group, its first item and that item's colours.
  groupList->focusItemNum(0);
}

TColorDialog::~TColorDialog() {
  // The lists read the groups while they live: they go first.
  if (owner) owner->remove(this);
  freeAll();
  while (groups) {
    TColorGroup* g = groups;
    groups = g->next;
    while (g->items) {
      TColorItem* i = g->items;
      g->items = i->next;
      delete i;
    }
    delete g;
  }
}

uint8_t* TColorDialog::entry(uint8_t index) {
  if (index == 0 || index > pal.size()) return nullptr;
  return &pal[index];
}

void TColorDialog::showEntry(uint8_t index) {
  current_ = index;
  uint8_t* e = entry(index);
  display->setColor(e);
  if (e) message(this, evBroadcast, cmColorSet, int32_t{*e});
}

void TColorDialog::handleEvent(TEvent& event) {
  TDialog::handleEvent(event);
  if (event.what != evBroadcast) return;
  uint8_t* e = entry(current_);
  switch (event.command) {
    case cmNewColorIndex: showEntry(event.infoByte); break;
    case cmColorForegroundChanged:
      if (!e) break;
      *e = static_cast<uint8_t>((*e & 0xF0) | (event.infoByte & 0x0F));
      display->drawView();
      break;
    case cmColorBackgroundChanged:
      // The blink bit is not the pickers' to change.
      if (!e) break;
      *e = static_cast<uint8_t>((*e & 0x8F) | (event.infoByte & 0x07) << 4);
      display->drawView();
      break;
    default: break;
  }
}

size_t TColorDialog::dataSize() { return sizeof(TPalette); }

void TColorDialog::getData(void* rec) { std::memcpy(rec, &pal, sizeof pal); }

void TColorDialog::setData(const void* rec) {
  std::memcpy(&pal, rec, sizeof pal);
  showEntry(current_);
}
