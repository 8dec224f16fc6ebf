/*
 * Keeps subviews in one circular list and passes events, state changes, drawing and data records
 * on to them. The list hangs on last alone: last->next is the frontmost view, and last is null
 * when the group is empty. Input runs from execute through handleEvent to doHandleEvent, with
 * phase telling which pass is under way; a modal run ends once endState is not 0 and valid agrees.
 * Changes of bounds, activity or current view happen between lock and unlock, so that drawing
 * waits for the end.
 */
#include "framework/group.h"

#include <vector>

#include "framework/view.h"

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable;
  eventMask = 0xFFFF;
}

TGroup::~TGroup() { freeAll(); }

void TGroup::freeAll() {
  while (last) {
    TView* p = first();
    removeView(p);
    p->owner = nullptr;
    delete p;
  }
  current = nullptr;
}

// --- Membership ----------------------------------------------------------------------

void TGroup::insertView(TView* p, TView* target) {
  p->owner = this;
  // With a target, p goes between it and the view in front of it. last stays as it is even when
  // the target is the frontmost, since first() is read from last->next.
  if (target) {
    TView* before = target->prev();
    p->next = before->next;
    before->next = p;
  } else {
    if (!last) {
      p->next = p;
    } else {
      p->next = last->next;
      last->next = p;
    }
    last = p;
  }
}

// Walks from last to the predecessor of p; coming round to last again means p is not in the list.
// Only the links and last change: owner, current and state are left to the caller.
void TGroup::removeView(TView* p) {
  if (!last) return;
  TView* s = last;
  while (s->next != p) {
    s = s->next;
    if (s == last) return;
  }
  s->next = p->next;
  if (last == p) last = p->next == p ? nullptr : s;
  p->next = nullptr;
}

void TGroup::insert(TView* p) { insertBefore(p, first()); }

void TGroup::insertBefore(TView* p, TView* target) {
  if (!p || p->owner || (target && target->owner != this)) return;
  if (p->options & ofCenterX) p->origin.x = (size.x - p->size.x) / 2;
  if (p->options & ofCenterY) p->origin.y = (size.y - p->size.y) / 2;
  // The view is linked while marked hidden and then shown through setState, so that its appearance
  // runs the usual steps of a view becoming visible.
  uint16_t saveState = p->state;
  p->state &= static_cast<uint16_t>(~sfVisible);
  insertView(p, target);
  if (saveState & sfVisible) p->setState(sfVisible, true);
  if (saveState & sfActive) p->setState(sfActive, true);
}

void TGroup::remove(TView* p) {
  if (!p || p->owner != this) return;
  bool wasVisible = p->state & sfVisible;
  // p is hidden while it is still linked and owned, and unlinked only after it has stopped being
  // current. The visible bit is put back at the end, so that a later insert shows the view again.
  // p is not deleted here.
  p->hide();
  if (current == p) setCurrent(nullptr, normalSelect);
  removeView(p);
  p->owner = nullptr;
  p->state &= static_cast<uint16_t>(~sfExposed);
  if (wasVisible) p->state |= sfVisible;
}

TView* TGroup::firstMatch(uint16_t aState, uint16_t aOptions) {
  if (!last) return nullptr;
  for (TView* p = first();; p = p->next) {
    if ((p->state & aState) == aState && (p->options & aOptions) == aOptions) return p;
    if (p == last) return nullptr;
  }
}

// Counts from the front and turns the result round: of three views the frontmost has position 1
// and so index 3 - 1 + 1 = 3, the backmost index 1.
int TGroup::indexOf(const TView* p) const {
  if (!last || !p) return 0;
  int count = 0, position = 0;
  for (TView* q = first();; q = q->next) {
    ++count;
    if (q == p) position = count;
    if (q == last) break;
  }
  return position ? count - position + 1 : 0;
}

TView* TGroup::at(int index) const {
  if (!last || index < 1) return nullptr;
  int count = 0;
  for (TView* q = first();; q = q->next) {
    ++count;
    if (q == last) break;
  }
  if (index > count) return nullptr;
  TView* q = first();
  for (int i = count - index; i > 0; --i) q = q->next;
  return q;
}

// --- Selection -----------------------------------------------------------------------

void TGroup::focusView(TView* p, bool enable) {
  if ((state & sfFocused) && p) p->setState(sfFocused, enable);
}

void TGroup::selectView(TView* p, bool enable) {
  if (p) p->setState(sfSelected, enable);
}

// enterSelect leaves the old view selected, and leaveSelect does not select the new one again.
// execView uses the two as a pair around a modal run.
void TGroup::setCurrent(TView* p, selectMode mode) {
  if (current == p) return;
  lock();
  focusView(current, false);
  if (mode != enterSelect) selectView(current, false);
  if (mode != leaveSelect) selectView(p, true);
  focusView(p, true);
  current = p;
  unlock();
}

void TGroup::resetCurrent() { setCurrent(firstMatch(sfVisible, ofSelectable), normalSelect); }

TView* TGroup::findNext(bool forwards) const {
  if (!current) return nullptr;
  TView* p = current;
  do {
    p = forwards ? p->next : p->prev();
  } while (!((p->state & (sfVisible | sfDisabled)) == sfVisible && (p->options & ofSelectable)) &&
           p != current);
  return p != current ? p : nullptr;
}

void TGroup::selectNext(bool forwards) {
  if (TView* p = findNext(forwards)) p->select();
}

bool TGroup::focusNext(bool forwards) {
  TView* p = findNext(forwards);
  if (!p) return true;
  if (current && !current->valid(cmReleasedFocus)) return false;
  return p->focus();
}

// --- Events --------------------------------------------------------------------------

void TGroup::doHandleEvent(TView* p, TEvent& event) {
  if (!p || ((p->state & sfDisabled) && (event.what & (positionalEvents | focusedEvents)))) return;
  if (phase == phPreProcess && !(p->options & ofPreProcess)) return;
  if (phase == phPostProcess && !(p->options & ofPostProcess)) return;
  if (event.what & p->eventMask) p->handleEvent(event);
}

void TGroup::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  auto each = [this, &event] { forEach([this, &event](TView* p) { doHandleEvent(p, event); }); };
  // doHandleEvent reads event.what anew for each subview, so once a handler has cleared the event,
  // the later subviews and passes no longer match it.
  if (event.what & focusedEvents) {
    phase = phPreProcess;
    each();
    phase = phFocused;
    doHandleEvent(current, event);
    phase = phPostProcess;
    each();
    phase = phFocused;
  } else {
    phase = phFocused;
    if (event.what & positionalEvents)
      doHandleEvent(firstThat([&event](TView* p) { return p->containsMouse(event); }), event);
    else
      each();
  }
}

// The inner loop runs until endModal sets endState to something other than 0. If valid then
// refuses the command, endState is reset and the run goes on.
uint16_t TGroup::execute() {
  do {
    endState = 0;
    do {
      TEvent event;
      getEvent(event);
      handleEvent(event);
      if (event.what != evNothing) eventError(event);
    } while (endState == 0);
  } while (!valid(endState));
  return endState;
}

uint16_t TGroup::execView(TView* p) {
  if (!p) return cmCancel;
  // What the run changes, put back however it ends: with the command that ended it, or
  // with an exception (a test script that ran out).
  struct Restore {
    TGroup& group;
    TView& view;
    const uint16_t options;
    const bool inserted;
    TView* const previous;  // the group's current view before the run
    TCommandSet commands;
    ~Restore() {
      // Removal comes first: it leaves the group without a current view if that was p, and
      // setCurrent then brings the earlier one back.
      if (inserted) group.remove(&view);
      group.setCurrent(previous, leaveSelect);
      view.setState(sfModal, false);
      view.options = options;
      TView::setCommands(commands);
    }
  } restore{*this, *p, p->options, p->owner == nullptr, current, {}};
  getCommands(restore.commands);
  // Without ofSelectable, firstMatch and findNext pass over p during the run; restore already
  // holds the old options.
  p->options &= static_cast<uint16_t>(~ofSelectable);
  p->setState(sfModal, true);
  setCurrent(p, enterSelect);
  if (restore.inserted) insert(p);
  return p->execute();
}

void TGroup::endModal(uint16_t command) {
  if (state & sfModal)
    endState = command;
  else
    TView::endModal(command);
}

void TGroup::eventError(TEvent& event) {
  if (owner) owner->eventError(event);
}

bool TGroup::valid(uint16_t command) {
  if (command == cmReleasedFocus)
    return !current || !(current->options & ofValidate) || current->valid(command);
  // A view asked may rearrange the group (a window comes to the front to show what it
  // asks about), so each is asked once, in the order they had, until one refuses.
  std::vector<TView*> views;
  forEach([&views](TView* p) { views.push_back(p); });
  for (TView* p : views)
    if (!p->valid(command)) return false;
  return true;
}

uint16_t TGroup::getHelpCtx() {
  uint16_t h = current ? current->getHelpCtx() : hcNoContext;
  return h == hcNoContext ? TView::getHelpCtx() : h;
}

// --- Geometry and state --------------------------------------------------------------

void TGroup::changeBounds(const TRect& bounds) {
  // d is the growth: from 80 by 25 to 100 by 30 it is (20, 5). When it is zero, the subviews keep
  // their bounds and only a redraw is needed.
  TPoint d{bounds.b.x - bounds.a.x - size.x, bounds.b.y - bounds.a.y - size.y};
  if (d.x == 0 && d.y == 0) {
    setBounds(bounds);
    drawView();
    return;
  }
  setBounds(bounds);
  lock();
  forEach([d](TView* p) {
    TRect r;
    p->calcBounds(r, d);
    p->changeBounds(r);
  });
  lockDirty = true;
  unlock();
}

void TGroup::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState & (sfActive | sfDragging)) {
    lock();
    forEach([aState, enable](TView* p) { p->setState(aState, enable); });
    unlock();
  }
  if ((aState & sfFocused) && current) current->setState(sfFocused, enable);
  if (aState & sfExposed) {
    forEach([enable](TView* p) {
      if (p->state & sfVisible) p->setState(sfExposed, enable);
    });
  }
}

// --- Data ----------------------------------------------------------------------------

size_t TGroup::dataSize() {
  size_t n = 0;
  forEach([&n](TView* p) { n += p->dataSize(); });
  return n;
}

namespace {

// Calls action with each subview of g in insertion order (the backmost first) and the
// offset of its part of the group's data record.
template <class Action>
void eachRecordPart(TGroup* g, Action action) {
  if (!g->last) return;
  size_t offset = 0;
  TView* p = g->last;
  do {
    // With records of 2, 5 and 1 bytes from back to front, the offsets are 0, 2 and 7. getData and
    // setData share this walk, so their layouts agree.
    action(p, offset);
    offset += p->dataSize();
    p = p->prev();
  } while (p != g->last);
}

}  // namespace

void TGroup::getData(void* rec) {
  auto* bytes = static_cast<char*>(rec);
  eachRecordPart(this, [bytes](TView* p, size_t offset) { p->getData(bytes + offset); });
}

void TGroup::setData(const void* rec) {
  const auto* bytes = static_cast<const char*>(rec);
  eachRecordPart(this, [bytes](TView* p, size_t offset) { p->setData(bytes + offset); });
}

// --- Drawing -------------------------------------------------------------------------

void TGroup::draw() {
  if (!last) return;
  TPoint g = makeGlobal({0, 0});
  for (TView* p = first();; p = p->next) {
    if (p->state & sfVisible) {
      // The shadow counts too: a view must be drawn even when only its shadow reaches into the
      // clip area.
      TRect r = p->shadowedBounds();
      r.move(g.x, g.y);
      if (drawClipMeets(r)) p->drawView();
    }
    if (p == last) break;
  }
}

void TGroup::redraw() { drawView(); }

void TGroup::unlock() {
  // Locks nest, and only the outermost unlock draws; an unlock without a lock is ignored.
  if (lockFlag == 0 || --lockFlag != 0) return;
  if (lockDirty) {
    lockDirty = false;
    drawView();
  }
}
