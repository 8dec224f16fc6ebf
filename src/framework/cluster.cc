/*
 * Lays out, draws and operates a group of items whose state is one 16-bit value. Items fill
 * columns from top to bottom, size.y to a column, and drawing and mouse hits both measure with
 * column(), so they agree. Keys and clicks move sel and call movedTo(), or act on an item through
 * press(); the derived classes give these and mark() their meaning for the value.
 */
#include "framework/cluster.h"

#include <algorithm>
#include <cstring>

#include "framework/group.h"
#include "framework/hotkey.h"
#include "platform/keycodes.h"

namespace {

// The width of a box before an item's name.
constexpr int kBoxWidth = 5;

}  // namespace

TCluster::TCluster(const TRect& bounds, std::vector<std::string> items)
    : TView(bounds), strings(std::move(items)) {
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  state |= sfCursorVis;
}

TPalette& TCluster::getPalette() const {
  static TPalette palette("\x10\x11\x12");
  return palette;
}

// --- Data ----------------------------------------------------------------------------

size_t TCluster::dataSize() { return sizeof(uint16_t); }

void TCluster::getData(void* rec) { std::memcpy(rec, &value, sizeof value); }

void TCluster::setData(const void* rec) {
  std::memcpy(&value, rec, sizeof value);
  drawView();
}

// Moving changes no value by default; TRadioButtons overrides this to choose the item moved to.
void TCluster::movedTo(int) {}

// --- Layout --------------------------------------------------------------------------

int TCluster::columnWidth(int first) const {
  int widest = 0;
  for (int i = first; i < first + size.y && i < count(); ++i) widest = std::max(widest, cstrLen(strings[i]));
  // Names of 4 and 6 cells give a width of 12: the wider name, the box and one blank column.
  return widest + kBoxWidth + 1;
}

int TCluster::column(int item) const {
  // Without rows the loop below would never advance.
  if (size.y <= 0) return 0;
  int x = 0;
  // With size.y 3, item 7 lies in the third column, so the widths of the columns starting at items
  // 0 and 3 are added.
  for (int first = 0; first + size.y <= item; first += size.y) x += columnWidth(first);
  return x;
}

int TCluster::findSel(TPoint p) const {
  // Also rules out a height of 0, with which the search for the column would not advance.
  if (!getExtent().contains(p)) return -1;
  int first = 0;
  while (first + size.y < count() && p.x >= column(first + size.y)) first += size.y;
  int item = first + p.y;
  // A last column may be short: with 7 items in rows of 3, row 2 of the third column would be item
  // 8, which does not exist.
  if (item >= count() || p.x >= column(first) + columnWidth(first)) return -1;
  return item;
}

// --- Drawing -------------------------------------------------------------------------

void TCluster::drawBox(std::string_view icon, char marker) {
  uint16_t normal = getColor(0x0301), selected = getColor(0x0302);
  bool focused = (state & sfFocused) != 0;
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', static_cast<uint8_t>(normal), size.x);
    for (int item = y; item < count(); item += size.y) {
      int x = column(item);
      if (x >= size.x) break;
      uint16_t color = focused && item == sel ? selected : normal;
      // Clears to the right edge; the next column then overwrites its own part, so no gap keeps an
      // old colour.
      b.moveChar(x, ' ', static_cast<uint8_t>(color), size.x - x);
      b.moveStr(x, icon, static_cast<uint8_t>(color));
      // Column 2 is the blank between the brackets of the icon, and the cursor is put on the same
      // cell.
      if (mark(item)) b.putChar(x + 2, marker);
      b.moveCStr(x + kBoxWidth, strings[item], color);
    }
    writeBuf(0, y, size.x, 1, b);
  }
  setCursor(column(sel) + 2, row(sel));
}

// --- Events --------------------------------------------------------------------------

void TCluster::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & (sfSelected | sfFocused)) drawView();
}

void TCluster::moveSel(int item) {
  sel = item;
  movedTo(sel);
  drawView();
}

bool TCluster::handleKey(TEvent& event) {
  bool focused = (state & sfFocused) != 0;
  int n = count(), rows = std::max(size.y, 1);
  if (focused && n > 0) {
    switch (event.keyCode) {
      case kbUp: moveSel(sel > 0 ? sel - 1 : n - 1); return true;
      case kbDown: moveSel(sel + 1 < n ? sel + 1 : 0); return true;
      case kbRight: {
        // The same row of the next column; from the last column, the next row of the
        // first one.
        int s = sel + rows;
        // With 8 items in 3 rows, item 7 on row 1 leads to item 2. If there are fewer items than
        // rows the result may not exist, and item 0 is taken.
        if (s >= n) s = (sel % rows + 1) % rows;
        moveSel(s < n ? s : 0);
        return true;
      }
      case kbLeft: {
        int s = sel - rows;
        if (s < 0) {
          // The row before, in the last column that has it.
          int r = (sel % rows + rows - 1) % rows;
          // With 8 items in 3 rows, item 0 aims at row 2 of the last column, item 8; that is
          // missing, so one column back gives item 5.
          s = (n - 1) / rows * rows + r;
          while (s >= n) s -= rows;
          // Reached when even the first column lacks that row: with 2 items in 4 rows, item 0
          // leads to item 1.
          if (s < 0) s = n - 1;
        }
        moveSel(s);
        return true;
      }
      default: break;
    }
  }
  bool letterAlone = focused || (owner && owner->phase == phPostProcess);
  for (int i = 0; i < n; ++i) {
    if (hotKeyMatches(event, hotKey(strings[i]), letterAlone)) {
      // If the focus is refused nothing is pressed, but the key still counts as handled.
      if (focus()) {
        sel = i;
        movedTo(sel);
        press(sel);
        drawView();
      }
      return true;
    }
  }
  if (focused && event.keyCode == kbSpace && n > 0) {
    press(sel);
    drawView();
    return true;
  }
  return false;
}

void TCluster::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evMouseDown) {
    int i = findSel(makeLocal(event.where));
    // The selection moves as soon as the button goes down, so a radio button is already chosen
    // here, before the release.
    if (i >= 0 && i != sel) moveSel(i);
    // The press happens on release, if the mouse is still on the item.
    do {
      // The visible cursor shows that a release at this point would press the item.
      if (findSel(makeLocal(event.where)) == sel)
        showCursor();
      else
        hideCursor();
    } while (mouseEvent(event, evMouseMove));
    showCursor();
    // A click that began beside the items presses nothing, even if it is released on the selected
    // one.
    if (i >= 0 && findSel(makeLocal(event.where)) == sel) {
      press(sel);
      drawView();
    }
    clearEvent(event);
  } else if (event.what == evKeyDown && handleKey(event)) {
    clearEvent(event);
  }
}

// --- Check boxes and radio buttons ---------------------------------------------------

void TCheckBoxes::draw() { drawBox(" [ ] ", 'X'); }

// Each item is one bit, so value 5 marks items 0 and 2; items from 16 on have no bit and are never
// marked.
bool TCheckBoxes::mark(int item) { return item >= 0 && item < 16 && (value >> item & 1) != 0; }

void TCheckBoxes::press(int item) {
  if (item >= 0 && item < 16) value ^= static_cast<uint16_t>(1u << item);
}

void TRadioButtons::draw() { drawBox(" ( ) ", '\x07'); }

bool TRadioButtons::mark(int item) { return item == value; }

void TRadioButtons::press(int item) { value = static_cast<uint16_t>(item); }

// Moving the selection is already a choice, so the value follows sel without a press.
void TRadioButtons::movedTo(int item) { value = static_cast<uint16_t>(item); }

void TRadioButtons::setData(const void* rec) {
  TCluster::setData(rec);
  // A value that names no item leaves sel where it was, and no item is marked. The base class drew
  // with the old sel, hence the second drawing.
  if (value < count()) sel = value;
  drawView();
}
