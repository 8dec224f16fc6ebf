#pragma once
// Test fixture for anything built on the framework: installs a headless platform,
// builds an application on it, and reads the screen back.
//
//   class MyTest : public quilltest::ScreenTest {};
//   TEST_F(MyTest, Something) {
//     auto& app = start();                      // a TestApp on an 80x25 screen
//     desktop->insert(new quilltest::Probe(TRect(2, 2, 10, 5), 'a'));
//     host.pushKey(kbF3);                       // script input...
//     runApp();                                 // ...run until the script is used up
//     EXPECT_EQ(row(3).substr(2, 8), "aaaaaaaa");
//   }
//
// runApp() ends the script by ending the program's modal loop (and a button-less
// mouse move for it to notice), so app.run() returns once every scripted event is
// handled; a modal loop still running then throws ScriptExhausted.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "framework/application.h"
#include "framework/desktop.h"
#include "framework/palette.h"
#include "framework/view.h"
#include "platform/headless.h"

// Geometry in failure messages, found by argument-dependent lookup.
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "TRect(" << r.a.x << ", " << r.a.y << ", " << r.b.x << ", " << r.b.y << ")";
}

namespace quilltest {

// Input for a modal run, scripted before it starts.
using Script = std::function<void(platform::HeadlessPlatform&)>;

// Puts the framework's globals back as the test program started with them: the mouse
// settings, the screen mode, palette and shadow, the enabled commands; and empties the
// history lists. The first call takes the values, so the fixtures call it as they are
// made, before their test, and again when it ends.
void resetFrameworkState();

// A press and release at one cell with no wait after it (pushClick waits), so that a
// modal run it ends leaves nothing of the script.
void click(platform::HeadlessPlatform& h, int x, int y);

// s without its trailing blanks.
std::string trimmed(std::string s);

// The entries of after that differ from before, with their new values; a changed
// length shows as entry 0.
using PaletteChanges = std::map<int, int>;
PaletteChanges paletteChanges(const TPalette& before, const TPalette& after);

// A TApplication that initialises itself: the usual shape of an application class.
class TestApp : public TApplication {
 public:
  TestApp() { initProgram(); }
};

// A view that fills itself with one character in its colour 1 (or a given attribute
// mapped through nothing, when attr is not 0) and records the events it receives.
class Probe : public TView {
 public:
  Probe(const TRect& bounds, char fill, uint8_t attr = 0);
  void draw() override;
  void handleEvent(TEvent& event) override;

  char fill;
  uint8_t attr;
  bool clearEvents = true;  // clear what it receives
  std::vector<TEvent> received;
  int drawCount = 0;
};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { resetFrameworkState(); }
  void SetUp() override;
  void TearDown() override;

  template <class App = TestApp, class... Args>
  App& start(Args&&... args) {
    app.reset();  // the old program first: its destructor resets the globals
    auto* p = new App(std::forward<Args>(args)...);
    app.reset(p);
    return *p;
  }

  // Row y of the screen as UTF-8, or the part of it from x of n cells.
  std::string row(int y) const { return host.rowText(y); }
  std::string text(int x, int y, int n) const;
  // The parts of rows y to y + h - 1 from column x, w cells wide.
  std::vector<std::string> block(int x, int y, int w, int h) const;
  uint8_t attr(int x, int y) const { return host.attrAt(x, y); }
  // Every attribute of a row part, to compare as a whole.
  std::vector<uint8_t> attrs(int x, int y, int n) const;

  // Runs check when the program reaches this point of the script.
  void at(std::function<void()> check) { host.pushCall(std::move(check)); }

  // The text of the message box centred on an 80-column screen (40 columns wide), its
  // rows joined by single blanks; empty when no box shows.
  std::string messageBoxText();
  // Its rows that hold anything (the buttons' row too), each without its margins.
  std::vector<std::string> messageBoxRows();

  // Runs the application until the script is used up.
  void runApp();
  // Runs view modally on the desktop with the input that script pushes, which must be
  // used up when it ends; answers how it ended. The view stays the caller's.
  uint16_t runModal(TView* view, const Script& script = {});
  // Handles one event as the program's loop would.
  void send(TEvent event);
  static TEvent keyEvent(uint16_t keyCode, uint8_t shift = 0);
  static TEvent commandEvent(uint16_t command, void* info = nullptr);

  platform::HeadlessPlatform host{80, 25};
  std::unique_ptr<TProgram> app;
};

}  // namespace quilltest
