// Message boxes: title, text and buttons for each kind of options, the answer of each
// way of closing them, long texts, a given rectangle, and boxes before the desktop.
#include "framework/msgbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/desktop.h"
#include "framework/dialog.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using quilltest::click;
using quilltest::Script;

class MessageBox : public quilltest::ScreenTest {
 protected:
  // Shows the box, takes a picture of its rows while it runs, answers by the script.
  uint16_t show(std::string_view msg, uint16_t options, std::initializer_list<FormatArg> params,
                const Script& script, int top = 8, int height = 9, int left = 20, int width = 40) {
    rows.clear();
    focusedFaceAt = 0;
    host.pushCall([=, this] {
      rows = block(left, top, width, height);
      for (int x = left + width - 1; x >= left; --x)
        if (attr(x, top + height - 3) == 0x2F) focusedFaceAt = x;
    });
    script(host);
    uint16_t answer = messageBox(msg, options, params);
    EXPECT_TRUE(host.scriptEmpty());
    return answer;
  }
  std::vector<std::string> rows;
  int focusedFaceAt = 0;  // the leftmost column of the focused button's face, or 0
};

using Rows = std::vector<std::string>;

// A 40x9 box centred on the 80x23 desktop lies on screen rows 8 to 16, columns 20 to 59;
// its text starts in its column 3 and its buttons' faces are on its row 6 (screen row 14).
TEST_F(MessageBox, EachKindHasItsTitleTextAndButtons) {
  const std::string yesNoCancel = "║     Yes   ▄     No    ▄   Cancel  ▄  ║";
  const std::string okCancel = "║           OK    ▄   Cancel  ▄        ║";
  struct Case {
    const char* what;
    uint16_t options;
    const char* title;
    std::string buttons;  // the row of the buttons' faces
    int firstFace;        // the screen column where the first button's face begins
    Script answer;
    uint16_t expected;
  };
  const Case cases[] = {
      {"error with OK", mfError | mfOKButton, " Error ", "║                 OK    ▄              ║", 35,
       [](auto& h) { h.pushKey(kbEnter); }, cmOK},
      {"information with Yes, No and Cancel: Enter", mfInformation | mfYesNoCancel, " Information ",
       yesNoCancel, 23, [](auto& h) { h.pushKey(kbEnter); }, cmYes},
      {"information with Yes, No and Cancel: n", mfInformation | mfYesNoCancel, " Information ", yesNoCancel,
       23, [](auto& h) { h.pushText("n"); }, cmNo},
      {"information with Yes, No and Cancel: a click on Cancel", mfInformation | mfYesNoCancel,
       " Information ", yesNoCancel, 23, [](auto& h) { click(h, 50, 14); }, cmCancel},
      {"information with Yes, No and Cancel: Esc", mfInformation | mfYesNoCancel, " Information ",
       yesNoCancel, 23, [](auto& h) { h.pushKey(kbEsc); }, cmCancel},
      {"confirmation with OK and Cancel: Tab, Enter", mfConfirmation | mfOKCancel, " Confirm ", okCancel, 29,
       [](auto& h) { h.pushKey(kbTab), h.pushKey(kbEnter); }, cmCancel},
      {"warning with Yes and No: Alt+N", mfWarning | mfYesButton | mfNoButton, " Warning ",
       "║           Yes   ▄     No    ▄        ║", 29, [](auto& h) { h.pushKey(kbAltN); }, cmNo},
      {"a box without buttons: the close icon", mfWarning, " Warning ",
       "║                                      ║", 0, [](auto& h) { click(h, 23, 8); }, cmCancel},
  };
  for (const Case& c : cases) {
    start();
    EXPECT_EQ(show("Text here.", c.options, {}, c.answer), c.expected) << c.what;
    ASSERT_EQ(rows.size(), 9u) << c.what;
    EXPECT_NE(rows[0].find(c.title), std::string::npos) << c.what << ": " << rows[0];
    EXPECT_EQ(rows[2], "║  Text here.                          ║") << c.what;
    EXPECT_EQ(rows[6], c.buttons) << c.what;
    EXPECT_EQ(rows[8], "╚══════════════════════════════════════╝") << c.what;
    // The first button has the focus (so it is the default).
    if (c.firstFace) {
      EXPECT_EQ(focusedFaceAt, c.firstFace) << c.what;
    }
  }
}

TEST_F(MessageBox, FormatsItsTextWrapsItAndGrowsForALongName) {
  start();
  show("%s has been modified. Save?", mfInformation | mfYesNoCancel, {"NOTES.TXT"},
       [](auto& h) { h.pushKey(kbEsc); });
  EXPECT_EQ(rows[2], "║  NOTES.TXT has been modified. Save?  ║");

  // With a name of 200 characters the text takes 7 rows of 35: the box grows to 12
  // rows (screen rows 6 to 17) and shows the whole name.
  std::string name = "/" + std::string(198, 'd') + "/";
  show(
      "Error reading file %s.", mfError | mfOKButton, {name}, [](auto& h) { h.pushKey(kbEnter); }, 6, 12);
  EXPECT_EQ(rows[2], "║  Error reading file                  ║");
  std::string shown;
  for (size_t y = 3; y <= 8; ++y) shown += rows[y].substr(5, 35);  // past "║" (3 bytes) and 2 blanks
  EXPECT_EQ(shown.substr(0, 201), name + ".");
  EXPECT_EQ(rows[9], "║                 OK    ▄              ║");
  EXPECT_EQ(rows[11], "╚══════════════════════════════════════╝");
}

TEST_F(MessageBox, AGivenRectangleIsUsedAsItIs) {
  start();
  // The replace prompt's box: desktop rows 1 to 7, columns 20 to 59 (screen rows 2 to 8).
  TRect r(0, 1, 40, 8);
  r.move((desktop->size.x - 40) / 2, 0);
  const std::string pattern = text(20, 1, 40);
  host.pushCall([this] { rows = block(20, 1, 40, 9); });
  host.pushText("y");
  EXPECT_EQ(messageBoxRect(r, "Replace this occurence?", mfInformation | mfYesNoCancel), cmYes);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], pattern);
  EXPECT_NE(rows[1].find(" Information "), std::string::npos);
  EXPECT_EQ((Rows{rows.begin() + 2, rows.end()}), (Rows{
                                                      "║                                      ║",
                                                      "║  Replace this occurence?             ║",
                                                      "║                                      ║",
                                                      "║     Yes   ▄     No    ▄   Cancel  ▄  ║",
                                                      "║   ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀  ║",
                                                      "╚══════════════════════════════════════╝",
                                                      pattern,
                                                  }));
}

// An application that has not made its desktop yet.
class NoDesktopApp : public TApplication {
 public:
  NoDesktopApp() { initProgram(); }
  void initDesktop() override {}
  void initStatusLine() override {}
};

TEST_F(MessageBox, RunsOnTheApplicationBeforeThereIsADesktop) {
  start<NoDesktopApp>();
  ASSERT_EQ(desktop, nullptr);
  // Centred on the 80x25 screen: rows 8 to 16.
  EXPECT_EQ(show(
                "Starting.", mfInformation | mfOKButton, {}, [](auto& h) { h.pushKey(kbEnter); }, 8, 9),
            cmOK);
  EXPECT_NE(rows[0].find(" Information "), std::string::npos);
  EXPECT_EQ(rows[2], "║  Starting.                           ║");
  EXPECT_EQ(app->firstThat([](TView* p) { return dynamic_cast<TDialog*>(p) != nullptr; }), nullptr);
}

}  // namespace
