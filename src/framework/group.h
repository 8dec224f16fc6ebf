#pragma once
// TGroup: a view made of subviews, which it owns.
//
// Subviews form a circular list in Z order: first() is the frontmost, last the
// backmost, and each view's next is the one behind it. insert puts a view in front of
// all others. One subview may be current (the selected one, through which focused
// events go). A view that is inserted or shown becomes current when the group has
// none, or when it has ofTopSelect, where the group keeps its frontmost visible
// selectable view current (windows on the desktop); a dialog's controls keep the
// focus where it is until the user moves it.
//
// Routing in handleEvent: positional events go to the frontmost visible subview under
// the mouse; focused events to the ofPreProcess subviews, the current one, then the
// ofPostProcess subviews; broadcasts to every subview. A disabled subview receives no
// positional or focused event, and a subview only gets the classes of its eventMask.
//
// The group's data record is its subviews' records one after another, in the order
// they were inserted (backmost first).

#include "framework/view.h"

enum selectMode { normalSelect, enterSelect, leaveSelect };
enum phaseType { phFocused, phPreProcess, phPostProcess };

class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  ~TGroup() override;
  explicit TGroup(TStream& s);
  void store(TStream& s) const override;
  // A reference to one of the group's subviews, read after they are loaded.
  template <class T>
  void getSubViewPtr(TStream& s, T*& p) const;
  void putSubViewPtr(TStream& s, const TView* p) const;

  TView* first() const { return last ? last->next : nullptr; }
  void insert(TView* p);
  // Inserts p just in front of target (nullptr: behind all).
  void insertBefore(TView* p, TView* target);
  void remove(TView* p);
  // The subviews from front to back; the callback may not remove any. Templates, so
  // that the walks on the event paths call their lambdas directly.
  template <class Action>
  void forEach(Action&& action) {
    if (!last) return;
    TView* p = first();
    for (;;) {
      TView* following = p == last ? nullptr : p->next;
      action(p);
      if (!following) break;
      p = following;
    }
  }
  template <class Test>
  TView* firstThat(Test&& test) {
    if (!last) return nullptr;
    for (TView* p = first();; p = p->next) {
      if (test(p)) return p;
      if (p == last) return nullptr;
    }
  }
  // The frontmost subview that has all of aState and all of aOptions.
  TView* firstMatch(uint16_t aState, uint16_t aOptions);
  int indexOf(const TView* p) const;  // 1-based from the back, 0 when absent
  TView* at(int index) const;

  void setCurrent(TView* p, selectMode mode);
  void resetCurrent();
  // Selects the next visible selectable subview: forwards goes toward the back of the
  // Z order, backwards toward the front (so in insertion order); both wrap around.
  void selectNext(bool forwards);
  // As selectNext, but asks the current view valid(cmReleasedFocus) first.
  bool focusNext(bool forwards);

  void handleEvent(TEvent& event) override;
  uint16_t execute() override;
  TView* currentView() const override { return current; }
  // Runs p modally (inserting it when it has no owner, removing it afterwards) and
  // answers the command that ended it. The group's current view, the command set and
  // p's state come back however the run ends, an exception included.
  uint16_t execView(TView* p);
  void endModal(uint16_t command) override;
  virtual void eventError(TEvent& event);
  bool valid(uint16_t command) override;
  uint16_t getHelpCtx() override;

  void changeBounds(const TRect& bounds) override;
  void setState(uint16_t aState, bool enable) override;
  size_t dataSize() override;
  void getData(void* rec) override;
  void setData(const void* rec) override;

  void draw() override;
  void redraw();
  void lock() { ++lockFlag; }
  void unlock();

  TView* last = nullptr;
  TView* current = nullptr;
  phaseType phase = phFocused;
  uint16_t endState = 0;
  uint8_t lockFlag = 0;
  bool lockDirty = false;  // something under the group was drawn while it was locked

 protected:
  friend class TView;
  void insertView(TView* p, TView* target);
  void removeView(TView* p);
  // Destroys every subview without drawing (for destructors).
  void freeAll();

 private:
  void doHandleEvent(TView* p, TEvent& event);
  TView* findNext(bool forwards) const;
  void focusView(TView* p, bool enable);
  void selectView(TView* p, bool enable);
};
