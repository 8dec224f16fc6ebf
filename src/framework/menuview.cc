#include <cctype>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "framework/group.h"
#include "framework/menus.h"
#include "platform/keycodes.h"

// --- The menu tree -------------------------------------------------------------------

TMenuItem::TMenuItem(std::string_view aName, std::string_view aParam, uint16_t aKeyCode, uint16_t aCommand,
                     uint16_t aHelpCtx, TMenuItem* aNext)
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
        const TEvent click = event;
        clearEvent(event);
        open(nullptr, false, click);
      }
      break;
    case evKeyDown: {
      if (TMenuItem* p = altItem(event.keyCode)) {
        clearEvent(event);
        open(p, true, std::nullopt);
      } else if (event.keyCode == kbF10 && horizontal_) {
        clearEvent(event);
        open(menu->deflt, false, std::nullopt);
      } else if (TMenuItem* q = hotKey(event.keyCode); q && commandEnabled(q->command)) {
        putCommand(q->command);
        clearEvent(event);
      }
      break;
    }
    case evCommand:
      if (event.command == cmMenu) {
        clearEvent(event);
        open(menu->deflt, false, std::nullopt);
      }
      break;
    case evBroadcast:
      if (event.command == cmCommandSetChanged) drawView();
      break;
    default: break;
  }
}

void TMenuView::open(TMenuItem* item, bool openBox, std::optional<TEvent> startEvent) {
  current = item;
  startOpen_ = openBox;
  startEvent_ = startEvent;
  drawView();
  uint16_t command = owner ? owner->execView(this) : execute();
  if (command && commandEnabled(command)) putCommand(command);
}

// --- One run of a menu ---------------------------------------------------------------

// A run of a menu view from its opening to its closing. The open menus are its levels:
// level 0 is the view run (the bar, or a box on its own), and each further level is a
// box, the session's own, open for the current item of the level before it, in the
// view's owner. The keys act on the last level, the mouse on the frontmost level under
// it. Each event is one step, which answers whether the menu stays open or closes, and
// with which command. When the session ends, however it ends, its boxes close and the
// view shows no item selected.
class TMenuView::Session {
 public:
  explicit Session(TMenuView& root) : root_(root) {}
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs to the closing, first opening the current item's box (openFirst) and
  // replaying the event that opened the menu; answers the chosen command, or 0.
  uint16_t run(bool openFirst, std::optional<TEvent> replay);

 private:
  // A step's answer: the menu stays open, or it closes with a command (0: none).
  using Outcome = std::optional<uint16_t>;
  static constexpr Outcome stayOpen = std::nullopt;
  static Outcome closed(uint16_t command = 0) { return command; }

  Outcome step(const TEvent& e);
  Outcome keyStep(const TEvent& e);
  Outcome mouseStep(const TEvent& e);

  // Opens the box of the level's current item, when it has a submenu, as the last level.
  void openLevel(TMenuView& from);
  // Closes the levels from n on, the last first.
  void closeTo(size_t n);
  // Chooses the level's current item: a submenu opens (from the last level), an
  // enabled command closes the menu with it.
  Outcome choose(TMenuView& in);
  static void select(TMenuView& in, TMenuItem* item);
  // The bar's next or previous title, with its box open when one was.
  void moveBar(bool forwards);
  // Right opens the current item's submenu, Left closes a submenu's box; otherwise
  // both move along the bar.
  void sideways(bool forwards);

  size_t depth() const { return boxes_.size() + 1; }
  TMenuView& level(size_t i) const { return i == 0 ? root_ : *boxes_[i - 1]; }
  TMenuView& last() const { return level(depth() - 1); }
  // The frontmost level under the mouse.
  std::optional<size_t> levelAt(TPoint where) const;

  TMenuView& root_;
  std::vector<std::unique_ptr<TMenuBox>> boxes_;  // levels 1 on
  bool mouseMoved_ = false;                       // since the last press
};

TMenuView::Session::~Session() {
  closeTo(1);
  root_.current = nullptr;
  root_.drawView();
}

uint16_t TMenuView::Session::run(bool openFirst, std::optional<TEvent> replay) {
  if (openFirst) openLevel(root_);
  for (;;) {
    TEvent e;
    if (replay) {
      e = *replay;
      replay.reset();
    } else {
      root_.getEvent(e);
    }
    if (Outcome outcome = step(e)) return *outcome;
  }
}

TMenuView::Session::Outcome TMenuView::Session::step(const TEvent& e) {
  if (e.what & (evMouseDown | evMouseMove | evMouseAuto | evMouseUp)) return mouseStep(e);
  if (e.what == evKeyDown) return keyStep(e);
  // A key of the status line, typed while the menu is open: the menu closes and the
  // command goes on. F10, the key that opens the menu, leaves it as it is.
  if (e.what == evCommand && e.command != cmMenu) return closed(e.command);
  return stayOpen;
}

// Up and Down move in a box (Down on the bar opens the current title), Home and End go
// to its first and last item, Enter chooses, Esc closes the last level; a hot letter
// chooses in the last level, Alt+a title's hot letter opens that title, and an item's
// key (F3...) chooses it wherever it is.
TMenuView::Session::Outcome TMenuView::Session::keyStep(const TEvent& e) {
  TMenuView& in = last();
  switch (e.keyCode) {
    case kbEsc:
      if (depth() == 1) return closed();
      closeTo(depth() - 1);
      return stayOpen;
    case kbLeft:
    case kbRight: sideways(e.keyCode == kbRight); return stayOpen;
    case kbUp:
    case kbDown:
      if (in.horizontal()) return e.keyCode == kbDown ? choose(in) : stayOpen;
      select(in, in.step(in.current, e.keyCode == kbDown));
      return stayOpen;
    case kbHome:
    case kbEnd:
      if (!in.horizontal()) {
        TMenuItem* first = in.step(nullptr, true);
        select(in, e.keyCode == kbHome ? first : in.step(first, false));
      }
      return stayOpen;
    case kbEnter: return choose(in);
    default: break;
  }
  if (TMenuItem* title = root_.horizontal() ? root_.altItem(e.keyCode) : nullptr) {
    closeTo(1);
    select(root_, title);
    return choose(root_);
  }
  if (TMenuItem* item = e.charCode() ? in.findItem(static_cast<char>(e.charCode())) : nullptr) {
    select(in, item);
    return choose(in);
  }
  if (TMenuItem* item = root_.hotKey(e.keyCode); item && !item->disabled()) return closed(item->command);
  return stayOpen;
}

// The mouse points at an item of the frontmost level under it (pressed or dragged
// over): the item becomes current, the deeper levels close and its box opens; a
// release on an enabled command chooses it. A press outside every menu closes them,
// and so do a release outside after a drag, a press on the bar's open title and a
// release on the bar beside every title.
TMenuView::Session::Outcome TMenuView::Session::mouseStep(const TEvent& e) {
  if (e.what == evMouseDown) mouseMoved_ = false;
  if (e.what == evMouseMove) mouseMoved_ = true;
  const std::optional<size_t> hit = levelAt(e.where);
  if (!hit) return e.what == evMouseDown || (e.what == evMouseUp && mouseMoved_) ? closed() : stayOpen;
  TMenuView& in = level(*hit);
  TMenuItem* item = in.itemAt(e.where);
  if (e.what == evMouseUp) {
    if (item && !item->subMenu && !item->disabled()) return closed(item->command);
    return depth() == 1 && !root_.current ? closed() : stayOpen;
  }
  if (!item) return stayOpen;
  const bool boxBeyond = depth() > *hit + 1;
  if (item != in.current) {
    closeTo(*hit + 1);
    select(in, item);
    openLevel(in);
  } else if (!boxBeyond) {
    openLevel(in);
  } else if (e.what == evMouseDown && in.horizontal()) {
    return closed();
  }
  return stayOpen;
}

void TMenuView::Session::openLevel(TMenuView& from) {
  TMenuItem* item = from.current;
  TGroup* owner = root_.owner;
  if (!item || !item->subMenu || !owner) return;
  // Below a title of the bar, right of an item of a box.
  const TRect r = from.getItemRect(item);
  const TPoint at = from.horizontal() ? TPoint{from.origin.x + r.a.x, from.origin.y + r.b.y}
                                      : TPoint{from.origin.x + r.b.x, from.origin.y + r.a.y};
  boxes_.emplace_back(from.newSubView(TRect(at, owner->size), item->subMenu, &from));
  owner->insert(boxes_.back().get());
}

void TMenuView::Session::closeTo(size_t n) {
  while (depth() > n) boxes_.pop_back();  // a box leaves its owner as it goes
}

TMenuView::Session::Outcome TMenuView::Session::choose(TMenuView& in) {
  TMenuItem* item = in.current;
  if (!item) return stayOpen;
  if (item->subMenu) {
    if (&in == &last()) openLevel(in);
    return stayOpen;
  }
  return item->disabled() ? stayOpen : closed(item->command);
}

void TMenuView::Session::select(TMenuView& in, TMenuItem* item) {
  if (in.current == item) return;
  in.current = item;
  in.drawView();
}

void TMenuView::Session::moveBar(bool forwards) {
  const bool wasOpen = depth() > 1;
  closeTo(1);
  select(root_, root_.step(root_.current, forwards));
  if (wasOpen) openLevel(root_);
}

void TMenuView::Session::sideways(bool forwards) {
  TMenuView& in = last();
  if (in.horizontal())
    moveBar(forwards);  // NOLINT(bugprone-branch-clone): here, and last of all from a box
  else if (forwards && in.current && in.current->subMenu)
    openLevel(in);
  else if (!forwards && depth() > 2)
    closeTo(depth() - 1);
  else if (root_.horizontal())
    moveBar(forwards);
}

std::optional<size_t> TMenuView::Session::levelAt(TPoint where) const {
  for (size_t i = depth(); i-- > 0;)
    if (level(i).mouseInView(where)) return i;
  return std::nullopt;
}

uint16_t TMenuView::execute() {
  return Session(*this).run(std::exchange(startOpen_, false), std::exchange(startEvent_, std::nullopt));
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
