// Dialogs: the gray look, ending a modal run by every key and click, the focus and
// the default button, disabled buttons, valid, and non-modal dialogs on the desktop.
#include "framework/dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/button.h"
#include "framework/inputline.h"
#include "framework/label.h"
#include "framework/statictext.h"
#include "platform/keycodes.h"
#include "support/framework/controls_fixture.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::HeadlessPlatform;
using quilltest::KeyTaker;
using quilltest::Recorder;
using Attrs = std::vector<uint8_t>;
using quilltest::click;
using quilltest::Script;

constexpr uint8_t background = 0x7F, staticText = 0x70;
constexpr uint8_t faceNormal = 0x20, faceDefault = 0x2B, faceFocused = 0x2F, faceDisabled = 0x78;

// Counts the cmCancel commands it is given before the dialog's own handling sees them,
// as a dialog that must undo something on cancel does.
class CountingDialog : public TDialog {
 public:
  using TDialog::TDialog;
  void handleEvent(TEvent& event) override {
    if (event.what == evCommand && event.command == cmCancel) ++cancels;
    TDialog::handleEvent(event);
  }
  int cancels = 0;
};

// A control that refuses to let the dialog end, except by cancelling.
class Refuser : public TView {
 public:
  Refuser() : TView(TRect(1, 1, 2, 2)) {}
  bool valid(uint16_t command) override {
    asked.push_back(command);
    return command == cmCancel;
  }
  std::vector<uint16_t> asked;
};

class Dialog : public quilltest::ScreenTest {
 protected:
  // A 30x8 dialog centred on the desktop: on screen at (25, 8). Yes (the default) has
  // its face on row 13, columns 28 to 36; No on columns 40 to 48; the close icon is at
  // columns 27 to 29 of row 8.
  // With an input line, a key-taking view comes first in insertion order.
  CountingDialog* build(bool withInputLine = false) {
    start();
    dialog = new CountingDialog(TRect(0, 0, 30, 8), "Test");
    dialog->options |= ofCentered;
    dialog->insert(new TStaticText(TRect(2, 2, 28, 3), "Save the changes?"));
    if (withInputLine) dialog->insert(new KeyTaker(TRect(2, 3, 20, 4)));
    yes = new TButton(TRect(3, 5, 13, 7), "~Y~es", cmYes, bfDefault);
    no = new TButton(TRect(15, 5, 25, 7), "~N~o", cmNo, bfNormal);
    dialog->insert(yes);
    dialog->insert(no);
    return dialog;
  }

  CountingDialog* dialog = nullptr;
  TButton* yes = nullptr;
  TButton* no = nullptr;
};

TEST_F(Dialog, IsGrayWithItsControlsInDialogColours) {
  build();
  std::vector<std::string> rows;
  Attrs colours;
  runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushCall([&] {
      rows = block(25, 8, 30, 8);
      colours = {attr(26, 9), attr(27, 10), attr(28, 13), attr(31, 13), attr(40, 13), attr(43, 13)};
    });
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "╔═[■]═══════ Test ═══════════╗",
                      "║                            ║",
                      "║ Save the changes?          ║",
                      "║                            ║",
                      "║                            ║",
                      "║     Yes   ▄     No    ▄    ║",
                      "║   ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀    ║",
                      "╚════════════════════════════╝",
                  }));
  // Yes has the focus; its hot letter, No's face and hot letter.
  EXPECT_EQ(colours, (Attrs{background, staticText, faceFocused, 0x2E, faceNormal, 0x2E}));
  // Once the run ends the dialog is gone from the desktop and from the screen.
  EXPECT_EQ(dialog->owner, nullptr);
  EXPECT_EQ(text(25, 13, 30), text(25, 20, 30));
  delete dialog;
}

TEST_F(Dialog, EndsWithTheCommandOfTheWayItWasClosed) {
  struct Case {
    const char* what;
    Script script;
    uint16_t expected;
    int cancelsSeen;
  };
  const Case cases[] = {
      {"Enter presses the default", [](auto& h) { h.pushKey(kbEnter); }, cmYes, 0},
      {"Esc", [](auto& h) { h.pushKey(kbEsc); }, cmCancel, 1},
      {"the close icon", [](auto& h) { click(h, 28, 8); }, cmCancel, 1},
      {"a click on No", [](auto& h) { click(h, 44, 13); }, cmNo, 0},
      {"a click on Yes", [](auto& h) { click(h, 30, 13); }, cmYes, 0},
      {"No's hot letter", [](auto& h) { h.pushText("n"); }, cmNo, 0},
      {"Alt+No's hot letter", [](auto& h) { h.pushKey(kbAltN); }, cmNo, 0},
      {"Space on the focused button", [](auto& h) { h.pushKey(kbSpace); }, cmYes, 0},
      {"Tab, then Enter presses the focused button", [](auto& h) { h.pushKey(kbTab), h.pushKey(kbEnter); },
       cmNo, 0},
      {"Tab, Shift+Tab, Enter: the default is back",
       [](auto& h) { h.pushKey(kbTab), h.pushKey(kbShiftTab, kbLeftShift), h.pushKey(kbEnter); }, cmYes, 0},
      {"a click outside the dialog does nothing", [](auto& h) { h.pushClick(2, 3), h.pushKey(kbEsc); },
       cmCancel, 1},
  };
  for (const Case& c : cases) {
    build();
    EXPECT_EQ(runModal(dialog, c.script), c.expected) << c.what;
    EXPECT_EQ(dialog->cancels, c.cancelsSeen) << c.what;
    delete dialog;
  }
}

TEST_F(Dialog, TheDefaultFollowsTheFocusedButtonAndComesBack) {
  build(true);
  std::vector<Attrs> seen;
  auto look = [&] { seen.push_back({attr(28, 13), attr(40, 13)}); };
  uint16_t result = runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushCall(look);
    h.pushKey(kbTab);
    h.pushCall(look);
    h.pushKey(kbTab);
    h.pushCall(look);
    h.pushKey(kbTab);
    h.pushCall(look);
    h.pushKey(kbEnter);  // from the input line: the default button
  });
  EXPECT_EQ(seen, (std::vector<Attrs>{
                      {faceDefault, faceNormal},  // the input line has the focus
                      {faceFocused, faceNormal},  // Yes
                      {faceNormal, faceFocused},  // No, which is now the default
                      {faceDefault, faceNormal},  // back on the input line
                  }));
  EXPECT_EQ(result, cmYes);
  delete dialog;
}

TEST_F(Dialog, TabOrderIsInsertionOrderAndSkipsWhatCannotTakeTheFocus) {
  start();
  dialog = new CountingDialog(TRect(0, 0, 40, 8), "Order");
  // Inserted right to left, with a static text and a disabled button among them.
  auto* c = new TButton(TRect(26, 2, 36, 4), "C", 300, bfNormal);
  auto* b = new TButton(TRect(14, 2, 24, 4), "B", 301, bfNormal);
  auto* off = new TButton(TRect(2, 5, 12, 7), "Off", cmNo, bfNormal);
  auto* a = new TButton(TRect(2, 2, 12, 4), "A", 302, bfNormal);
  dialog->insert(c);
  dialog->insert(new TStaticText(TRect(14, 5, 30, 6), "text"));
  dialog->insert(b);
  dialog->insert(off);
  dialog->insert(a);
  std::vector<TView*> order;
  auto note = [&] { order.push_back(dialog->current); };
  TView::disableCommand(cmNo);
  runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushCall(note);
    for (int i = 0; i < 3; ++i) h.pushKey(kbTab), h.pushCall(note);
    h.pushKey(kbShiftTab, kbLeftShift), h.pushCall(note);
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(order, (std::vector<TView*>{c, b, a, c, a}));
  delete dialog;
}

TEST_F(Dialog, ADisabledButtonRefusesEveryWayOfPressingIt) {
  build();
  TView::disableCommand(cmYes);
  message(dialog, evBroadcast, cmCommandSetChanged, nullptr);
  uint8_t face = 0;
  std::vector<TView*> focus;
  uint16_t result = runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushCall([&] { face = attr(28, 13); });
    h.pushKey(kbEnter);  // Yes is the default
    click(h, 30, 13);    // Yes itself
    h.pushKey(kbAltY);
    h.pushKey(kbSpace);  // it still has the focus it had before it was disabled
    h.pushKey(kbTab);    // No; Yes cannot get the focus back
    h.pushCall([&] { focus.push_back(dialog->current); });
    h.pushKey(kbTab);
    h.pushCall([&] { focus.push_back(dialog->current); });
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(result, cmCancel);
  EXPECT_EQ(face, faceDisabled);
  EXPECT_EQ(focus, (std::vector<TView*>{no, no}));
  delete dialog;
}

TEST_F(Dialog, EndsOnlyWhenItsControlsAreValidButCancelNeverAsks) {
  build();
  auto* refuser = new Refuser;
  dialog->insert(refuser);
  uint16_t result = runModal(dialog, [](HeadlessPlatform& h) {
    h.pushKey(kbEnter);  // Yes: refused, the dialog stays
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(result, cmCancel);
  EXPECT_EQ(refuser->asked, (std::vector<uint16_t>{cmYes}));
  delete dialog;
}

TEST_F(Dialog, AnInputLineKeepsItsLettersWhileAltReachesLabelsAndButtons) {
  start();
  // The find dialog's shape: a labelled input line above OK (the default) and Cancel.
  dialog = new CountingDialog(TRect(0, 0, 38, 12), "Find");
  dialog->options |= ofCentered;
  auto* input = new TInputLine(TRect(3, 3, 32, 4), 80);
  dialog->insert(input);
  dialog->insert(new TLabel(TRect(2, 2, 15, 3), "~T~ext to find", input));
  auto* ok = new TButton(TRect(14, 9, 24, 11), "O~K~", cmOK, bfDefault);
  dialog->insert(ok);
  dialog->insert(new TButton(TRect(26, 9, 36, 11), "Cancel", cmCancel, bfNormal));
  std::vector<std::string> texts;
  std::vector<TView*> focus;
  uint16_t result = runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushText("ok");  // into the line: OK's hot letter alone does not press it
    h.pushCall([&] { texts.push_back(input->data); });
    h.pushKey(kbTab);
    h.pushCall([&] { focus.push_back(dialog->current); });
    h.pushKey(kbAltT);  // the label gives the line the focus back (its text selected)
    h.pushCall([&] { focus.push_back(dialog->current); });
    h.pushText("x");
    h.pushCall([&] { texts.push_back(input->data); });
    h.pushKey(kbEnter);  // from the line: the default button
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"ok", "x"}));
  EXPECT_EQ(focus, (std::vector<TView*>{ok, input}));
  EXPECT_EQ(result, cmOK);

  // Alt+hot letter presses OK from within the line.
  EXPECT_EQ(runModal(dialog, [](HeadlessPlatform& h) { h.pushKey(kbAltK); }), cmOK);
  delete dialog;
}

TEST_F(Dialog, OnTheDesktopEnterAndBroadcastButtonsStayInTheirOwnDialog) {
  start();
  // Two non-modal dialogs, each with a default button and a broadcast button.
  auto make = [](int x, uint16_t deflt, uint16_t tell) {
    auto* d = new TDialog(TRect(x, 0, x + 30, 8), "D");
    d->options |= ofFirstClick;
    auto* bcast = new TButton(TRect(3, 2, 8, 4), "7", tell, bfBroadcast);
    bcast->options &= static_cast<uint16_t>(~ofSelectable);
    d->insert(bcast);
    d->insert(new TButton(TRect(3, 5, 13, 7), "O~K~", deflt, bfDefault));
    auto* r = new Recorder;
    d->insert(r);
    return std::make_pair(d, r);
  };
  auto [back, backLog] = make(0, 400, 410);
  auto [front, frontLog] = make(40, 401, 411);
  desktop->insert(back);
  desktop->insert(front);
  auto* desktopLog = new Recorder;
  desktop->insert(desktopLog);
  ASSERT_EQ(desktop->current, front);

  host.pushKey(kbEnter);  // presses the front dialog's default only
  host.pushKey(kbEsc);    // a non-modal dialog stays open
  host.pushClick(4, 3);   // the back dialog's broadcast button, through the first click
  runApp();
  EXPECT_EQ(desktopLog->commands(), (std::vector<uint16_t>{401, cmCancel}));
  EXPECT_EQ(backLog->broadcasts(), (std::vector<uint16_t>{cmRecordHistory, 410}));
  EXPECT_EQ(backLog->infoOf(evBroadcast, 410), back->at(2));
  EXPECT_EQ(frontLog->broadcasts(), (std::vector<uint16_t>{cmDefault, cmRecordHistory}));
  EXPECT_EQ(front->owner, desktop);
  EXPECT_EQ(desktop->current, back);
}

}  // namespace
