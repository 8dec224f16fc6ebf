// The program: palettes, command sets, validView, screen modes and resizes, window
// selection by number, data records, grow modes, dragging and the state flags.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/desktop.h"
#include "framework/menus.h"
#include "framework/statusline.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using quilltest::Probe;

class Program : public quilltest::ScreenTest {};

// A view with a palette of its own, so that a test can spell out one level of the colour mapping
// byte by byte. Entry 1 is the first byte of the string.
class Paletted : public TView {
 public:
  Paletted(const TRect& r, std::string_view entries) : TView(r), palette(entries) {}
  TPalette& getPalette() const override { return palette; }
  // Mutable because getPalette() is const and yet hands out a reference through which callers may
  // change the entries.
  mutable TPalette palette;
};

class PalettedGroup : public TGroup {
 public:
  PalettedGroup(const TRect& r, std::string_view entries) : TGroup(r), palette(entries) {}
  TPalette& getPalette() const override { return palette; }
  mutable TPalette palette;
};

// Traces a colour index up the owner chain: the view's entry gives an index into the group's
// palette, whose entry gives an index into the application's. The desktop lies between the two and
// leaves the index as it is. For index 2 the view yields 1, the group's entry 1 yields 5, and the
// application's entry 5 is the attribute.
TEST_F(Program, ColoursMapThroughEveryPaletteUpToTheApplication) {
  start();
  auto* g = new PalettedGroup(TRect(0, 0, 10, 10), "\x05\x01");
  auto* v = new Paletted(TRect(0, 0, 5, 5), "\x02\x01\x09");
  g->insert(v);
  desktop->insert(g);
  const TPalette& ap = app->getPalette();
  ASSERT_EQ(ap.size(), 63u);
  EXPECT_EQ(v->mapColor(1), ap[1]);  // 1 -> group's 2 -> application's 1
  EXPECT_EQ(v->mapColor(2), ap[5]);
  // A colour pair is mapped byte by byte: the low byte 1 gives the low attribute, the high byte 2
  // the high one.
  EXPECT_EQ(v->getColor(0x0201), ap[5] << 8 | ap[1]);
  EXPECT_EQ(v->mapColor(3), errorAttr);  // group's 9 is outside the group's palette
  EXPECT_EQ(v->mapColor(4), errorAttr);  // outside the view's own
  EXPECT_EQ(v->mapColor(0), errorAttr);
}

// The desktop background takes its attribute from entry 1 of the application palette. Writing
// through the returned reference changes the palette itself, and redraw() brings the new value to
// the screen.
TEST_F(Program, ApplicationPaletteCanBeEditedAndEverythingRedrawn) {
  start();
  EXPECT_EQ(text(0, 5, 3), "░░░");
  EXPECT_EQ(attr(0, 5), 0x71);
  app->getPalette()[1] = 0x1F;
  app->redraw();
  EXPECT_EQ(attr(0, 5), 0x1F);
}

// The palette is chosen when the program starts, so each case destroys the application, changes
// the host and starts again. NO_COLOR has to be unset before the second case, or it alone could
// explain the black and white result. The last two cases differ just in the first capability flag,
// which therefore decides.
TEST_F(Program, BlackAndWhiteWithNoColorOrWithoutColourSupport) {
  host.setEnv("NO_COLOR", "1");
  start();
  EXPECT_EQ(appPalette, apBlackWhite);
  EXPECT_EQ(screenMode & 0xFF, smBW80);
  app.reset();
  host.unsetEnv("NO_COLOR");
  host.setCaps({false, false});
  start();
  EXPECT_EQ(appPalette, apBlackWhite);
  app.reset();
  host.setCaps({true, false});
  start();
  EXPECT_EQ(appPalette, apColor);
  EXPECT_EQ(screenMode, smCO80);
}

// Disabling a command takes effect at once, but the broadcast about it waits for idle(). Several
// changes before one idle() are reported by a single broadcast, and a call that alters nothing
// causes none.
TEST_F(Program, CommandSetChangesAreBroadcastOnTheNextIdle) {
  start();
  auto* listener = new Probe(TRect(0, 0, 1, 1), ' ');
  listener->eventMask |= evBroadcast;
  // The probe must leave the broadcast uncleared, so that it still reaches the other views.
  listener->clearEvents = false;
  desktop->insert(listener);

  EXPECT_FALSE(TView::commandEnabled(cmNext));  // no window yet
  EXPECT_TRUE(TView::commandEnabled(cmQuit));
  EXPECT_TRUE(TView::commandEnabled(300));
  TView::disableCommand(300);
  EXPECT_TRUE(TView::commandEnabled(300));  // above 255: always enabled

  // Counts over everything received since the start, so an unchanged total means that the last
  // idle() sent nothing new.
  auto changes = [&] {
    int n = 0;
    for (const TEvent& e : listener->received)
      if (e.what == evBroadcast && e.command == cmCommandSetChanged) ++n;
    return n;
  };
  // Two commands go in one call, and the count below still rises by just one.
  TView::disableCommands({cmCut, cmCopy});
  EXPECT_FALSE(TView::commandEnabled(cmCut));
  EXPECT_EQ(changes(), 0);
  app->idle();
  EXPECT_EQ(changes(), 1);
  app->idle();
  EXPECT_EQ(changes(), 1);
  TView::disableCommand(cmCut);  // already disabled: no change
  app->idle();
  EXPECT_EQ(changes(), 1);
  TView::enableCommand(cmCut);
  app->idle();
  EXPECT_EQ(changes(), 2);
  EXPECT_TRUE(TView::commandEnabled(cmCut));
}

// A view that refuses cmValid on request and agrees to any other command, cmQuit included. The
// destructor reports through a reference because the view itself can no longer be asked once it is
// gone.
class Checked : public TView {
 public:
  Checked(bool ok, bool& destroyed) : TView(TRect(0, 0, 1, 1)), ok_(ok), destroyed_(destroyed) {}
  ~Checked() override { destroyed_ = true; }
  bool valid(uint16_t command) override { return command != cmValid || ok_; }

 private:
  bool ok_;
  bool& destroyed_;
};

class CountingApp : public quilltest::TestApp {
 public:
  void outOfMemory() override { ++outOfMemoryCalls; }
  int outOfMemoryCalls = 0;
};

// validView() hands back a view that passes and leaves its ownership with the caller. A view that
// fails is destroyed and null is returned, so a caller must not touch the old pointer afterwards.
TEST_F(Program, ValidViewRefusesNothingLowMemoryAndInvalidViews) {
  auto& a = start<CountingApp>();
  EXPECT_EQ(a.validView(nullptr), nullptr);

  bool destroyed = false;
  auto* good = new Checked(true, destroyed);
  EXPECT_EQ(a.validView(good), good);
  EXPECT_FALSE(destroyed);
  delete good;

  // Deleting the good view above has set the flag, so it is cleared before the next case.
  destroyed = false;
  EXPECT_EQ(a.validView(new Checked(false, destroyed)), nullptr);
  EXPECT_TRUE(destroyed);
  // A view that refuses for reasons of its own is not reported as a memory shortage.
  EXPECT_EQ(a.outOfMemoryCalls, 0);

  destroyed = false;
  host.setLowMemory(true);
  // This view would answer that it is valid, yet low memory is enough to have it destroyed, and
  // outOfMemory() is called once.
  EXPECT_EQ(a.validView(new Checked(true, destroyed)), nullptr);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(a.outOfMemoryCalls, 1);
}

// Toggling smFont8x8 switches between 25 and 50 rows, and the views follow. With 50 rows the menu
// bar keeps row 0, the status line moves to row 49 and the desktop gets the 48 rows between them.
// The shadow becomes one column wide in the 50-row mode and vanishes in monochrome.
TEST_F(Program, ScreenModeSwitchResizesEverythingAndSetsTheShadow) {
  start();
  ASSERT_EQ(screenMode, smCO80);
  EXPECT_EQ(shadowSize, (TPoint{2, 1}));

  app->setScreenMode(screenMode ^ smFont8x8);
  EXPECT_EQ(host.screen().height(), 50);
  EXPECT_EQ(app->getBounds(), TRect(0, 0, 80, 50));
  EXPECT_EQ(desktop->getBounds(), TRect(0, 1, 80, 49));
  // Bounds are relative to the owner, so the background starts at row 0 although the desktop
  // starts at row 1.
  EXPECT_EQ(desktop->background->getBounds(), TRect(0, 0, 80, 48));
  EXPECT_EQ(static_cast<TView*>(statusLine)->getBounds(), TRect(0, 49, 80, 50));
  EXPECT_EQ(static_cast<TView*>(menuBar)->getBounds(), TRect(0, 0, 80, 1));
  EXPECT_EQ(shadowSize, (TPoint{1, 1}));
  // Row 48 is the last desktop row, so the background was really drawn over the new area and not
  // merely resized.
  EXPECT_EQ(text(0, 48, 3), "░░░");

  app->setScreenMode(screenMode ^ smFont8x8);
  EXPECT_EQ(app->getBounds(), TRect(0, 0, 80, 25));
  EXPECT_EQ(shadowSize, (TPoint{2, 1}));
  EXPECT_EQ(host.sizeRequests, (std::vector<std::pair<int, int>>{{80, 50}, {80, 25}}));

  app->setScreenMode(smMono);
  EXPECT_EQ(shadowSize, (TPoint{0, 0}));
  EXPECT_EQ(appPalette, apMonochrome);
}

// The resize arrives as an event while the program runs. With 30 rows the desktop covers rows 1 to
// 28, and the text checked is the last five cells of its bottom row.
TEST_F(Program, TerminalResizeIsHandledLikeAModeChange) {
  start();
  host.pushResize(100, 30);
  runApp();
  EXPECT_EQ(app->getBounds(), TRect(0, 0, 100, 30));
  EXPECT_EQ(desktop->getBounds(), TRect(0, 1, 100, 29));
  EXPECT_EQ(text(95, 28, 5), "░░░░░");
}

TEST_F(Program, AltDigitBroadcastsSelectWindowNumber) {
  start();
  auto* w = new Probe(TRect(0, 0, 5, 5), 'w');
  // Without this bit in its mask the probe would not be sent the broadcast.
  w->eventMask |= evBroadcast;
  desktop->insert(w);
  host.pushKey(kbAlt3);
  host.pushKey(kbAlt0);  // not a window number: an ordinary key
  runApp();
  ASSERT_EQ(w->received.size(), 1u);
  EXPECT_EQ(w->received[0].command, cmSelectWindowNum);
  // The broadcast carries the digit as a number, 3, and not as a key code or a character.
  EXPECT_EQ(w->received[0].infoInt, 3);
}

TEST_F(Program, QuitEndsRunOnlyWhenEveryViewAgrees) {
  start();
  bool destroyed = false;
  auto* v = new Checked(true, destroyed);
  desktop->insert(v);
  // Refuses cmQuit until the script sets allow, so one view can first block the quit and later let
  // it pass.
  class Refuser : public TView {
   public:
    Refuser() : TView(TRect(0, 0, 1, 1)) {}
    bool valid(uint16_t command) override { return command != cmQuit || allow; }
    bool allow = false;
  };
  auto* r = new Refuser;
  desktop->insert(r);
  TEvent quit = commandEvent(cmQuit);
  app->putEvent(quit);
  host.pushKey(kbF2);  // read while the program still runs: the quit was refused
  // Pushed calls run while run() plays the script, which lets the view change its mind in the
  // middle of the loop.
  host.pushCall([&] { r->allow = true; });
  host.pushMouse(platform::MouseAction::Move, 0, 0, 0);
  app->putEvent(quit);
  bool ranAfterRefusal = false;
  host.pushCall([&] { ranAfterRefusal = true; });
  host.pushMouse(platform::MouseAction::Move, 0, 0, 0);
  // This quit is posted from inside the loop, after allow has become true, so every view agrees
  // and run() returns.
  host.pushCall([&] {
    TEvent q = commandEvent(cmQuit);
    app->putEvent(q);
  });
  host.pushMouse(platform::MouseAction::Move, 0, 0, 0);
  app->run();
  EXPECT_TRUE(ranAfterRefusal);
  EXPECT_TRUE(host.scriptEmpty());
}

// Destroying the application clears the global pointers and suspends the host, and a second
// start() sets them up afresh.
TEST_F(Program, DestroyingTheProgramResetsTheGlobals) {
  start();
  EXPECT_EQ(application, app.get());
  EXPECT_NE(desktop, nullptr);
  EXPECT_FALSE(host.suspended());
  app.reset();
  EXPECT_EQ(application, nullptr);
  EXPECT_EQ(desktop, nullptr);
  EXPECT_TRUE(host.suspended());
  start();
  EXPECT_EQ(application, app.get());
}

// An application whose destructor shuts the framework down first and then looks at
// what is left, as one whose own state must outlive the windows does.
class ShutDownApp : public quilltest::TestApp {
 public:
  // Calls doneProgram() itself, while this object's members still exist, and notes the state right
  // after it. viewDestroyed is dereferenced without a check, so the test has to set it before the
  // application goes.
  ~ShutDownApp() override {
    doneProgram();
    viewsGoneFirst = *viewDestroyed && desktop == nullptr && menuBar == nullptr && statusLine == nullptr;
    suspendedThen = platform::host().suspended();
  }
  bool* viewDestroyed = nullptr;
  // Static, since the test reads the results after the object has been destroyed.
  static inline bool viewsGoneFirst = false;
  static inline bool suspendedThen = false;
};

TEST_F(Program, ShutDownDestroysTheViewsThenStopsTheServicesAndRestoresTheStartSize) {
  auto& a = start<ShutDownApp>();
  bool destroyed = false;
  a.viewDestroyed = &destroyed;
  // The desktop owns the inserted view, so the flag shows when shutting down deletes it.
  desktop->insert(new Checked(true, destroyed));
  a.setScreenMode(screenMode ^ smFont8x8);
  ASSERT_EQ(host.screen().height(), 50);
  app.reset();
  EXPECT_TRUE(ShutDownApp::viewsGoneFirst);
  EXPECT_TRUE(ShutDownApp::suspendedThen);
  EXPECT_EQ(host.screen().height(), 25);  // the terminal gets its rows back
  EXPECT_EQ(screenMode, smCO80);
  EXPECT_EQ(host.suspendCount, 1);  // once, not again in the destructor

  // Without a switch the terminal keeps whatever size it has.
  start();
  // Drops the requests recorded in the first half, so that the final check sees just what this
  // second run asks for.
  host.sizeRequests.clear();
  app.reset();
  EXPECT_TRUE(host.sizeRequests.empty());
}

// Clearing the screen while suspended stands for a shell's output. resume() has to paint
// everything again, without any view being told to redraw by the test. The probe is at screen row
// 1 because the menu bar takes row 0.
TEST_F(Program, ServicesStopAndStartAroundAShell) {
  auto& a = start();
  desktop->insert(new Probe(TRect(0, 0, 3, 1), 'p', 0x1E));
  a.suspend();
  EXPECT_TRUE(host.suspended());
  host.screen().clear();
  a.resume();
  EXPECT_FALSE(host.suspended());
  EXPECT_EQ(text(0, 1, 4), "ppp░");
}

// A view with a fixed-size data record.
class Field : public TView {
 public:
  Field(size_t n, char c) : TView(TRect(0, 0, 1, 1)), value(n, c) {}
  size_t dataSize() override { return value.size(); }
  void getData(void* rec) override { std::memcpy(rec, value.data(), value.size()); }
  // Takes as many bytes as the value holds now, so the record size never changes and the source
  // needs no terminator.
  void setData(const void* rec) override { value.assign(static_cast<const char*>(rec), value.size()); }
  std::string value;
};

// The group packs the records one after another with no gaps: a at offset 0, b at 2 and c at 5.
// Reading and writing must use the same order, or setData() would give the fields each other's
// bytes.
TEST_F(Program, GroupDataIsItsSubviewsDataInInsertionOrder) {
  start();
  TGroup g(TRect(0, 0, 10, 10));
  auto* a = new Field(2, 'a');
  auto* b = new Field(3, 'b');
  auto* c = new Field(1, 'c');
  g.insert(a);
  g.insert(b);
  g.insert(c);
  ASSERT_EQ(g.dataSize(), 6u);
  char rec[6];
  g.getData(rec);
  EXPECT_EQ(std::string(rec, 6), "aabbbc");
  g.setData("xyzuvw");
  EXPECT_EQ(a->value, "xy");
  EXPECT_EQ(b->value, "zuv");
  EXPECT_EQ(c->value, "w");
}

// The group grows from 20 by 10 to 30 by 15, so an edge that grows moves by 10 columns or 5 rows.
// With gfGrowAll both corners move and the size stays 3 by 3. With gfGrowRel the edge scales
// instead: 10 * 30 / 20 is 15, where plain growth would give 20.
TEST_F(Program, ChangeBoundsAppliesGrowModes) {
  start();
  auto* g = new TGroup(TRect(0, 0, 20, 10));
  struct Case {
    uint8_t mode;
    TRect before, after;
  } cases[] = {
      {0, TRect(2, 2, 5, 5), TRect(2, 2, 5, 5)},
      {gfGrowHiX | gfGrowHiY, TRect(2, 2, 5, 5), TRect(2, 2, 15, 10)},
      {gfGrowAll, TRect(2, 2, 5, 5), TRect(12, 7, 15, 10)},
      {gfGrowLoY | gfGrowHiY, TRect(0, 9, 20, 10), TRect(0, 14, 20, 15)},
      {gfGrowHiX | gfGrowRel, TRect(0, 0, 10, 1), TRect(0, 0, 15, 1)},
  };
  std::vector<TView*> views;
  for (const Case& c : cases) {
    auto* v = new TView(c.before);
    v->growMode = c.mode;
    g->insert(v);
    views.push_back(v);
  }
  desktop->insert(g);
  g->changeBounds(TRect(0, 0, 30, 15));
  for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i]->getBounds(), cases[i].after) << i;
}

// dragView() reads events in a loop of its own until Enter or Esc, so the keys must be queued
// before the call. Plain arrows move the view and shifted ones move its bottom right corner.
TEST_F(Program, DragViewByKeyboardMovesResizesAndEscRestores) {
  start();
  auto* v = new Probe(TRect(10, 5, 20, 10), 'v', 0x1E);
  desktop->insert(v);
  TRect limits = desktop->getExtent();
  host.pushKey(kbRight);
  host.pushKey(kbRight);
  host.pushKey(kbDown);
  host.pushKey(kbRight, kbLeftShift);  // one column wider
  host.pushKey(kbUp, kbLeftShift);     // one row shorter
  host.pushKey(kbEnter);
  TEvent e;
  v->dragView(e, dmDragMove | dmDragGrow, limits, {3, 2}, {80, 23});
  // Two steps right and one down give (12, 6, 22, 11), then the right edge goes to 23 and the
  // bottom edge to 10.
  EXPECT_EQ(v->getBounds(), TRect(12, 6, 23, 10));
  EXPECT_FALSE(v->state & sfDragging);

  host.pushKey(kbLeft);
  host.pushKey(kbLeft, kbLeftShift);
  host.pushKey(kbEsc);
  // Esc brings back the bounds from before this drag, not those from before the first one.
  v->dragView(e, dmDragMove | dmDragGrow, limits, {3, 2}, {80, 23});
  EXPECT_EQ(v->getBounds(), TRect(12, 6, 23, 10));
  EXPECT_EQ(text(12, 7, 11), "vvvvvvvvvvv");
  // The abandoned move had covered column 11, so this checks that the background was restored
  // there.
  EXPECT_EQ(text(10, 7, 2), "░░");

  // Limits and minimum size hold.
  for (int i = 0; i < 20; ++i) host.pushKey(kbLeft, kbLeftShift);
  host.pushKey(kbPgUp);
  host.pushKey(kbEnter);
  v->dragView(e, dmDragMove | dmDragGrow | dmLimitAll, limits, {3, 2}, {80, 23});
  EXPECT_EQ(v->getBounds(), TRect(12, 0, 15, 4));
}

TEST_F(Program, DragViewByMouseFollowsThePointerWithinTheLimits) {
  start();
  auto* v = new Probe(TRect(10, 5, 20, 10), 'v', 0x1E);
  desktop->insert(v);
  TRect limits = desktop->getExtent();
  host.pushDrag(12, 6, 15, 9);  // grabbed at screen (12, 6): view cell (2, 0)
  TEvent e;
  // The press has to be fetched first, because dragView() starts from that event to learn where
  // the view was grabbed.
  app->getEvent(e);
  v->dragView(e, dmDragMove | dmLimitAll, limits, {3, 2}, {80, 23});
  // The pointer moved by (3, 3), and so did both corners.
  EXPECT_EQ(v->getBounds(), TRect(13, 8, 23, 13));

  host.pushDrag(22, 12, 40, 30);  // the bottom right corner, far down: stops at the limit
  app->getEvent(e);
  v->dragView(e, dmDragGrow | dmLimitAll, limits, {3, 2}, {80, 23});
  // The right edge follows the pointer by 18 columns, from 23 to 41. The bottom edge would reach
  // 31 but is held at 23, the height of the desktop.
  EXPECT_EQ(v->getBounds(), TRect(13, 8, 41, 23));
}

// Records the state changes it is told about.
class StateLog : public TView {
 public:
  // Selectable, so that a group can make it the current view.
  StateLog() : TView(TRect(0, 0, 1, 1)) { options |= ofSelectable; }
  void setState(uint16_t aState, bool enable) override {
    // The base class goes first, so the state is already updated when the change is noted.
    TView::setState(aState, enable);
    changes.emplace_back(aState, enable);
  }
  // Compares the whole mask, so a call that sets several flags together does not count as one for
  // a single flag.
  bool saw(uint16_t aState, bool enable) const {
    for (auto& c : changes)
      if (c.first == aState && c.second == enable) return true;
    return false;
  }
  std::vector<std::pair<uint16_t, bool>> changes;
};

// Active and dragging go to every subview, but focus goes just to the current one. Exposure needs
// the view and its owners to be visible and part of the program.
TEST_F(Program, GroupsPassActiveDraggingFocusAndExposureDown) {
  start();
  auto* g = new TGroup(TRect(0, 0, 10, 10));
  auto* current = new StateLog;
  auto* other = new StateLog;
  g->insert(current);
  g->insert(other);
  ASSERT_EQ(g->current, current);
  EXPECT_FALSE(current->state & sfExposed);  // not in the program yet
  desktop->insert(g);
  EXPECT_TRUE(current->saw(sfExposed, true));
  EXPECT_TRUE(current->state & sfFocused);
  EXPECT_FALSE(other->state & sfFocused);

  g->setState(sfActive, true);
  g->setState(sfDragging, true);
  EXPECT_TRUE(current->saw(sfActive, true) && other->saw(sfActive, true));
  EXPECT_TRUE(current->saw(sfDragging, true) && other->saw(sfDragging, true));

  g->hide();
  EXPECT_FALSE(current->state & sfExposed);
  EXPECT_FALSE(other->state & sfExposed);
  g->show();
  EXPECT_TRUE(other->state & sfExposed);
  other->hide();
  EXPECT_FALSE(other->state & sfExposed);
  // Removing a view gives it back to the caller, who must delete it, and clears the flags that
  // depended on its owner.
  g->remove(current);
  EXPECT_FALSE(current->state & (sfExposed | sfSelected | sfFocused));
  delete current;
}

// selectNext(false) walks in insertion order and selectNext(true) goes the other way, both
// wrapping at the ends. Inserting further controls does not take the selection from the first.
TEST_F(Program, TabOrderFollowsInsertionAndFocusStaysOnTheFirstControl) {
  start();
  auto* g = new TGroup(TRect(0, 0, 10, 10));
  auto* a = new StateLog;
  auto* b = new StateLog;
  auto* c = new StateLog;
  g->insert(a);
  g->insert(b);
  g->insert(c);
  desktop->insert(g);
  EXPECT_EQ(g->current, a);
  g->selectNext(false);
  EXPECT_EQ(g->current, b);
  g->selectNext(false);
  EXPECT_EQ(g->current, c);
  g->selectNext(false);
  EXPECT_EQ(g->current, a);
  g->selectNext(true);
  EXPECT_EQ(g->current, c);
  // From c the backward step would land on b; disabled, it is passed over and a is reached.
  b->setState(sfDisabled, true);
  g->selectNext(true);
  EXPECT_EQ(g->current, a);  // b is skipped
}

}  // namespace
