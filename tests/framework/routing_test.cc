// Event routing: positional, focused (pre-process, current, post-process), broadcast,
// disabled views, first clicks and modal runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/desktop.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

// Records "name:what" for every event it sees, into a shared log; the focus
// notifications that selection sends are left out.
class Logger : public TView {
 public:
  Logger(const TRect& r, std::string aName, std::vector<std::string>& aLog, bool aClears = false)
      : TView(r), name(std::move(aName)), log(aLog), clears(aClears) {
    // Accepts every kind of event, so an event absent from the log was withheld by the routing and
    // not by the mask.
    eventMask = 0xFFFF;
  }
  void handleEvent(TEvent& event) override {
    TView::handleEvent(event);
    // The base class may already have consumed the event, in which case there is nothing left to
    // record.
    if (event.what == evNothing) return;
    if (event.what == evBroadcast && (event.command == cmReceivedFocus || event.command == cmReleasedFocus))
      return;
    // Logged before clearing, since clearEvent() overwrites the event type.
    log.push_back(name + ":" + std::to_string(event.what));
    if (clears) clearEvent(event);
  }
  std::string name;
  std::vector<std::string>& log;
  bool clears;
};

class Routing : public quilltest::ScreenTest {
 protected:
  std::vector<std::string> log;
};

// The views are inserted in an order unlike the expected one, so the phases must come from the
// options and not from the position in the group. In the log 16 is a key and 256 a command. The
// view "other" is neither current nor marked for a phase, so it hears nothing.
TEST_F(Routing, FocusedEventsGoPreProcessThenCurrentThenPostProcess) {
  start();
  auto* g = new TGroup(TRect(0, 0, 40, 10));
  auto* post = new Logger(TRect(0, 9, 40, 10), "post", log);
  post->options |= ofPostProcess;
  auto* current = new Logger(TRect(0, 1, 40, 9), "current", log);
  current->options |= ofSelectable;
  auto* pre = new Logger(TRect(0, 0, 40, 1), "pre", log);
  pre->options |= ofPreProcess;
  auto* other = new Logger(TRect(0, 0, 1, 1), "other", log);
  g->insert(post);
  g->insert(current);
  g->insert(pre);
  g->insert(other);
  desktop->insert(g);
  ASSERT_EQ(g->current, current);

  send(keyEvent(kbF3));
  EXPECT_EQ(log, (std::vector<std::string>{"pre:16", "current:16", "post:16"}));

  // A view that clears the event ends its journey.
  log.clear();
  // The command is consumed at the current view, so the post-process view no longer gets it.
  current->clears = true;
  send(commandEvent(cmOK));
  EXPECT_EQ(log, (std::vector<std::string>{"pre:256", "current:256"}));
}

// The pre-process and post-process views accept text too, so their absence from the log shows that
// pasted keys skip both phases.
TEST_F(Routing, PastedKeysGoOnlyToTheFocusedViewAndOnlyWhenItTakesText) {
  start();
  auto* g = new TGroup(TRect(0, 0, 40, 10));
  auto* post = new Logger(TRect(0, 9, 40, 10), "post", log);
  post->options |= ofPostProcess | ofTextInput;
  auto* current = new Logger(TRect(0, 1, 40, 9), "current", log, true);
  current->options |= ofSelectable;
  auto* pre = new Logger(TRect(0, 0, 40, 1), "pre", log);
  pre->options |= ofPreProcess | ofTextInput;
  g->insert(post);
  g->insert(current);
  g->insert(pre);
  desktop->insert(g);

  host.pushPaste("a\r\t");
  // Checked in the middle of the script, because the final log could not tell which paste an entry
  // came from.
  host.pushCall([&] {
    EXPECT_EQ(log, std::vector<std::string>{}) << "the focused view takes no text";
    current->options |= ofTextInput;
  });
  host.pushPaste("b");
  host.pushCall([&] { EXPECT_EQ(log, std::vector<std::string>{"current:16"}); });
  // While a button is held the view is in a mouse loop of its own: a paste is dropped.
  host.pushMouse(platform::MouseAction::Press, 5, 5);
  host.pushPaste("c");
  host.pushMouse(platform::MouseAction::Release, 5, 5, 0);
  host.pushPaste("d");
  runApp();
  // One key from "b", the press, the release and one key from "d"; "c" has left no entry.
  EXPECT_EQ(log, (std::vector<std::string>{"current:16", "current:1", "current:2", "current:16"}));
}

// message() returns the view that cleared the event, or null when nobody did. The last view
// inserted is in front and hears the broadcast first.
TEST_F(Routing, BroadcastsReachEverySubviewAndMessageAnswersTheHandler) {
  start();
  auto* a = new Logger(TRect(0, 0, 1, 1), "a", log);
  auto* b = new Logger(TRect(1, 0, 2, 1), "b", log, true);
  auto* c = new Logger(TRect(2, 0, 3, 1), "c", log);
  b->hide();
  desktop->insert(a);
  desktop->insert(b);
  desktop->insert(c);

  // Front to back: c, b (hidden views hear broadcasts too), and b takes it.
  EXPECT_EQ(message(desktop, evBroadcast, 1000, nullptr), b);
  EXPECT_EQ(log, (std::vector<std::string>{"c:512", "b:512"}));
  log.clear();
  // With b no longer clearing, the same broadcast travels on to a and the answer is null.
  b->clears = false;
  EXPECT_EQ(message(desktop, evBroadcast, 1000, nullptr), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"c:512", "b:512", "a:512"}));
}

// The hidden view is inserted last and covers all three points, so it would take every click if it
// were still visible. Screen rows are one more than desktop rows, because of the menu bar.
TEST_F(Routing, MouseGoesToTheTopmostVisibleViewUnderIt) {
  start();
  auto* back = new Logger(TRect(0, 0, 10, 10), "back", log);
  auto* front = new Logger(TRect(5, 5, 15, 15), "front", log);
  auto* hidden = new Logger(TRect(0, 0, 20, 20), "hidden", log);
  desktop->insert(back);
  desktop->insert(front);
  desktop->insert(hidden);
  hidden->hide();

  host.pushClick(6, 6);    // desktop (6, 5): both cover it
  host.pushClick(2, 2);    // only back
  host.pushClick(12, 14);  // only front
  runApp();
  // Presses (1) and releases (2) alike.
  EXPECT_EQ(log, (std::vector<std::string>{"front:1", "front:2", "back:1", "back:2", "front:1", "front:2"}));
}

TEST_F(Routing, DisabledViewsGetBroadcastsOnly) {
  start();
  auto* v = new Logger(TRect(0, 0, 10, 10), "v", log);
  // Selectable, so that being disabled is the reason why the key does not arrive.
  v->options |= ofSelectable;
  desktop->insert(v);
  v->setState(sfDisabled, true);
  send(keyEvent(kbEnter));
  host.pushClick(1, 2);
  runApp();
  message(desktop, evBroadcast, 1000, nullptr);
  // Of the key, the click and the broadcast, just the broadcast (512) is logged.
  EXPECT_EQ(log, (std::vector<std::string>{"v:512"}));
}

// Clicking a view that is not current selects it first, and ofFirstClick decides whether the view
// also gets that click.
TEST_F(Routing, FirstClickSelectsAndIsSwallowedUnlessOfFirstClick) {
  start();
  auto* a = new quilltest::Probe(TRect(0, 0, 10, 5), 'a');
  auto* b = new quilltest::Probe(TRect(20, 0, 30, 5), 'b');
  a->options |= ofSelectable;
  b->options |= ofSelectable | ofFirstClick;
  desktop->insert(a);
  desktop->insert(b);
  // The first selectable view inserted is current, so the click on b below really changes the
  // selection.
  ASSERT_EQ(desktop->current, a);

  host.pushClick(22, 2);  // b: selected, and it sees the click
  host.pushClick(2, 2);   // a: selected, click swallowed
  host.pushClick(2, 2);   // a again: now it sees it
  runApp();
  EXPECT_EQ(desktop->current, a);
  ASSERT_EQ(b->received.size(), 1u);
  EXPECT_EQ(b->received[0].what, evMouseDown);
  // Two clicks hit a but it recorded one, since the first was used up by selecting it.
  EXPECT_EQ(a->received.size(), 1u);
}

// While the dialog is modal, a click beyond its bounds is dropped even though another view lies
// under it. Keys have no position and go to the dialog's current view.
TEST_F(Routing, ModalViewTakesEveryEventAndPositionalOnesOnlyInside) {
  start();
  auto* outside = new Logger(TRect(0, 0, 10, 10), "outside", log);
  desktop->insert(outside);
  auto* dialog = new TGroup(TRect(20, 5, 40, 15));
  auto* inside = new Logger(TRect(0, 0, 20, 10), "inside", log);
  inside->options |= ofSelectable;
  dialog->insert(inside);

  host.pushClick(2, 2);   // outside the modal view: nobody
  host.pushClick(25, 8);  // inside
  host.pushKey(kbF2);
  host.pushCall([&] { dialog->endModal(cmYes); });
  // Gives the loop one more event after endModal(). It is still delivered, which accounts for the
  // last "inside:16" in the log.
  host.pushKey(kbNoKey);
  uint16_t result = runModal(dialog);

  EXPECT_EQ(result, cmYes);
  EXPECT_EQ(log, (std::vector<std::string>{"inside:1", "inside:2", "inside:16", "inside:16"}));
  EXPECT_EQ(dialog->owner, nullptr);  // removed again
  EXPECT_FALSE(dialog->state & sfModal);
  // The modal run does not take ownership, so the test deletes the dialog.
  delete dialog;
}

// endModal() called on a plain subview is passed up to the modal view that contains it. The
// application's own endState stays 0, so ending a dialog does not end the program.
TEST_F(Routing, EndModalReachesTheInnermostModalView) {
  start();
  auto* dialog = new TGroup(TRect(20, 5, 40, 15));
  auto* inner = new quilltest::Probe(TRect(0, 0, 5, 5), 'i');
  dialog->insert(inner);
  host.pushCall([&] { inner->endModal(cmNo); });
  host.pushKey(kbNoKey);
  EXPECT_EQ(runModal(dialog), cmNo);
  EXPECT_EQ(app->endState, 0);
  delete dialog;
}

}  // namespace
