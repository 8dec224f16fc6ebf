// Windows and frames: the frame's look, redrawing behind a front window, moving and
// resizing by mouse and keyboard, zoom, close, cycling, selection by number, tile and
// cascade, framed subviews, scroll bars on the frame and the screen-mode switch.
#include <gtest/gtest.h>

#include <string>

#include "framework/button.h"
#include "framework/dialog.h"
#include "framework/frame.h"
#include "framework/scrollbar.h"
#include "framework/statusline.h"
#include "framework/window.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::MouseAction;

// A window that refuses to close while `keep` is set.
class Stubborn : public TWindow {
 public:
  Stubborn(const TRect& r, bool& destroyed) : TWindow(r, "Stubborn", 1), destroyed_(destroyed) {}
  ~Stubborn() override { destroyed_ = true; }
  bool valid(uint16_t command) override { return command != cmClose || !keep; }
  bool keep = true;

 private:
  bool& destroyed_;
};

class Windows : public quilltest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    start();
  }
  TWindow* open(const TRect& r, std::string_view title = "Notes", int number = wnNoNumber) {
    auto* w = new TWindow(r, title, number);
    desktop->insert(w);
    return w;
  }
};

// What the standard colour palette draws: background in the high nibble, foreground in
// the low one.
constexpr uint8_t kDesktop = 0x71;          // blue on gray: the desktop's pattern
constexpr uint8_t kPassiveFrame = 0x17;     // gray on blue (and a blue window's interior)
constexpr uint8_t kActiveFrame = 0x1F;      // white on blue
constexpr uint8_t kFrameIcons = 0x1A;       // light green on blue
constexpr uint8_t kCyanActiveFrame = 0x3F;  // white on cyan
constexpr uint8_t kCyanScrollBar = 0x13;    // cyan on blue, arrows and page alike
constexpr uint8_t kDialogScrollBar = 0x13;  // cyan on blue, arrows and page alike
constexpr uint8_t kShadow = 0x08;           // dark gray on black

std::string repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(Windows, FrameShowsTitleNumberAndIconsOnlyWhileActive) {
  TWindow* back = open(TRect(40, 10, 70, 16), "Back", 2);  // screen rows 11 to 16
  TWindow* w = open(TRect(5, 2, 35, 8), "Notes", 1);       // screen rows 3 to 8
  ASSERT_EQ(desktop->current, w);
  const std::string blank = "║" + repeat(" ", 28) + "║";
  EXPECT_EQ(block(5, 3, 30, 6), (std::vector<std::string>{
                                    "╔═[■]══════ Notes ═════1═[↑]═╗",
                                    blank,
                                    blank,
                                    blank,
                                    blank,
                                    "╚" + repeat("═", 27) + "─┘",
                                }));
  EXPECT_EQ(text(40, 11, 30), "┌─────────── Back ─────2─────┐");
  EXPECT_EQ(text(40, 12, 30), "│" + repeat(" ", 28) + "│");
  EXPECT_EQ(text(40, 16, 30), "└" + repeat("─", 28) + "┘");
  // Active frame and title in window colour 2, icons in 3; passive frame in 1.
  EXPECT_EQ(attr(5, 3), kActiveFrame);
  EXPECT_EQ(attr(17, 3), kActiveFrame);
  EXPECT_EQ(attr(8, 3), kFrameIcons);
  EXPECT_EQ(attr(7, 3), kActiveFrame);  // the bracket
  EXPECT_EQ(attr(31, 3), kFrameIcons);
  EXPECT_EQ(attr(33, 8), kFrameIcons);
  EXPECT_EQ(attr(40, 11), kPassiveFrame);
  EXPECT_EQ(attr(10, 5), kActiveFrame);  // the interior is blank in the frame's colour

  back->select();
  EXPECT_EQ(text(5, 3, 30), "┌────────── Notes ─────1─────┐");
  EXPECT_EQ(text(40, 11, 30), "╔═[■]═══════ Back ═════2═[↑]═╗");
}

TEST_F(Windows, FrameIsSingleInTheIconColourWhileDragged) {
  TWindow* w = open(TRect(5, 2, 35, 8), "Notes", 1);
  w->setState(sfDragging, true);
  EXPECT_EQ(text(5, 3, 30), "┌────────── Notes ─────1─────┐");
  EXPECT_EQ(text(5, 8, 30), "└" + repeat("─", 28) + "┘");
  EXPECT_EQ(attrs(5, 3, 30), std::vector<uint8_t>(30, kFrameIcons));
  w->setState(sfDragging, false);
  EXPECT_EQ(text(5, 3, 5), "╔═[■]");
}

TEST_F(Windows, IconsFollowTheFlagsAndTheTitleIsCutToFit) {
  TWindow* w = open(TRect(0, 0, 20, 6), "A title far too long for it", 3);
  EXPECT_EQ(text(0, 1, 20), "╔═[■]═ A ti ═3═[↑]═╗");
  w->flags = wfMove;
  w->number = wnNoNumber;
  w->frame->drawView();
  EXPECT_EQ(text(0, 1, 20), "╔═ A title far to ═╗");
  EXPECT_EQ(text(0, 6, 20), "╚" + repeat("═", 18) + "╝");
}

TEST_F(Windows, ABackWindowRedrawsWithoutPaintingOverTheFrontOneOrItsShadow) {
  TWindow* back = open(TRect(0, 0, 40, 12), "Back");  // screen rows 1 to 12
  open(TRect(10, 4, 30, 9), "Front");                 // screen rows 5 to 9
  auto screenAttrs = [this] {
    std::vector<uint8_t> all;
    for (int y = 1; y < 13; ++y)
      for (uint8_t a : attrs(0, y, 80)) all.push_back(a);
    return all;
  };
  // The front window's shadow lies on the back window: two columns from one row down,
  // and one row from two columns in.
  EXPECT_EQ(attrs(30, 6, 2), std::vector<uint8_t>(2, kShadow));
  EXPECT_EQ(attrs(12, 10, 20), std::vector<uint8_t>(20, kShadow));
  EXPECT_EQ(attr(30, 5), kPassiveFrame);  // the back window's interior
  EXPECT_EQ(attr(11, 10), kPassiveFrame);
  auto before = block(0, 1, 80, 12);
  auto beforeAttrs = screenAttrs();

  back->drawView();
  back->frame->drawView();
  back->setState(sfActive, true);  // a passive window turned active redraws its frame
  back->setState(sfActive, false);
  EXPECT_EQ(block(0, 1, 80, 12), before);
  EXPECT_EQ(screenAttrs(), beforeAttrs);
  EXPECT_EQ(text(10, 5, 5), "╔═[■]");
  EXPECT_EQ(text(0, 12, 11), "└──────────");
}

TEST_F(Windows, DraggingTheTitleMovesTheWindowAndUncoversWhatWasBehind) {
  TWindow* w = open(TRect(5, 2, 35, 8), "Notes");
  host.pushDrag(15, 3, 25, 10);  // grabbed on the top line, 10 right and 7 down
  runApp();
  EXPECT_EQ(w->getBounds(), TRect(15, 9, 45, 15));
  EXPECT_EQ(text(15, 10, 2), "╔═");
  EXPECT_EQ(text(5, 3, 10), repeat("░", 10));
  EXPECT_EQ(attr(5, 3), kDesktop);

  // A drag never lifts the top line above the desktop, nor the window out of reach.
  host.pushDrag(20, 10, 20, 0);
  runApp();
  EXPECT_EQ(w->origin.y, 0);
  host.pushDrag(20, 1, 200, 1);
  runApp();
  EXPECT_EQ(w->origin.x, 79);
}

TEST_F(Windows, CtrlF5MovesWithArrowsResizesWithShiftEnterKeepsEscRestores) {
  TWindow* w = open(TRect(5, 2, 35, 8), "Notes");
  host.pushKey(kbCtrlF5);
  host.pushKey(kbRight);
  host.pushKey(kbRight);
  host.pushKey(kbDown);
  host.pushCall([&] {
    EXPECT_TRUE(w->state & sfDragging);
    EXPECT_EQ(text(7, 4, 2), "┌─");
  });
  host.pushKey(kbRight, kbLeftShift);
  host.pushKey(kbDown, kbLeftShift);
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(w->getBounds(), TRect(7, 3, 38, 10));
  EXPECT_FALSE(w->state & sfDragging);
  EXPECT_EQ(text(7, 4, 2), "╔═");

  host.pushKey(kbCtrlF5);
  host.pushKey(kbLeft);
  host.pushKey(kbUp, kbLeftShift);
  host.pushKey(kbEsc);
  runApp();
  EXPECT_EQ(w->getBounds(), TRect(7, 3, 38, 10));
  EXPECT_EQ(text(6, 4, 3), "░╔═");

  // Shrinking stops at the smallest window.
  host.pushKey(kbCtrlF5);
  for (int i = 0; i < 30; ++i) host.pushKey(kbLeft, kbLeftShift);
  for (int i = 0; i < 10; ++i) host.pushKey(kbUp, kbLeftShift);
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(w->size, minWinSize);

  // A small window that cannot be resized keeps its size when it moves.
  auto* box = new TWindow(TRect(30, 10, 42, 14), "Box", wnNoNumber);
  box->flags = wfMove | wfClose;
  desktop->insert(box);
  host.pushKey(kbCtrlF5);
  host.pushKey(kbLeft);
  host.pushKey(kbDown, kbLeftShift);  // ignored: no wfGrow
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(box->getBounds(), TRect(29, 10, 41, 14));
}

TEST_F(Windows, TheCornerResizesWithinTheSizeLimits) {
  TWindow* w = open(TRect(5, 2, 35, 8), "Notes");  // corner at screen (34, 8)
  host.pushDrag(34, 8, 44, 12);
  runApp();
  EXPECT_EQ(w->getBounds(), TRect(5, 2, 45, 12));
  EXPECT_EQ(text(43, 12, 2), "─┘");
  host.pushDrag(44, 12, 0, 0);  // far up and left: the smallest window
  runApp();
  EXPECT_EQ(w->getBounds(), TRect(5, 2, 5 + minWinSize.x, 2 + minWinSize.y));
  host.pushDrag(20, 8, 200, 200);  // far down and right: stops at the desktop's edge
  runApp();
  EXPECT_EQ(w->getBounds(), TRect(5, 2, 80, 23));

  // Without wfGrow the corner is plain frame and does nothing.
  w->flags = static_cast<uint8_t>(w->flags & ~wfGrow);
  w->growTo(20, 8);
  host.pushDrag(24, 10, 40, 20);
  runApp();
  EXPECT_EQ(w->size, (TPoint{20, 8}));
  EXPECT_EQ(text(23, 10, 2), "═╝");
}

TEST_F(Windows, ZoomByIconDoubleClickAndF5AndBack) {
  TWindow* w = open(TRect(5, 2, 35, 8), "Notes");
  const TRect small(5, 2, 35, 8), full(0, 0, 80, 23);
  host.pushClick(31, 3);  // the zoom icon
  host.pushCall([&] {
    EXPECT_EQ(w->getBounds(), full);
    EXPECT_EQ(text(75, 1, 3), "[↕]");
  });
  host.pushClick(76, 1);  // the zoom icon, now at the right edge
  host.pushCall([&] {
    EXPECT_EQ(w->getBounds(), small);
    EXPECT_EQ(text(30, 3, 3), "[↑]");
  });
  host.pushDoubleClick(15, 3);  // the title
  host.pushCall([&] { EXPECT_EQ(w->getBounds(), full); });
  host.pushKey(kbF5);
  runApp();
  EXPECT_EQ(w->getBounds(), small);
  EXPECT_EQ(text(35, 5, 1), "░");

  // A press on the icon released elsewhere does nothing.
  host.pushDrag(31, 3, 20, 3);
  runApp();
  EXPECT_EQ(w->getBounds(), small);
}

// Zoomed, then the terminal shrinks: zooming back finds the old place in view.
TEST_F(Windows, ZoomingBackAfterTheTerminalShrankStaysInView) {
  TWindow* w = open(TRect(44, 12, 80, 22), "Notes");
  host.pushKey(kbF5);
  host.pushResize(40, 12);  // the desktop is 40 by 10
  host.pushCall([&] { EXPECT_EQ(w->getBounds(), TRect(0, 0, 40, 10)); });
  host.pushKey(kbF5);
  runApp();
  EXPECT_EQ(w->getBounds(), TRect(4, 0, 40, 10));
}

TEST_F(Windows, CloseByIconAndAltF3AsksValidFirst) {
  bool destroyed = false;
  auto* w = new Stubborn(TRect(5, 2, 35, 8), destroyed);
  desktop->insert(w);
  host.pushClick(8, 3);  // the close icon
  host.pushKey(kbAltF3);
  runApp();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(desktop->current, w);

  w->keep = false;
  host.pushKey(kbAltF3);
  runApp();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(desktop->current, nullptr);
  EXPECT_EQ(text(5, 3, 30), repeat("░", 30));
  EXPECT_FALSE(TView::commandEnabled(cmClose));

  TWindow* a = open(TRect(0, 0, 30, 8), "A");
  TWindow* b = open(TRect(40, 0, 70, 8), "B");
  host.pushClick(3, 1);  // a's icon while a is passive: selects a, closes nothing
  host.pushCall([&] { EXPECT_EQ(desktop->current, a); });
  host.pushClick(3, 1);  // now it closes a
  runApp();
  EXPECT_EQ(desktop->current, b);
  EXPECT_EQ(desktop->at(2), b);  // only the background and b are left
  EXPECT_EQ(desktop->at(3), nullptr);
  EXPECT_EQ(text(0, 1, 5), "░░░░░");
}

TEST_F(Windows, CloseAndZoomWithAnInfoPtrActOnlyOnTheWindowNamed) {
  TWindow* a = open(TRect(0, 0, 30, 8), "A");
  TWindow* b = open(TRect(40, 0, 70, 8), "B");
  send(commandEvent(cmZoom, a));  // b is active and takes commands; this one names a
  EXPECT_EQ(b->getBounds(), TRect(40, 0, 70, 8));
  TEvent e = commandEvent(cmZoom, a);
  a->handleEvent(e);
  EXPECT_EQ(a->getBounds(), TRect(0, 0, 80, 23));
  EXPECT_EQ(e.what, evNothing);
}

TEST_F(Windows, AModalWindowTurnsCloseIntoCancel) {
  // Ends its modal run on cmCancel, as a dialog does.
  class Modal : public TWindow {
   public:
    Modal() : TWindow(TRect(10, 5, 40, 12), "Modal", wnNoNumber) {}
    void handleEvent(TEvent& event) override {
      TWindow::handleEvent(event);
      if (event.what == evCommand && event.command == cmCancel) {
        endModal(cmCancel);
        clearEvent(event);
      }
    }
  };
  auto* w = new Modal;
  // A click on the close icon.
  host.pushMouse(MouseAction::Press, 13, 6);
  host.pushMouse(MouseAction::Release, 13, 6, 0);
  uint16_t result = runModal(w);
  EXPECT_EQ(result, cmCancel);
  delete w;
}

TEST_F(Windows, F6AndShiftF6CycleAndAltNumberSelects) {
  TWindow* one = open(TRect(0, 0, 30, 8), "One", 1);
  TWindow* two = open(TRect(5, 3, 35, 11), "Two", 2);
  TWindow* three = open(TRect(10, 6, 40, 14), "Three", 3);
  std::string order;
  auto note = [&] { order += std::to_string(static_cast<TWindow*>(desktop->current)->number); };
  host.pushKey(kbF6);
  host.pushCall(note);
  host.pushKey(kbF6);
  host.pushCall(note);
  host.pushKey(kbShiftF6, kbLeftShift);
  host.pushCall(note);
  host.pushKey(kbShiftF6, kbLeftShift);
  host.pushCall(note);
  host.pushKey(kbAlt1);
  host.pushCall(note);
  host.pushKey(kbAlt3);
  host.pushCall(note);
  host.pushKey(kbAlt5);  // no such window: nothing changes
  host.pushCall(note);
  runApp();
  EXPECT_EQ(order, "1213133");
  EXPECT_EQ(desktop->first(), three);
  EXPECT_TRUE(three->state & sfActive);
  EXPECT_FALSE(one->state & sfActive);
  EXPECT_FALSE(two->state & sfActive);
  EXPECT_EQ(text(10, 7, 5), "╔═[■]");
}

TEST_F(Windows, TheSelectedWindowEnablesTheCommandsItsFlagsAllow) {
  EXPECT_FALSE(TView::commandEnabled(cmNext));
  TWindow* w = open(TRect(0, 0, 30, 8));
  for (uint16_t c : {cmNext, cmPrev, cmClose, cmZoom, cmResize}) EXPECT_TRUE(TView::commandEnabled(c)) << c;
  w->hide();  // nothing else to select
  for (uint16_t c : {cmNext, cmPrev, cmClose, cmZoom, cmResize}) EXPECT_FALSE(TView::commandEnabled(c)) << c;

  auto* fixed = new TWindow(TRect(0, 0, 22, 10), "Calendar", wnNoNumber);
  fixed->flags = static_cast<uint8_t>(fixed->flags & ~(wfGrow | wfZoom));
  desktop->insert(fixed);
  EXPECT_TRUE(TView::commandEnabled(cmClose));
  EXPECT_TRUE(TView::commandEnabled(cmResize));  // it can still be moved
  EXPECT_FALSE(TView::commandEnabled(cmZoom));
  send(commandEvent(cmZoom));
  EXPECT_EQ(fixed->size, (TPoint{22, 10}));
}

TEST_F(Windows, TileAndCascadeArrangeThreeWindows) {
  TWindow* w[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = open(TRect(i, i, 30 + i, 10 + i), "W", i + 1);
    w[i]->options |= ofTileable;
  }
  TWindow* loner = open(TRect(50, 15, 70, 21), "Not tileable");
  loner->select();
  w[2]->select();
  desktop->tile(desktop->getExtent());
  EXPECT_EQ(w[2]->getBounds(), TRect(0, 0, 26, 23));
  EXPECT_EQ(w[1]->getBounds(), TRect(26, 0, 53, 23));
  EXPECT_EQ(w[0]->getBounds(), TRect(53, 0, 80, 23));
  EXPECT_EQ(loner->getBounds(), TRect(50, 15, 70, 21));
  EXPECT_EQ(text(26, 1, 2), "┌─");
  EXPECT_EQ(text(25, 1, 1), "╗");

  desktop->cascade(desktop->getExtent());
  EXPECT_EQ(w[0]->getBounds(), TRect(0, 0, 80, 23));
  EXPECT_EQ(w[1]->getBounds(), TRect(1, 1, 80, 23));
  EXPECT_EQ(w[2]->getBounds(), TRect(2, 2, 80, 23));
  EXPECT_EQ(desktop->current, w[2]);
  EXPECT_EQ(text(0, 1, 3), "┌──");
  EXPECT_EQ(text(1, 2, 3), "┌──");
  EXPECT_EQ(text(2, 3, 5), "╔═[■]");
}

TEST_F(Windows, FramedSubviewsGetBordersJoinedToTheFrame) {
  auto* w = new TWindow(TRect(0, 0, 12, 8), "", wnNoNumber);
  w->flags = wfMove | wfClose;
  auto* top = new quilltest::Probe(TRect(1, 1, 11, 4), 't');
  auto* bottom = new quilltest::Probe(TRect(1, 5, 11, 7), 'b');
  auto* side = new quilltest::Probe(TRect(6, 5, 11, 7), 's');  // splits the bottom part
  for (TView* v : {static_cast<TView*>(top), static_cast<TView*>(bottom), static_cast<TView*>(side)}) {
    v->options |= ofFramed;
    w->insert(v);
  }
  side->growTo(5, 2);
  bottom->growTo(4, 2);
  desktop->insert(w);
  EXPECT_EQ(block(0, 1, 12, 8), (std::vector<std::string>{
                                    "╔═[■]══════╗",
                                    "║tttttttttt║",
                                    "║tttttttttt║",
                                    "║tttttttttt║",
                                    "╟────┬─────╢",
                                    "║bbbb│sssss║",
                                    "║bbbb│sssss║",
                                    "╚════╧═════╝",
                                }));
  open(TRect(40, 10, 70, 16), "Other");  // w turns passive
  EXPECT_EQ(text(0, 5, 12), "├────┬─────┤");
  EXPECT_EQ(text(0, 8, 12), "└────┴─────┘");
}

TEST_F(Windows, StandardScrollBarsSitOnTheFrameInTheWindowsColours) {
  TWindow* w = open(TRect(0, 0, 30, 10), "Bars");
  w->palette = wpCyanWindow;
  TScrollBar* v = w->standardScrollBar(sbVertical);
  TScrollBar* h = w->standardScrollBar(sbHorizontal | sbHandleKeyboard);
  EXPECT_EQ(v->getBounds(), TRect(29, 1, 30, 9));
  EXPECT_EQ(h->getBounds(), TRect(2, 9, 28, 10));
  EXPECT_TRUE(h->options & ofPostProcess);
  w->redraw();
  EXPECT_EQ(text(29, 2, 1), "▲");
  EXPECT_EQ(attr(29, 2), kCyanScrollBar);   // cyan window colour 5
  EXPECT_EQ(attr(29, 4), kCyanScrollBar);   // colour 4
  EXPECT_EQ(attr(0, 1), kCyanActiveFrame);  // the frame in the cyan window's colour 2
  h->setParams(0, 0, 10, 5, 1);
  host.pushKey(kbRight);  // nothing else takes it: the keyboard bar does
  runApp();
  EXPECT_EQ(h->value, 1);

  // The bars follow the frame when the window grows.
  w->growTo(40, 12);
  EXPECT_EQ(v->getBounds(), TRect(39, 1, 40, 11));
  EXPECT_EQ(h->getBounds(), TRect(2, 11, 38, 12));

  // In a dialog the same colours come from the dialog's entries 4 and 5.
  auto* d = new TDialog(TRect(40, 5, 74, 17), "Mouse");
  auto* bar = new TScrollBar(TRect(3, 4, 30, 5));
  d->insert(bar);
  desktop->insert(d);
  EXPECT_EQ(text(43, 10, 3), "◄■▒");
  EXPECT_EQ(attr(43, 10), kDialogScrollBar);
  EXPECT_EQ(attr(45, 10), kDialogScrollBar);
}

TEST_F(Windows, TabMovesTheFocusBetweenTheControlsOfAWindow) {
  TWindow* w = open(TRect(0, 0, 30, 10), "Form");
  auto* a = new quilltest::Probe(TRect(2, 2, 10, 3), 'a');
  auto* b = new quilltest::Probe(TRect(2, 4, 10, 5), 'b');
  for (auto* p : {a, b}) {
    p->options |= ofSelectable;
    p->clearEvents = false;
    w->insert(p);
  }
  ASSERT_EQ(w->current, a);
  host.pushKey(kbTab);
  host.pushCall([&] { EXPECT_EQ(w->current, b); });
  host.pushKey(kbTab);
  host.pushCall([&] { EXPECT_EQ(w->current, a); });
  host.pushKey(kbShiftTab, kbLeftShift);
  runApp();
  EXPECT_EQ(w->current, b);
}

TEST_F(Windows, SwitchingTheScreenModeScalesWindowsThatFollowTheDesktop) {
  TWindow* scaled = open(TRect(0, 0, 40, 12), "Scales");
  TWindow* fixed = open(TRect(1, 1, 23, 11), "Calendar");
  fixed->growMode = 0;
  app->setScreenMode(screenMode ^ smFont8x8);  // 50 lines: the desktop is 80x48
  EXPECT_EQ(scaled->getBounds(), TRect(0, 0, 40, 25));
  EXPECT_EQ(fixed->getBounds(), TRect(1, 1, 23, 11));
  EXPECT_EQ(text(0, 25, 1), "└");
  EXPECT_EQ(attr(40, 26), kShadow);  // a 1x1 shadow in the 8x8 mode
  EXPECT_EQ(attr(41, 26), kDesktop);
  app->setScreenMode(screenMode ^ smFont8x8);
  EXPECT_EQ(scaled->getBounds(), TRect(0, 0, 40, 12));
}

// A terminal can shrink below any window and grow back. Windows that scale keep inside
// the desktop, one that cannot grow keeps its size and its layout, a centred one is
// centred again, and one the user had left half outside keeps its title row in reach.
TEST_F(Windows, AfterTheTerminalShrinksAndGrowsBackEveryWindowStaysWholeAndInReach) {
  TWindow* scaled = open(TRect(40, 11, 80, 23), "Scales");
  TWindow* low = open(TRect(2, 22, 42, 34), "Low");
  auto* dialog = new TDialog(TRect(0, 0, 34, 8), "Question");
  dialog->options |= ofCentered;
  dialog->insert(new TButton(TRect(6, 5, 16, 7), "~Y~es", cmYes, bfDefault));
  desktop->insert(dialog);
  ASSERT_EQ(dialog->getBounds(), TRect(23, 7, 57, 15));

  struct Step {
    int cols, rows;
    TRect scaled, low, dialog;
  };
  const Step steps[] = {
      {40, 12, TRect(20, 4, 40, 10), TRect(1, 9, 21, 15), TRect(3, 1, 37, 9)},
      {28, 8, TRect(12, 0, 28, 6), TRect(1, 5, 17, 11), TRect(0, 0, 34, 8)},
      {80, 25, TRect(34, 0, 80, 23), TRect(3, 19, 49, 42), TRect(23, 7, 57, 15)},
  };
  for (const Step& step : steps) {
    host.pushResize(step.cols, step.rows);
    runApp();
    EXPECT_EQ(scaled->getBounds(), step.scaled) << step.cols << "x" << step.rows;
    EXPECT_EQ(low->getBounds(), step.low) << step.cols << "x" << step.rows;
    EXPECT_EQ(dialog->getBounds(), step.dialog) << step.cols << "x" << step.rows;
  }
  // The dialog is drawn as it was made: its button above its bottom frame line.
  EXPECT_EQ(text(23, 15, 34), "╚" + repeat("═", 32) + "╝");
  EXPECT_EQ(text(29, 13, 10), "   Yes   ▄");
}

}  // namespace
