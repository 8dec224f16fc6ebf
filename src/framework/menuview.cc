#include <cctype>
#include <vector>

#include "framework/group.h"
#include "framework/menus.h"
#include "platform/keycodes.h"

// --- The menu tree -------------------------------------------------------------------

TMenuItem::TMenuItem(std::string_view aName, std::string_view aParam, uint16_t aKeyCode,
                     uint16_t aCommand, uint16_t aHelpCtx, TMenuItem* aNext)
    : next(aNext), name(aName), param(aParam), keyCode(aKeyCode), command(aCommand), helpCtx(aHelpCtx) {}

TMenuItem::TMenuItem(std::string_view aName, uint16_t aHelpCtx, TMenu* aSubMenu, TMenuItem* aNext)
    : next(aNext), name(aName), helpCtx(aHelpCtx), subMenu(aSubMenu) {}

TMenuItem::~TMenuItem() { delete subMenu; }

bool TMenuItem::disabled() const { return !subMenu && !isSeparator() && !TView::commandEnabled(command); }

TMenu::~TMenu() {
  while (items) {
    TMenuItem* p = items;
    items = p->next;
    delete p;
  }
}

TMenuItem* newItem(std::string_view name, std::string_view param, uint16_t keyCode, uint16_t command,
                   uint16_t helpCtx, TMenuItem* next) {
  return new TMenuItem(name, param, keyCode, command, helpCtx, next);
}

TMenuItem* newLine(TMenuItem* next) { return new TMenuItem("", "", 0, 0, hcNoContext, next); }

TMenuItem* newSubMenu(std::string_view name, uint16_t helpCtx, TMenu* subMenu, TMenuItem* next) {
  return new TMenuItem(name, helpCtx, subMenu, next);
}

TMenu* newMenu(TMenuItem* items) { return new TMenu(items); }

// --- TMenuView -----------------------------------------------------------------------

namespace {

char hotChar(const std::string& name) {
  size_t i = name.find('~');
  if (i == std::string::npos || i + 1 >= name.size()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(name[i + 1])));
}

}  // namespace

TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent)
    : TView(bounds), menu(aMenu), parentMenu(aParent) {
  eventMask |= evBroadcast;
}

TPalette& TMenuView::getPalette() const {
  static TPalette palette("\x02\x03\x04\x05\x06\x07");
  return palette;
}

uint16_t TMenuView::getHelpCtx() { return current ? current->helpCtx : helpCtx; }

uint16_t TMenuView::itemColor(const TMenuItem* item) {
  bool disabled = item->disabled();
  if (item == current) return getColor(disabled ? 0x0505 : 0x0604);
  return getColor(disabled ? 0x0202 : 0x0301);
}

TMenuItem* TMenuView::findItem(char ch) {
  if (!menu || ch == 0) return nullptr;
  ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (TMenuItem* p = menu->items; p; p = p->next)
    if (!p->isSeparator() && hotChar(p->name) == ch) return p;
  return nullptr;
}

namespace {

TMenuItem* findHotKey(TMenu* menu, uint16_t keyCode) {
  if (!menu || keyCode == 0) return nullptr;
  for (TMenuItem* p = menu->items; p; p = p->next) {
    if (p->subMenu) {
      if (TMenuItem* q = findHotKey(p->subMenu, keyCode)) return q;
    } else if (!p->isSeparator() && p->keyCode == keyCode) {
      return p;
    }
  }
  return nullptr;
}

}  // namespace

TMenuItem* TMenuView::hotKey(uint16_t keyCode) { return findHotKey(menu, keyCode); }

TMenuItem* TMenuView::altItem(uint16_t keyCode) {
  if (keyCode == kbAltSpace && horizontal_) return step(nullptr, true);
  return findItem(static_cast<char>(platform::altKeyChar(keyCode)));
}

TRect TMenuView::getItemRect(TMenuItem*) { return TRect(0, 0, 0, 0); }

TMenuBox* TMenuView::newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent) {
  return new TMenuBox(bounds, aMenu, aParent);
}

TMenuItem* TMenuView::itemAt(TPoint where) {
  if (!menu) return nullptr;
  TPoint local = makeLocal(where);
  for (TMenuItem* p = menu->items; p; p = p->next)
    if (getItemRect(p).contains(local)) return p->isSeparator() ? nullptr : p;
  return nullptr;
}

TMenuItem* TMenuView::step(TMenuItem* from, bool forwards) {
  std::vector<TMenuItem*> items;
  for (TMenuItem* p = menu ? menu->items : nullptr; p; p = p->next)
    if (!p->isSeparator()) items.push_back(p);
  if (items.empty()) return nullptr;
  size_t n = items.size(), i = 0;
  while (i < n && items[i] != from) ++i;
  if (i == n) return items[forwards ? 0 : n - 1];
  return items[forwards ? (i + 1) % n : (i + n - 1) % n];
}

void TMenuView::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (!menu) return;
  switch (event.what) {
    case evMouseDown:
      if (mouseInView(event.where)) {
        TEvent start = event;
        clearEvent(event);
        open(nullptr, false, &start);
      }
      break;
    case evKeyDown: {
      if (TMenuItem* p = altItem(event.keyCode)) {
        clearEvent(event);
        open(p, true, nullptr);
      } else if (event.keyCode == kbF10 && horizontal_) {
        clearEvent(event);
        open(menu->deflt, false, nullptr);
      } else if (TMenuItem* q = hotKey(event.keyCode); q && commandEnabled(q->command)) {
        putCommand(q->command);
        clearEvent(event);
      }
      break;
    }
    case evCommand:
      if (event.command == cmMenu) {
        clearEvent(event);
        open(menu->deflt, false, nullptr);
      }
      break;
    case evBroadcast:
      if (event.command == cmCommandSetChanged) drawView();
      break;
    default:
      break;
  }
}

void TMenuView::open(TMenuItem* item, bool openBox, const TEvent* startEvent) {
  current = item;
  startOpen_ = openBox;
  haveStart_ = startEvent != nullptr;
  if (startEvent) start_ = *startEvent;
  drawView();
  uint16_t command = owner ? owner->execView(this) : execute();
  if (command && commandEnabled(command)) putCommand(command);
}

uint16_t TMenuView::execute() {
  // levels[0] is this view; each deeper level is an open box, all in this view's owner.
  std::vector<TMenuView*> levels{this};
  auto closeTo = [&levels](size_t n) {
    while (levels.size() > n) {
      TMenuView* box = levels.back();
      levels.pop_back();
      delete box;
    }
  };
  auto openBox = [this, &levels](TMenuView* level) {
    TMenuItem* item = level->current;
    if (!item || !item->subMenu || !owner) return;
    TRect r = level->getItemRect(item);
    TPoint at = level->horizontal() ? TPoint{level->origin.x + r.a.x, level->origin.y + r.b.y}
                                    : TPoint{level->origin.x + r.b.x, level->origin.y + r.a.y};
    TMenuBox* box = level->newSubView(TRect(at, owner->size), item->subMenu, level);
    owner->insert(box);
    levels.push_back(box);
  };
  auto setCurrent = [](TMenuView* level, TMenuItem* item) {
    if (level->current == item) return;
    level->current = item;
    level->drawView();
  };
  // Moves the bar to its next or previous title, carrying an open box along.
  auto moveBar = [&](bool forwards) {
    bool wasOpen = levels.size() > 1;
    closeTo(1);
    setCurrent(this, step(current, forwards));
    if (wasOpen) openBox(this);
  };

  if (startOpen_) openBox(this);
  bool mouseMoved = false;
  uint16_t result = 0;
  for (bool done = false; !done;) {
    TEvent e;
    if (haveStart_) {
      e = start_;
      haveStart_ = false;
    } else {
      getEvent(e);
    }
    TMenuView* top = levels.back();
    if (e.what & (evMouseDown | evMouseMove | evMouseAuto | evMouseUp)) {
      int hit = -1;
      for (int i = static_cast<int>(levels.size()) - 1; i >= 0 && hit < 0; --i)
        if (levels[i]->mouseInView(e.where)) hit = i;
      if (e.what == evMouseDown) {
        mouseMoved = false;
        if (hit < 0) break;  // a click outside the menus closes them
      }
      if (e.what == evMouseMove) mouseMoved = true;
      if (hit < 0) {
        if (e.what == evMouseUp && mouseMoved) break;  // dragged away and let go
        continue;
      }
      TMenuView* level = levels[hit];
      TMenuItem* item = level->itemAt(e.where);
      if (e.what == evMouseUp) {
        if (item && !item->subMenu && !item->disabled()) {
          result = item->command;
          done = true;
        } else if (levels.size() == 1 && !current) {
          done = true;  // a click on the bar beside every title
        }
        continue;
      }
      if (!item) continue;
      if (item != level->current) {
        closeTo(hit + 1);
        setCurrent(level, item);
        openBox(level);
      } else if (e.what == evMouseDown && levels.size() > static_cast<size_t>(hit + 1) && level->horizontal()) {
        break;  // a click on the open title closes the menu
      } else if (levels.size() == static_cast<size_t>(hit + 1)) {
        openBox(level);
      }
      continue;
    }
    // A key of the status line, typed while the menu is open: the menu closes and the
    // command goes on. F10, the key that opens the menu, leaves it as it is.
    if (e.what == evCommand) {
      if (e.command != cmMenu) {
        result = e.command;
        done = true;
      }
      continue;
    }
    if (e.what != evKeyDown) continue;

    auto choose = [&](TMenuView* level) {
      TMenuItem* item = level->current;
      if (!item) return;
      if (item->subMenu) {
        if (levels.back() == level) openBox(level);
      } else if (!item->disabled()) {
        result = item->command;
        done = true;
      }
    };
    bool barRoot = horizontal_;
    switch (e.keyCode) {
      case kbEsc:
        if (levels.size() > 1)
          closeTo(levels.size() - 1);
        else
          done = true;
        break;
      case kbLeft:
      case kbRight: {
        bool forwards = e.keyCode == kbRight;
        if (top->horizontal()) {
          moveBar(forwards);
        } else if (forwards && top->current && top->current->subMenu) {
          openBox(top);
        } else if (!forwards && levels.size() > 2) {
          closeTo(levels.size() - 1);
        } else if (barRoot) {
          moveBar(forwards);
        }
        break;
      }
      case kbUp:
      case kbDown:
        if (top->horizontal()) {
          if (e.keyCode == kbDown) choose(top);
        } else {
          setCurrent(top, top->step(top->current, e.keyCode == kbDown));
        }
        break;
      case kbHome:
      case kbEnd:
        if (!top->horizontal()) {
          TMenuItem* first = top->step(nullptr, true);
          setCurrent(top, e.keyCode == kbHome ? first : top->step(first, false));
        }
        break;
      case kbEnter:
        choose(top);
        break;
      default: {
        if (TMenuItem* p = barRoot ? altItem(e.keyCode) : nullptr) {
          closeTo(1);
          setCurrent(this, p);
          choose(this);
        } else if (TMenuItem* q = e.charCode() ? top->findItem(static_cast<char>(e.charCode())) : nullptr) {
          setCurrent(top, q);
          choose(top);
        } else if (TMenuItem* r = hotKey(e.keyCode); r && !r->disabled()) {
          result = r->command;
          done = true;
        }
        break;
      }
    }
  }
  closeTo(1);
  current = nullptr;
  drawView();
  return result;
}

// --- TMenuBar ------------------------------------------------------------------------

TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuView(bounds, aMenu) {
  growMode = gfGrowHiX;
  options |= ofPreProcess;
  horizontal_ = true;
}

TMenuBar::~TMenuBar() { delete menu; }

TRect TMenuBar::getItemRect(TMenuItem* item) {
  int x = 1;
  for (TMenuItem* p = menu ? menu->items : nullptr; p; p = p->next) {
    int w = cstrLen(p->name) + 2;
    if (p == item) return TRect(x, 0, x + w, 1);
    x += w;
  }
  return TRect(0, 0, 0, 0);
}

void TMenuBar::draw() {
  TDrawBuffer b;
  b.moveChar(0, ' ', static_cast<uint8_t>(getColor(1)), size.x);
  for (TMenuItem* p = menu ? menu->items : nullptr; p; p = p->next) {
    TRect r = getItemRect(p);
    if (r.b.x > size.x) break;
    uint16_t color = itemColor(p);
    b.moveChar(r.a.x, ' ', static_cast<uint8_t>(color), r.b.x - r.a.x);
    b.moveCStr(r.a.x + 1, p->name, color);
  }
  writeLine(0, 0, size.x, 1, b);
}

// --- TMenuBox ------------------------------------------------------------------------

namespace {

TRect boxRect(const TRect& bounds, TMenu* menu) {
  int w = 10, h = 2;
  for (TMenuItem* p = menu ? menu->items : nullptr; p; p = p->next) {
    ++h;
    if (p->isSeparator()) continue;
    int l = cstrLen(p->name) + 4;
    if (!p->param.empty()) l += static_cast<int>(p->param.size()) + 2;
    if (p->subMenu) l += 2;
    w = std::max(w, l);
  }
  TPoint at = bounds.a;
  if (at.x + w > bounds.b.x) at.x = std::max(bounds.b.x - w, 0);
  if (at.y + h > bounds.b.y) at.y = std::max(bounds.b.y - h, 0);
  return TRect(at.x, at.y, at.x + w, at.y + h);
}

constexpr char kFrame[] = "\xDA\xC4\xBF\xB3\xC0\xD9\xC3\xB4";  // ┌ ─ ┐ │ └ ┘ ├ ┤

}  // namespace

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParent)
    : TMenuView(boxRect(bounds, aMenu), aMenu, aParent), home_(bounds.a) {
  state |= sfShadow;
  TMenuItem* first = menu ? menu->deflt : nullptr;
  if (!first || first->isSeparator()) first = step(nullptr, true);
  current = first;
}

void TMenuBox::calcBounds(TRect& bounds, TPoint delta) {
  TMenuView::calcBounds(bounds, delta);
  if (!owner) return;
  TPoint p = keepWithinLimits(home_, size, owner->getExtent(), dmLimitAll);
  bounds = TRect(p, p + size);
}

TRect TMenuBox::getItemRect(TMenuItem* item) {
  int y = 1;
  for (TMenuItem* p = menu ? menu->items : nullptr; p; p = p->next, ++y)
    if (p == item) return TRect(1, y, size.x - 1, y + 1);
  return TRect(0, 0, 0, 0);
}

void TMenuBox::draw() {
  TDrawBuffer b;
  auto frame = static_cast<uint8_t>(getColor(1));
  int w = size.x;
  auto line = [&](int y, char left, char right) {
    b.moveChar(0, kFrame[1], frame, w);
    b.putChar(0, left);
    b.putChar(w - 1, right);
    writeBuf(0, y, w, 1, b);
  };
  line(0, kFrame[0], kFrame[2]);
  int y = 1;
  for (TMenuItem* p = menu ? menu->items : nullptr; p; p = p->next, ++y) {
    if (p->isSeparator()) {
      line(y, kFrame[6], kFrame[7]);
      continue;
    }
    uint16_t color = itemColor(p);
    auto normal = static_cast<uint8_t>(color);
    b.moveChar(0, ' ', normal, w);
    b.moveChar(0, kFrame[3], frame, 1);
    b.moveChar(w - 1, kFrame[3], frame, 1);
    b.moveCStr(2, p->name, color);
    if (!p->param.empty()) b.moveStr(w - 2 - static_cast<int>(p->param.size()), p->param, normal);
    if (p->subMenu) b.moveChar(w - 3, '\x10', normal, 1);
    writeBuf(0, y, w, 1, b);
  }
  line(y, kFrame[4], kFrame[5]);
}
