// Stream forms of the menu bar and the status line.
//
//   TMenuBar     the TView form; its menu: each item as the byte 1 followed by the
//                item, then the byte 0; then the default item's place in the menu
//                (word, 1-based, 0 for none). An item is its name (string), its
//                helpCtx (word) and a byte telling what follows: 0 a command item with
//                its param (string), keyCode and command (words); 1 a submenu, as a
//                menu. A separator is an item with an empty name and no key.
//   TStatusLine  the TView form; each definition as the byte 1 followed by min and
//                max (words) and its keys (each the byte 1, then text (string),
//                keyCode and command (words); then the byte 0); then the byte 0.
//
// A menu box is made from its menu bar's tree when it opens, so it has no stream form.
#include "framework/menus.h"
#include "framework/statusline.h"
#include "framework/streams.h"

namespace {

// Deeper submenus, or more status definitions, are refused as bad data: the menu
// views walk submenus by recursion, and the definitions are freed by it.
constexpr int maxMenuDepth = 16;
constexpr int maxStatusDefs = 256;

void storeMenu(TStream& s, const TMenu* menu) {
  int deflt = 0, index = 0;
  for (TMenuItem* p = menu ? menu->items : nullptr; p; p = p->next) {
    ++index;
    if (p == menu->deflt) deflt = index;
    s.writeByte(1);
    s.writeString(p->name);
    s.writeWord(p->helpCtx);
    if (p->subMenu) {
      s.writeByte(1);
      storeMenu(s, p->subMenu);
    } else {
      s.writeByte(0);
      s.writeString(p->param);
      s.writeWord(p->keyCode);
      s.writeWord(p->command);
    }
  }
  s.writeByte(0);
  s.writeWord(static_cast<uint16_t>(deflt));
}

// Whatever is read up to an error is still a whole tree, which its owner frees.
TMenu* loadMenu(TStream& s, int depth) {
  auto* menu = new TMenu();
  TMenuItem** tail = &menu->items;
  while (s.ok()) {
    uint8_t more = s.readByte();
    if (more == 0) break;
    if (more != 1) {
      s.error(stBadData, more);
      break;
    }
    std::string name = s.readString();
    uint16_t helpCtx = s.readWord();
    uint8_t kind = s.readByte();
    TMenuItem* item;
    if (kind == 1) {
      if (depth >= maxMenuDepth) {
        s.error(stBadData, depth);
        break;
      }
      item = new TMenuItem(name, helpCtx, loadMenu(s, depth + 1));
    } else if (kind == 0) {
      std::string param = s.readString();
      uint16_t keyCode = s.readWord();
      uint16_t command = s.readWord();
      item = new TMenuItem(name, param, keyCode, command, helpCtx);
    } else {
      s.error(stBadData, kind);
      break;
    }
    *tail = item;
    tail = &item->next;
  }
  uint16_t deflt = s.readWord();
  menu->deflt = deflt == 0 ? nullptr : menu->items;
  for (uint16_t i = 1; i < deflt && menu->deflt; ++i) menu->deflt = menu->deflt->next;
  if (deflt != 0 && !menu->deflt) s.error(stBadData, deflt);
  return menu;
}

}  // namespace

constinit TStreamRec rMenuBar = streamRec<TMenuBar, TMenuView>(40);
constinit TStreamRec rStatusLine = streamRec<TStatusLine>(41);

void registerMenus() {
  registerObjects();
  registerType(rMenuBar);
  registerType(rStatusLine);
}

// --- Menus ---------------------------------------------------------------------------

TMenuView::TMenuView(TStream& s) : TView(s), menu(loadMenu(s, 0)), parentMenu(nullptr) {}

void TMenuView::store(TStream& s) const {
  TView::store(s);
  storeMenu(s, menu);
}

TMenuBar::TMenuBar(TStream& s) : TMenuView(s) { horizontal_ = true; }

// --- Status line ---------------------------------------------------------------------

TStatusLine::TStatusLine(TStream& s) : TView(s), defs(nullptr) {
  TStatusDef** defTail = &defs;
  for (int count = 0; s.ok(); ++count) {
    uint8_t more = s.readByte();
    if (more == 0) break;
    if (more != 1 || count >= maxStatusDefs) {
      s.error(stBadData, more);
      break;
    }
    uint16_t min = s.readWord();
    uint16_t max = s.readWord();
    auto* def = new TStatusDef(min, max);
    *defTail = def;
    defTail = &def->next;
    TStatusItem** tail = &def->items;
    while (s.ok()) {
      uint8_t key = s.readByte();
      if (key == 0) break;
      if (key != 1) {
        s.error(stBadData, key);
        break;
      }
      std::string text = s.readString();
      uint16_t keyCode = s.readWord();
      uint16_t command = s.readWord();
      *tail = new TStatusItem(text, keyCode, command);
      tail = &(*tail)->next;
    }
  }
  findItems();
}

void TStatusLine::store(TStream& s) const {
  TView::store(s);
  for (const TStatusDef* d = defs; d; d = d->next) {
    s.writeByte(1);
    s.writeWord(d->min);
    s.writeWord(d->max);
    for (const TStatusItem* p = d->items; p; p = p->next) {
      s.writeByte(1);
      s.writeString(p->text);
      s.writeWord(p->keyCode);
      s.writeWord(p->command);
    }
    s.writeByte(0);
  }
  s.writeByte(0);
}
