#pragma once
// Test fixture for the whole application: Quill's TEditorApp on the headless screen.
//
//   class MyTest : public quilltest::AppTest {};
//   TEST_F(MyTest, Something) {
//     startApp();                 // the start-up box is closed by the first key
//     host.pushKey(kbAltF);
//     at([&] { EXPECT_EQ(...); }); // a check at this point of the script
//     runApp();
//   }
//
// The framework's and the editors' globals, the buffer heap's figures among them, are
// put back after each test, so a test may start the application with another amount of
// free memory.

#include <filesystem>
#include <string>
#include <vector>

#include "app/editorapp.h"
#include "buffers/buffers.h"
#include "platform/keycodes.h"
#include "support/editors/editor_support.h"
#include "support/platform/tempdir.h"

namespace quilltest {

// The application, recording the commands that reach it from the top of the routing
// and those that come back from its handler unhandled.
class RecordingApp : public TEditorApp {
 public:
  void handleEvent(TEvent& event) override {
    if (event.what == evCommand) issued.push_back(event.command);
    TEditorApp::handleEvent(event);
    if (event.what == evCommand) unhandled.push_back(event.command);
  }
  std::vector<uint16_t> issued;
  std::vector<uint16_t> unhandled;
};

class AppTest : public EditorScreenTest {
 protected:
  // Starts the application; unless told otherwise, an Enter scripted first closes the
  // start-up information box, and the records start after it.
  RecordingApp& startApp(bool closeStartupBox = true) {
    RecordingApp& a = start<RecordingApp>();
    if (closeStartupBox) {
      host.pushKey(kbEnter);
      host.pushCall([&a] {
        a.issued.clear();
        a.unhandled.clear();
      });
    }
    return a;
  }
  RecordingApp& recorder() { return static_cast<RecordingApp&>(*app); }

  // The open drop-down box below the menu bar, row by row, as text.
  std::vector<std::string> menuBox() {
    const std::string top = host.rowBytes(1);
    const size_t x = top.find('\xDA');
    if (x == std::string::npos) return {};
    const size_t w = top.find('\xBF', x) - x + 1;
    std::vector<std::string> rows;
    for (int y = 1; y < host.screen().height(); ++y) {
      rows.push_back(text(static_cast<int>(x), y, static_cast<int>(w)));
      if (host.charAt(static_cast<int>(x), y) == 0xC0) break;
    }
    return rows;
  }
  // The column of the open box's left edge, or -1.
  int menuBoxX() const {
    const size_t x = host.rowBytes(1).find('\xDA');
    return x == std::string::npos ? -1 : static_cast<int>(x);
  }
};

// The application in a temporary directory of its own, the current one while the
// test runs, so that the names it types are the test's files.
class AppInTempDirTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    saved = std::filesystem::current_path();
    std::filesystem::current_path(tmp.path());
  }
  void TearDown() override {
    AppTest::TearDown();
    std::filesystem::current_path(saved);
  }

  TempDir tmp;

 private:
  std::filesystem::path saved;
};

}  // namespace quilltest
