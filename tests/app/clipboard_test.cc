// The terminal's clipboard through the application: Cut and Copy (by key and by menu)
// and the calculator's copy hand it their text, in UTF-8 with LF line ends; a copy too
// large for it reaches the clipboard window alone, and the user is told so once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/accessorycmds.h"
#include "editors/editors.h"
#include "platform/cp437.h"
#include "support/app/app_fixture.h"
#include "support/editors/editor_support.h"
#include "support/platform/tempdir.h"

namespace {

using Texts = std::vector<std::string>;

class TerminalClipboard : public quilltest::AppTest {
 protected:
  TEditor* startWith(const std::string& text) {
    start<TEditorApp>(std::vector<std::string>{tmp.write("t.txt", text)});
    return dynamic_cast<TEditWindow*>(desktop->current)->editor;
  }
  void selectRight(int n) {
    for (int i = 0; i < n; ++i) host.pushKey(kbRight, kbLeftShift);
  }

  TempDir tmp;
};

TEST_F(TerminalClipboard, CutAndCopyHandTheirTextOver) {
  const TEditor* e = startWith("one two\nthree \xB0\xB1\n");
  selectRight(3);
  host.pushKey(kbCtrlIns);  // Copy: "one"
  host.pushKey(kbEnd);
  selectRight(7);
  host.pushKey(kbShiftDel);  // Cut: the line end and "three "
  selectRight(2);
  host.pushKey(kbAltE);
  host.pushText("c");  // Edit, Copy: the box characters
  host.pushKey(kbEnd);
  host.pushKey(kbCtrlK);
  host.pushText("k");  // Ctrl+K K with nothing selected hands nothing over
  host.pushKey(kbAltX);
  host.pushText("n");
  app->run();
  EXPECT_EQ(host.clipboardTexts, (Texts{"one", "\nthree ", "░▒"}));
  // The copy of nothing empties the clipboard window; the terminal's keeps its text.
  EXPECT_EQ(quilltest::textOf(*clipboard), "");
  EXPECT_EQ(quilltest::textOf(*e), "one two\xB0\xB1\r\n");
}

TEST_F(TerminalClipboard, ACopyTooLargeForTheTerminalReachesTheClipboardWindowAloneAndIsToldOnce) {
  // 35000 box characters: 105000 bytes in UTF-8.
  const std::string big(35000, '\xB0');
  TEditor* e = startWith(big + "\nsmall\n");
  const std::string notice =
      "The text is in Quill's clipboard only: the terminal's clipboard takes up to 100 KB.";
  host.pushKey(kbDown, kbLeftShift);
  host.pushKey(kbCtrlIns);
  at([&] {
    EXPECT_EQ(messageBoxText().rfind(notice, 0), 0u) << messageBoxText().substr(0, 200);
    EXPECT_TRUE(host.clipboardTexts.empty());
    EXPECT_EQ(clipboard->bufLen, 3 * big.size() + 2);  // the clipboard window has it, in UTF-8
  });
  host.pushKey(kbEnter);
  host.pushKey(kbHome);  // the start of "small"
  selectRight(5);
  host.pushKey(kbCtrlIns);
  host.pushKey(kbCtrlPgUp);
  host.pushKey(kbDown, kbLeftShift);
  host.pushKey(kbShiftDel);  // too large again: cut all the same, and not told again
  at([&] {
    EXPECT_EQ(messageBoxText(), "");
    EXPECT_EQ(host.clipboardTexts, (Texts{"small"}));
    EXPECT_EQ(quilltest::textOf(*e), "small\r\n");
    EXPECT_EQ(quilltest::textOf(*clipboard), platform::cp437TextToUtf8(big) + "\r\n");  // for Paste
  });
  host.pushKey(kbAltX);
  host.pushText("n");
  app->run();
}

TEST_F(TerminalClipboard, TheCalculatorsCopyToo) {
  startApp();
  message(app.get(), evCommand, cmCalculator, nullptr);
  host.pushText("3-5=");
  host.pushKey(kbCtrlIns);
  runApp();
  EXPECT_EQ(host.clipboardTexts, (Texts{"-2"}));
}

}  // namespace
