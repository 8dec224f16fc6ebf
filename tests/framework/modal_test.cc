// Modal runs ended by an exception, as a test script that runs out ends them: the view
// that was made for the run goes, and its owner is left as it was before the run.
#include <gtest/gtest.h>

#include <memory>

#include "framework/dialog.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "framework/menus.h"
#include "framework/msgbox.h"
#include "framework/window.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::ScriptExhausted;

template <class T>
int countOf(TGroup& group) {
  int n = 0;
  group.forEach([&n](TView* v) { n += dynamic_cast<T*>(v) != nullptr; });
  return n;
}

class ModalExceptions : public quilltest::ScreenTest {
 protected:
  // A window in front on the desktop, the one that has the focus before each run.
  TWindow* startWithWindow() {
    start();
    auto* w = new TWindow(TRect(0, 0, 30, 10), "Before", 1);
    desktop->insert(w);
    return w;
  }
};

TEST_F(ModalExceptions, AMessageBoxGoesAndTheDesktopGetsItsFocusBack) {
  TWindow* before = startWithWindow();
  EXPECT_THROW(messageBox("Nobody answers.", mfError | mfOKButton), ScriptExhausted);
  EXPECT_EQ(countOf<TDialog>(*desktop), 0);
  EXPECT_EQ(messageBoxText(), "");
  EXPECT_EQ(desktop->current, before);
  EXPECT_TRUE(before->getState(sfActive));
}

TEST_F(ModalExceptions, AHistoryListGoesWithTheDialogItDroppedFrom) {
  startWithWindow();
  historyAdd(3, "earlier");
  auto d = std::make_unique<TDialog>(TRect(0, 0, 30, 9), "Find");
  auto* line = new TInputLine(TRect(2, 2, 20, 3), 20);
  d->insert(line);
  d->insert(new THistory(TRect(20, 2, 23, 3), line, 3));
  host.pushKey(kbDown);
  host.pushCall([&] { ASSERT_EQ(countOf<THistoryWindow>(*d), 1); });
  EXPECT_THROW(desktop->execView(d.get()), ScriptExhausted);
  EXPECT_EQ(countOf<THistoryWindow>(*d), 0);
  EXPECT_EQ(d->owner, nullptr) << "the run inserted it and takes it out again";
  EXPECT_FALSE(d->getState(sfModal));
}

TEST_F(ModalExceptions, AnOpenMenuClosesItsBoxes) {
  startWithWindow();
  delete menuBar->menu;
  menuBar->menu =
      newMenu(newSubMenu("~F~ile", hcNoContext, newMenu(newItem("~N~ew", "", 0, 101, hcNoContext))));
  host.pushKey(kbAltF);
  host.pushCall([&] { ASSERT_EQ(countOf<TMenuBox>(*app), 1); });
  EXPECT_THROW(app->run(), ScriptExhausted);
  EXPECT_EQ(countOf<TMenuBox>(*app), 0);
  EXPECT_EQ(menuBar->current, nullptr);
}

}  // namespace
