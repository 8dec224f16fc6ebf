/*
 * Stores the earlier texts of input lines and lets the user pick one from a modal list. The button
 * adds its line's text through historyAdd when the broadcast arrives, and on a click or Down
 * builds a window that runs under the owner's execView. The viewer reads its entries from the
 * store by list number, so no copy of the list is held. The choice travels back as a command: cmOK
 * makes openList fetch the focused entry, and any other leaves the line alone.
 */
#include "framework/history.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "framework/inputline.h"
#include "framework/scrollbar.h"
#include "platform/keycodes.h"
#include "platform/textcells.h"

namespace {

// An empty list holds no memory: most of the 256 lists are never used, and a deque
// would take half a kilobyte for each at start.
using HistoryList = std::vector<std::string>;

std::array<HistoryList, 256>& lists() {
  // Built at the first call, so it is ready even for a caller that runs during static
  // initialisation.
  static std::array<HistoryList, 256> store;
  return store;
}

void clearHistory() {
  // The swap with an empty list gives the memory back, which clear() would not do.
  for (auto& list : lists()) HistoryList().swap(list);
}

}  // namespace

void initHistory() { clearHistory(); }

void doneHistory() { clearHistory(); }

void historyAdd(uint8_t id, std::string_view str) {
  if (str.empty()) return;
  HistoryList& list = lists()[id];
  // The old copy goes before the new one is put in front, so a repeated text takes no extra place.
  // A 21st entry pushes out the oldest.
  auto it = std::find(list.begin(), list.end(), str);
  if (it != list.end()) list.erase(it);
  list.emplace(list.begin(), str);
  if (list.size() > static_cast<size_t>(historyLimit)) list.resize(static_cast<size_t>(historyLimit));
}

int historyCount(uint8_t id) { return static_cast<int>(lists()[id].size()); }

std::string historyStr(uint8_t id, int index) {
  const HistoryList& list = lists()[id];
  if (index < 0 || index >= static_cast<int>(list.size())) return {};
  return list[static_cast<size_t>(index)];
}

// --- The drop-down -------------------------------------------------------------------

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                               uint8_t aHistoryId)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar), historyId(aHistoryId) {
  setRange(historyCount(historyId));
  if (hScrollBar) {
    int longest = 0;
    for (int i = 0; i < range; ++i)
      longest = std::max(longest, platform::textWidth(historyStr(historyId, i)));
    // The bar covers only the cells that do not fit: with a longest entry of 40 cells and a column
    // of 30, the range ends at 40 - 28 = 12.
    hScrollBar->setRange(0, std::max(longest - (colWidth() - 2), 0));
  }
}

TPalette& THistoryViewer::getPalette() const {
  static TPalette palette("\x06\x06\x07\x06\x06");
  return palette;
}

std::string THistoryViewer::getText(int item) { return historyStr(historyId, item); }

void THistoryViewer::selectItem(int) { endModal(cmOK); }

THistoryWindow::THistoryWindow(const TRect& bounds, uint8_t historyId) : TWindow(bounds, "", wnNoNumber) {
  flags = wfClose;
  TScrollBar* vBar = standardScrollBar(sbVertical);
  TScrollBar* hBar = standardScrollBar(sbHorizontal);
  TRect r = getExtent();
  r.grow(-1, -1);
  viewer = new THistoryViewer(r, hBar, vBar, historyId);
  insert(viewer);
}

TPalette& THistoryWindow::getPalette() const {
  static TPalette historyPalette("\x13\x13\x15\x18\x19\x13\x14");
  return historyPalette;
}

void THistoryWindow::handleEvent(TEvent& event) {
  // A click anywhere else closes the list, as a click outside a menu does.
  if (event.what == evMouseDown && !containsMouse(event)) {
    // Tested before the base class sees the event, whereas Esc is tested after it, so that the
    // viewer and the frame have their turn with keys first.
    endModal(cmCancel);
    clearEvent(event);
    return;
  }
  TWindow::handleEvent(event);
  if ((event.what == evKeyDown && event.keyCode == kbEsc) ||
      (event.what == evCommand && event.command == cmCancel)) {
    endModal(cmCancel);
    clearEvent(event);
  }
}

std::string THistoryWindow::getSelection() {
  return viewer ? viewer->getText(viewer->focused) : std::string();
}

// --- The button ----------------------------------------------------------------------

THistory::THistory(const TRect& bounds, TInputLine* aLink, uint8_t aHistoryId)
    : TView(bounds), link(aLink), historyId(aHistoryId) {
  // In the post-process phase the button sees Down only after the focused input line has let it
  // pass.
  options |= ofPostProcess;
  eventMask |= evBroadcast;
}

TPalette& THistory::getPalette() const {
  static TPalette palette("\x16\x17");
  return palette;
}

void THistory::draw() {
  TDrawBuffer b;
  uint16_t colors = getColor(0x0102);
  b.moveChar(0, ' ', static_cast<uint8_t>(colors), size.x);
  b.moveCStr(0, "\xDE~\x19~\xDD", colors);
  writeLine(0, 0, size.x, size.y, b);
}

THistoryWindow* THistory::initHistoryWindow(const TRect& bounds) {
  auto* w = new THistoryWindow(bounds, historyId);
  w->helpCtx = link->helpCtx;
  return w;
}

void THistory::recordHistory(std::string_view s) { historyAdd(historyId, s); }

TRect THistory::dropDownBounds() const {
  TRect line = link->getBounds();
  // Inside the owner, off its top and bottom frame lines.
  int limitTop = 1, limitBottom = owner->size.y - 1;
  // At least two rows inside, so that the scroll bar on the frame shows both arrows.
  int rows = std::clamp(historyCount(historyId), 2, 7) + 2;
  // With five entries rows is 7. In an owner 20 rows high, a line at row 9 has 9 rows below and
  // the list takes rows 10 to 16. A line at row 15 has 3 below and 14 above, so the list takes
  // rows 8 to 14.
  int below = limitBottom - line.b.y, above = line.a.y - limitTop;
  TRect r(line.a.x - 1, 0, std::max(line.b.x + 1, origin.x + size.x), 0);
  if (below >= rows || below >= above) {
    r.a.y = line.b.y;
    r.b.y = line.b.y + std::min(rows, below);
  } else {
    r.b.y = line.a.y;
    r.a.y = line.a.y - std::min(rows, above);
  }
  r.intersect(owner->getExtent());
  return r;
}

void THistory::openList() {
  if (!link || !owner || !link->focus()) return;
  // execView removes the window from the owner but does not delete it, so the selection can still
  // be read after the run and w frees the window at the end.
  const std::unique_ptr<THistoryWindow> w(initHistoryWindow(dropDownBounds()));
  if (!w) return;
  if (owner->execView(w.get()) == cmOK) link->setText(w->getSelection());
}

void THistory::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evMouseDown ||
      (event.what == evKeyDown && event.keyCode == kbDown && link && (link->state & sfFocused))) {
    openList();
    clearEvent(event);
  } else if (event.what == evBroadcast && event.command == cmRecordHistory && link) {
    recordHistory(link->data);
  }
}
