// A paste is text, never commands: controls, dialogs, menus, the status line, key
// commands and a keyboard drag ignore pasted keys, which only a focused view that takes
// text receives.
#include <gtest/gtest.h>

#include <vector>

#include "framework/button.h"
#include "framework/cluster.h"
#include "framework/dialog.h"
#include "framework/listviewer.h"
#include "framework/menus.h"
#include "framework/statusline.h"
#include "framework/window.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using Cmds = std::vector<uint16_t>;

// Letters that are hot keys or item initials below, a space, Enter, Esc and Tab.
constexpr const char* kHostilePaste = "abotxnq \r\x1b\t";

constexpr uint16_t cmNew = 101, cmLetter = 102;

// A program whose menu item and status key are plain letters, as key commands can be.
class CommandApp : public TApplication {
 public:
  CommandApp() { initProgram(); }
  void initMenuBar() override {
    TRect r = getExtent();
    r.b.y = r.a.y + 1;
    menuBar = new TMenuBar(
        r, newMenu(newSubMenu(
               "~F~ile", hcNoContext,
               newMenu(newItem("~N~ew", "", 0, cmNew, hcNoContext,
                               newItem("E~x~it", "q", platform::charKeyCode('q'), cmQuit, hcNoContext))))));
  }
  void initStatusLine() override {
    TRect r = getExtent();
    r.a.y = r.b.y - 1;
    statusLine = new TStatusLine(r, newStatusDef(0, 0xFFFF,
                                                 newStatusKey("~t~ Letter", platform::charKeyCode('t'),
                                                              cmLetter, newStatusKey("", kbF10, cmMenu))));
  }
  void handleEvent(TEvent& event) override {
    if (event.what == evCommand) commands.push_back(event.command);
    TApplication::handleEvent(event);
  }
  Cmds commands;
};

class Pastes : public quilltest::ScreenTest {};

TEST_F(Pastes, MenusTheStatusLineAndKeyCommandsIgnoreThem) {
  auto& a = start<CommandApp>();
  host.pushPaste(kHostilePaste);  // nothing has the focus but the desktop
  host.pushKey(kbF10);            // the bar, its first title chosen
  host.pushPaste(kHostilePaste);
  host.pushKey(kbDown);  // its box
  host.pushPaste(kHostilePaste);
  host.pushCall([&] {
    EXPECT_EQ(text(2, 2, 5), " New ") << "the box is still open";
    EXPECT_EQ(a.commands, Cmds{cmMenu}) << "only the typed F10";
  });
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  host.pushKey(platform::charKeyCode('t'));  // typed, the same letter is a command
  runApp();
  EXPECT_EQ(a.commands, (Cmds{cmMenu, cmLetter}));
}

TEST_F(Pastes, ControlsAndTheDialogsEnterAndEscIgnoreThem) {
  start();
  auto* d = new TDialog(TRect(10, 2, 60, 20), "Controls");
  auto* ok = new TButton(TRect(2, 14, 12, 16), "~O~K", cmOK, bfDefault);
  auto* boxes = new TCheckBoxes(TRect(2, 2, 20, 4), {"~A~lpha", "~B~eta"});
  auto* radios = new TRadioButtons(TRect(22, 2, 40, 4), {"O~n~e", "~T~wo"});
  auto* list = new TListBox(TRect(2, 6, 30, 12), 1, nullptr);
  list->newList({"apple", "banana", "orange", "tomato"});
  d->insert(boxes);
  d->insert(radios);
  d->insert(list);
  d->insert(ok);
  d->insert(new TButton(TRect(14, 14, 26, 16), "~C~ancel", cmCancel, bfNormal));
  for (TView* control : std::vector<TView*>{boxes, radios, list, ok}) {
    host.pushCall([control] { control->focus(); });
    host.pushPaste(kHostilePaste);
    host.pushCall([=] {
      EXPECT_TRUE(control->getState(sfFocused)) << "a pasted Tab moved the focus";
      EXPECT_EQ(boxes->value, 0u);
      EXPECT_EQ(radios->value, 0u);
      EXPECT_EQ(list->focused, 0);
    });
  }
  host.pushCall([boxes] { boxes->focus(); });
  host.pushKey(kbSpace);  // typed, it does toggle
  host.pushKey(kbEsc);
  EXPECT_EQ(runModal(d), cmCancel) << "a pasted Enter or Esc ended the dialog";
  EXPECT_EQ(boxes->value, 1u);
  delete d;
}

TEST_F(Pastes, AKeyboardDragIgnoresThemAndItsWindowGetsNone) {
  start();
  auto* w = new TWindow(TRect(10, 5, 40, 15), "Drag", 1);
  auto* text = new quilltest::Probe(TRect(1, 1, 29, 9), 't');
  text->options |= ofSelectable | ofTextInput;
  text->clearEvents = false;
  w->insert(text);
  desktop->insert(w);
  host.pushKey(kbCtrlF5);
  host.pushPaste("\r\x1b");
  host.pushKey(kbRight);
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(w->origin.x, 11) << "the drag ended on a pasted key";
  for (const TEvent& e : text->received) EXPECT_FALSE(e.what == evKeyDown && e.pasted);
}

}  // namespace
