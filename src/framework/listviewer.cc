/*
 * Turns keys, mouse events and scroll bar broadcasts into a new focused item, and draws a window
 * of items starting at topItem. Nearly every such move goes through focusItemNum, which clamps the
 * target, then focusItem, which scrolls, sets the vertical bar and redraws; the bar's own
 * broadcast re-enters the same path. The list box adds stored strings and a typed search on top,
 * handling its search keys first and passing the rest to the viewer. A new list must be stored
 * before setRange is called, since setRange redraws and drawing reads the items.
 */
#include "framework/listviewer.h"

#include <algorithm>
#include <cstring>

#include "framework/group.h"
#include "framework/scrollbar.h"
#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "platform/textcells.h"
#include "platform/unicode.h"

namespace {

constexpr char kDivider = static_cast<char>(179);
constexpr int kWheelItems = 3;

}  // namespace

TListViewer::TListViewer(const TRect& bounds, int aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar), numCols(std::max(aNumCols, 1)) {
  options |= ofFirstClick | ofSelectable;
  eventMask |= evBroadcast | evMouseWheel;
  setSteps();
}

// The bar's value is the focused item, so these steps count items. With one column and 10 rows a
// page is 9 items; with 3 columns a page is all 30 and an arrow moves one column, 10 items. The
// steps depend on the view's size, so they are set again whenever the bounds change.
void TListViewer::setSteps() {
  if (vScrollBar) {
    if (numCols == 1)
      vScrollBar->setStep(std::max(size.y - 1, 1), 1);
    else
      vScrollBar->setStep(size.y * numCols, size.y);
  }
  if (hScrollBar) hScrollBar->setStep(std::max(size.x / numCols, 1), 1);
}

void TListViewer::changeBounds(const TRect& bounds) {
  TView::changeBounds(bounds);
  setSteps();
}

TPalette& TListViewer::getPalette() const {
  static TPalette palette("\x1A\x1A\x1B\x1C\x1D");
  return palette;
}

std::string TListViewer::getText(int) { return {}; }

bool TListViewer::isSelected(int item) { return item == focused; }

// The item's number is not sent: a receiver gets the viewer in infoPtr and reads focused from it.
void TListViewer::selectItem(int) { message(owner, evBroadcast, cmListItemSelected, this); }

// --- Focus and range -----------------------------------------------------------------

void TListViewer::focusItem(int item) {
  // Nothing checks item here, so a caller that may be out of range goes through focusItemNum.
  focused = item;
  int perPage = size.y * numCols;
  // Scrolls no further than needed. With 5 rows and topItem 0, item 7 in one column gives 7 - 5 +
  // 1 = 3, the last row. In two columns item 12 gives 12 - 2 - 5 = 5, so its column, 10 to 14,
  // becomes the last one shown.
  if (item < topItem)
    topItem = numCols == 1 ? item : item - item % size.y;
  else if (item >= topItem + perPage)
    topItem = numCols == 1 ? item - size.y + 1 : item - item % size.y - size.y * (numCols - 1);
  topItem = std::max(topItem, 0);
  // The bar's broadcast comes back here with the same item, which changes nothing.
  if (vScrollBar) vScrollBar->setValue(item);
  drawView();
}

void TListViewer::focusItemNum(int item) {
  if (range <= 0) return;
  focusItem(std::clamp(item, 0, range - 1));
}

void TListViewer::setRange(int aRange) {
  // range and focused are settled before the bar is touched, so a change it broadcasts is clamped
  // against the new range.
  range = std::max(aRange, 0);
  focused = std::clamp(focused, 0, std::max(range - 1, 0));
  if (topItem > focused) topItem = focused;
  if (vScrollBar)
    vScrollBar->setParams(focused, 0, std::max(range - 1, 0), vScrollBar->pgStep, vScrollBar->arStep);
  if (range > 0)
    focusItem(focused);
  else
    drawView();
}

// --- Drawing -------------------------------------------------------------------------

void TListViewer::draw() {
  bool active = (state & sfFocused) != 0;
  uint8_t normal = mapColor(active ? 1 : 2), focusedColor = mapColor(3), selectedColor = mapColor(4);
  uint8_t divider = mapColor(5);
  int indent = hScrollBar ? hScrollBar->value : 0;
  int width = colWidth();
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    for (int col = 0; col < numCols; ++col) {
      int item = col * size.y + y + topItem;
      int x = col * width;
      uint8_t color;
      if (active && item == focused && range > 0) {
        color = focusedColor;
        // Set afresh on each draw of a focused, non-empty list; the list box adds the width of its
        // search text to this position.
        setCursor(x + 1, y);
      } else if (item < range && isSelected(item)) {
        // By default this is how the focused item shows while the view lacks the focus.
        color = selectedColor;
      } else {
        color = normal;
      }
      b.moveChar(x, ' ', color, width);
      if (item < range) {
        // The items are the user's texts (names), in UTF-8.
        b.moveUtf8(x + 1, getText(item), color, std::max(width - 2, 0), indent);
      } else if (item == 0) {
        b.moveStr(x + 1, "<empty>", normal);
      }
      // colWidth is size.x / numCols + 1, so the last divider falls outside the view: 20 cells in
      // 2 columns give width 11 and dividers at 10 and 21, and writeLine stops at 20.
      b.moveChar(x + width - 1, kDivider, divider, 1);
    }
    writeLine(0, y, size.x, 1, b);
  }
}

void TListViewer::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & (sfSelected | sfFocused | sfActive)) drawView();
}

// --- Events --------------------------------------------------------------------------

void TListViewer::handleMouse(TEvent& event) {
  // Kept now, because mouseEvent overwrites event during the drag.
  bool chosen = event.doubleClick;
  int item = focused;
  do {
    TPoint p = makeLocal(event.where);
    if (getExtent().contains(p)) {
      item = itemAt(p);
    } else if (numCols == 1) {
      // Past the top or the bottom the list scrolls, one item per move or repeat.
      if (p.y < 0) item = focused - 1;
      if (p.y >= size.y) item = focused + 1;
    } else {
      // Past the left or right edge the focus moves a column; above or below, it goes to the top
      // or bottom of its own column. With 5 rows and item 7 focused, these are items 5 and 9.
      if (p.x < 0)
        item = focused - size.y;
      else if (p.x >= size.x)
        item = focused + size.y;
      else if (p.y < 0)
        item = focused - focused % size.y;
      else if (p.y >= size.y)
        item = focused - focused % size.y + size.y - 1;
    }
    if (item != focused) focusItemNum(item);
  } while (mouseEvent(event, evMouseMove | evMouseAuto));
  // item is the unclamped target, so a double click on the blank space after the last item focuses
  // that item but does not choose it.
  if (chosen && item < range) selectItem(focused);
}

bool TListViewer::handleKey(TEvent& event) {
  int item;
  int perPage = size.y * numCols;
  switch (event.keyCode) {
    case kbUp: item = focused - 1; break;
    case kbDown: item = focused + 1; break;
    case kbRight:
    case kbLeft:
      if (numCols > 1) {
        item = focused + (event.keyCode == kbRight ? size.y : -size.y);
        break;
      }
      // Without a bar to scroll, the key is left unhandled for other views.
      if (!hScrollBar) return false;
      hScrollBar->setValue(hScrollBar->value + (event.keyCode == kbRight ? 1 : -1) * hScrollBar->arStep);
      return true;
    case kbPgDn: item = focused + perPage; break;
    case kbPgUp: item = focused - perPage; break;
    case kbHome: item = topItem; break;
    case kbEnd: item = topItem + perPage - 1; break;
    case kbCtrlPgDn: item = range - 1; break;
    case kbCtrlPgUp: item = 0; break;
    case kbEnter:
    case kbSpace:
      if (focused < range) selectItem(focused);
      return true;
    default: return false;
  }
  // The targets above may lie outside the list, such as -1 from Up on the first item; the clamp
  // brings them to its ends.
  focusItemNum(item);
  return true;
}

void TListViewer::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  switch (event.what) {
    case evMouseDown:
      handleMouse(event);
      clearEvent(event);
      break;
    case evMouseWheel:
      focusItemNum(focused + event.wheel * (numCols == 1 ? kWheelItems : size.y));
      clearEvent(event);
      break;
    case evKeyDown:
      if (handleKey(event)) clearEvent(event);
      break;
    case evBroadcast:
      if (!(options & ofSelectable)) break;
      if (event.command == cmScrollBarClicked && event.infoPtr &&
          (event.infoPtr == hScrollBar || event.infoPtr == vScrollBar)) {
        focus();
      } else if (event.command == cmScrollBarChanged) {
        // The null tests matter: a broadcast with no infoPtr would otherwise match a bar that is
        // absent.
        if (event.infoPtr == vScrollBar && vScrollBar)
          focusItemNum(vScrollBar->value);
        else if (event.infoPtr == hScrollBar && hScrollBar)
          drawView();
      }
      break;
    default: break;
  }
}

// --- List box ------------------------------------------------------------------------

TListBox::TListBox(const TRect& bounds, int aNumCols, TScrollBar* aVScrollBar, TScrollBar* aHScrollBar)
    : TListViewer(bounds, aNumCols, aHScrollBar, aVScrollBar) {
  // The cursor shows where the letters typed for the search end.
  state |= sfCursorVis;
  // The range is already 0; the call brings the vertical bar into line with the empty list.
  setRange(0);
}

std::string TListBox::getText(int item) {
  if (item < 0 || item >= static_cast<int>(items.size())) return {};
  return items[static_cast<size_t>(item)];
}

// The list arrives by value, so even the box's own list, as handed out by getData, can be given
// back.
void TListBox::newList(std::vector<std::string> aList) {
  items = std::move(aList);
  search.clear();
  focused = topItem = 0;
  if (hScrollBar) {
    int longest = 0;
    for (const std::string& s : items) longest = std::max(longest, platform::textWidth(s));
    // The same room for text as in draw: with a column width of 21, a longest item of 30 cells
    // leaves 30 - 19 = 11 to scroll.
    hScrollBar->setRange(0, std::max(longest - (colWidth() - 2), 0));
  }
  setRange(static_cast<int>(items.size()));
}

void TListBox::draw() {
  TListViewer::draw();
  // The cursor stands after the letters typed so far.
  if ((state & sfFocused) && !search.empty() && range > 0)
    setCursor(cursor.x + platform::textWidth(search), cursor.y);
}

// Searches from the first item each time, not from the focused one, so a longer prefix can also
// lead back to an earlier item.
int TListBox::findPrefix(const std::string& prefix) {
  // Character by character as the items show, in either case: a byte that is no part
  // of a UTF-8 character is its code page 437 glyph.
  auto shown = [](const platform::Utf8Char& c) {
    return platform::foldCase(c.valid ? c.ch : platform::cp437ToUnicode(static_cast<uint8_t>(c.ch)));
  };
  auto startsWith = [&prefix, &shown](std::string_view s) {
    size_t i = 0, k = 0;
    while (k < prefix.size()) {
      if (i >= s.size()) return false;
      const platform::Utf8Char a = platform::decodeUtf8(s.substr(i));
      const platform::Utf8Char b = platform::decodeUtf8(std::string_view(prefix).substr(k));
      if (shown(a) != shown(b)) return false;
      i += a.length;
      k += b.length;
    }
    return true;
  };
  for (int i = 0; i < range; ++i)
    if (startsWith(getText(i))) return i;
  return -1;
}

void TListBox::handleEvent(TEvent& event) {
  if (event.what == evKeyDown && (state & sfSelected)) {
    const char32_t c = event.typedChar();
    if (event.keyCode == kbBack && !search.empty()) {
      // Removes a whole UTF-8 character, not one byte. The focus need not move, as the item still
      // begins with the shorter text.
      search.resize(platform::utf8SequenceStart(search, search.size()));
      drawView();
      clearEvent(event);
      return;
    }
    // Space chooses, unless a search is under way, where it may be part of a name.
    bool typed = (c > ' ' && event.keyCode != kbCtrlBack) || (c == ' ' && !search.empty());
    if (typed) {
      // Tried on a copy, so a failed letter leaves the search intact: with "Anna" and "Bert",
      // typing b then x keeps "b". The key is taken either way.
      std::string longer = search;
      platform::appendUtf8(longer, c);
      int found = findPrefix(longer);
      // A letter that no item continues with is dropped, and the focus stays.
      if (found >= 0) {
        // Must precede focusItemNum, whose redraw places the cursor by the search text.
        search = std::move(longer);
        focusItemNum(found);
      }
      clearEvent(event);
      return;
    }
  }
  // Any other key or click that the list takes starts a new search.
  if (event.what & (evKeyDown | evMouseDown | evMouseWheel)) {
    TEvent before = event;
    TListViewer::handleEvent(event);
    // A cleared event shows that the viewer took it; a key it ignores leaves the search as it was.
    if (event.what == evNothing && before.what != evNothing) search.clear();
    return;
  }
  TListViewer::handleEvent(event);
}

size_t TListBox::dataSize() { return sizeof(TListBoxRec); }

void TListBox::getData(void* rec) {
  TListBoxRec r{&items, static_cast<uint16_t>(focused)};
  std::memcpy(rec, &r, sizeof r);
}

void TListBox::setData(const void* rec) {
  TListBoxRec r;
  std::memcpy(&r, rec, sizeof r);
  // newList puts the focus on item 0, so the selection is applied after it, clamped to the list.
  if (r.items) newList(*r.items);
  focusItemNum(r.selection);
}
