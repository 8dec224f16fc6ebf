/*
 * Shows the keys of the definition that matches the current help context and turns key presses and
 * clicks into commands. The definitions form an owned list, and items merely points into the one
 * that findItems chose, so findItems must run again whenever helpCtx or the list changes.
 * drawSelect and itemAt step through the items with the same column arithmetic and must be changed
 * together.
 */
#include "framework/statusline.h"

#include "framework/program.h"

TStatusDef::~TStatusDef() {
  while (items) {
    TStatusItem* p = items;
    items = p->next;
    delete p;
  }
  // This runs the destructor of the next definition in turn, so deleting the head frees the whole
  // list.
  delete next;
}

TStatusItem* newStatusKey(std::string_view text, uint16_t keyCode, uint16_t command, TStatusItem* next) {
  return new TStatusItem(text, keyCode, command, next);
}

TStatusDef* newStatusDef(uint16_t min, uint16_t max, TStatusItem* items, TStatusDef* next) {
  return new TStatusDef(min, max, items, next);
}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef* aDefs) : TView(bounds), defs(aDefs) {
  eventMask |= evBroadcast;
  growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
  findItems();
}

TStatusLine::~TStatusLine() { delete defs; }

TPalette& TStatusLine::getPalette() const {
  static TPalette palette("\x02\x03\x04\x05\x06\x07");
  return palette;
}

std::string TStatusLine::hint(uint16_t) { return std::string(); }

void TStatusLine::findItems() {
  TStatusDef* p = defs;
  while (p && (helpCtx < p->min || helpCtx > p->max)) p = p->next;
  // The first definition whose inclusive range holds helpCtx wins; without a match the line has no
  // keys.
  items = p ? p->items : nullptr;
}

void TStatusLine::update() {
  uint16_t h = application ? application->getHelpCtx() : hcNoContext;
  // Without this test each call would redraw the line.
  if (h == helpCtx) return;
  helpCtx = h;
  findItems();
  drawView();
}

void TStatusLine::draw() { drawSelect(nullptr); }

void TStatusLine::drawSelect(TStatusItem* selected) {
  TDrawBuffer b;
  auto normal = static_cast<uint8_t>(getColor(1));
  b.moveChar(0, ' ', normal, size.x);
  // An item takes its text plus a blank on either side. With 4 visible characters at x = 1 it
  // fills columns 0 to 5, and the next text starts at 7.
  int x = 1;
  for (TStatusItem* p = items; p; p = p->next) {
    if (p->text.empty()) continue;
    int l = cstrLen(p->text);
    if (x + l >= size.x) break;
    uint16_t color;
    if (!commandEnabled(p->command))
      color = getColor(p == selected ? 0x0505 : 0x0202);
    else
      color = getColor(p == selected ? 0x0604 : 0x0301);
    b.moveChar(x - 1, ' ', static_cast<uint8_t>(color), 1);
    b.moveCStr(x, p->text, color);
    b.moveChar(x + l, ' ', static_cast<uint8_t>(color), 1);
    x += l + 2;
  }
  std::string text = hint(helpCtx);
  if (!text.empty() && x + 2 < size.x) {
    b.moveStr(x, "\xB3 ", normal);  // │
    b.moveStr(x + 2, text, normal);
  }
  writeLine(0, 0, size.x, 1, b);
}

TStatusItem* TStatusLine::itemAt(TPoint where) {
  TPoint local = makeLocal(where);
  if (local.y != 0) return nullptr;
  int x = 1;
  for (TStatusItem* p = items; p; p = p->next) {
    if (p->text.empty()) continue;
    int l = cstrLen(p->text);
    // The blanks around the text belong to the item too.
    if (local.x >= x - 1 && local.x < x + l + 1) return p;
    x += l + 2;
  }
  return nullptr;
}

void TStatusLine::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      // Follow the mouse while the button is held; the key under it at the release
      // issues its command.
      TStatusItem* under = nullptr;
      do {
        TStatusItem* p = mouseInView(event.where) ? itemAt(event.where) : nullptr;
        if (p != under) {
          under = p;
          drawSelect(under);
        }
      } while (mouseEvent(event, evMouseMove));
      // The event that ended the loop was not examined inside it, so the release position is
      // looked up here.
      under = mouseInView(event.where) ? itemAt(event.where) : nullptr;
      drawSelect(nullptr);
      if (under && commandEnabled(under->command)) putCommand(under->command);
      clearEvent(event);
      break;
    }
    case evKeyDown:
      // The program shows each key here before routing it, so the command made in
      // place goes through the whole routing and the window in focus sees it first.
      for (TStatusItem* p = items; p; p = p->next) {
        // A disabled item is passed over, so a later item with the same key can still match.
        if (p->keyCode == event.keyCode && commandEnabled(p->command)) {
          event.what = evCommand;
          event.command = p->command;
          event.infoPtr = nullptr;
          return;
        }
      }
      break;
    case evBroadcast:
      if (event.command == cmCommandSetChanged) drawView();
      break;
    default: break;
  }
}
