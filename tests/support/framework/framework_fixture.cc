/*
 * Runs the framework on a headless host for the tests, feeding it scripted input and reading the
 * screen back as text and attributes. Input is queued on the host first and handled once the
 * application or a modal view runs; send() skips the queue and hands an event straight to the
 * application. After a test the application is destroyed, the host is taken away and the globals
 * return to the values captured at the first reset.
 */
#include "support/framework/framework_fixture.h"

#include "framework/event.h"
#include "framework/history.h"
#include "framework/program.h"
#include "platform/cp437.h"
#include "platform/keycodes.h"

namespace quilltest {

namespace {

// The framework's globals that tests change, as the test program started with them.
struct FrameworkGlobals {
  uint16_t doubleDelay, repeatDelay;
  bool mouseReverse;
  uint16_t screenMode;
  int appPalette;
  TPoint shadowSize;
  uint8_t shadowAttr;
  TCommandSet curCommandSet;
  bool commandSetChanged;
};

// Later calls return what the first one captured, so that one has to come before a test changes
// any of these globals.
const FrameworkGlobals& frameworkAtStart() {
  static const FrameworkGlobals start{
      .doubleDelay = doubleDelay,
      .repeatDelay = repeatDelay,
      .mouseReverse = mouseReverse,
      .screenMode = screenMode,
      .appPalette = appPalette,
      .shadowSize = shadowSize,
      .shadowAttr = shadowAttr,
      .curCommandSet = TView::curCommandSet,
      .commandSetChanged = TView::commandSetChanged,
  };
  return start;
}

}  // namespace

void resetFrameworkState() {
  const FrameworkGlobals& start = frameworkAtStart();
  doubleDelay = start.doubleDelay;
  repeatDelay = start.repeatDelay;
  mouseReverse = start.mouseReverse;
  screenMode = start.screenMode;
  appPalette = start.appPalette;
  shadowSize = start.shadowSize;
  shadowAttr = start.shadowAttr;
  TView::curCommandSet = start.curCommandSet;
  TView::commandSetChanged = start.commandSetChanged;
  // The history is emptied, not put back to an earlier content.
  doneHistory();
}

void click(platform::HeadlessPlatform& h, int x, int y) {
  h.pushMouse(platform::MouseAction::Press, x, y);
  h.pushMouse(platform::MouseAction::Release, x, y, 0);
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

PaletteChanges paletteChanges(const TPalette& before, const TPalette& after) {
  PaletteChanges out;
  // Key 0 reports a changed length, as the entries themselves are compared from 1 up.
  if (before.size() != after.size()) out[0] = static_cast<int>(after.size());
  for (size_t i = 1; i <= 255; ++i)
    if (before[i] != after[i]) out[static_cast<int>(i)] = after[i];
  return out;
}

Probe::Probe(const TRect& bounds, char aFill, uint8_t aAttr) : TView(bounds), fill(aFill), attr(aAttr) {}

void Probe::draw() {
  ++drawCount;
  TDrawBuffer b;
  // An attr of 0 means none was given, and the view's own first palette colour is used.
  b.moveChar(0, fill, attr ? attr : mapColor(1), size.x);
  writeLine(0, 0, size.x, size.y, b);
}

void Probe::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  // Events that TView's handler has already taken are not recorded. The rest are copied before
  // clearEvent, so the record keeps their class.
  if (event.what == evNothing) return;
  received.push_back(event);
  if (clearEvents) clearEvent(event);
}

void ScreenTest::SetUp() { platform::setHost(&host); }

void ScreenTest::TearDown() {
  // The application goes while its host is still set; the globals are put back last, so that
  // whatever its destruction changes in them is undone too.
  app.reset();
  platform::setHost(nullptr);
  resetFrameworkState();
}

std::string ScreenTest::text(int x, int y, int n) const { return host.screen().rowText(y, x, n); }

std::vector<std::string> ScreenTest::block(int x, int y, int w, int h) const {
  std::vector<std::string> rows;
  for (int i = 0; i < h; ++i) rows.push_back(text(x, y + i, w));
  return rows;
}

std::vector<uint8_t> ScreenTest::attrs(int x, int y, int n) const {
  std::vector<uint8_t> out;
  for (int i = 0; i < n; ++i) out.push_back(host.attrAt(x + i, y));
  return out;
}

std::vector<std::string> ScreenTest::messageBoxRows() {
  constexpr int boxX = 20, boxWidth = 40;
  std::vector<std::string> rows;
  for (int y = 0; y < host.screen().height(); ++y) {
    // A box 40 wide centred on 80 columns has its edges in columns 20 and 59. Rows without the
    // double line in both, such as the top and bottom of the frame with their corners, are passed
    // over, and so are blank rows inside.
    if (text(boxX, y, 1) != "║" || text(boxX + boxWidth - 1, y, 1) != "║") continue;
    std::string s = text(boxX + 1, y, boxWidth - 2);
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    if (b != std::string::npos) rows.push_back(s.substr(b, e - b + 1));
  }
  return rows;
}

std::string ScreenTest::messageBoxText() {
  std::string out;
  for (const std::string& row : messageBoxRows()) {
    if (!out.empty()) out += ' ';
    out += row;
  }
  return out;
}

void ScreenTest::runApp() {
  // Queued behind everything the test has scripted, so the application ends only after that input;
  // scripting must therefore be finished before runApp() is called.
  host.pushCall([this] { app->endModal(cmQuit); });
  // Some input must follow for the loop to see that it ended: a mouse move without
  // buttons, which views do not take by default.
  host.pushMouse(platform::MouseAction::Move, 0, 0, 0);
  app->run();
}

uint16_t ScreenTest::runModal(TView* view, const Script& script) {
  // The script is queued before execView, which returns only when the view has ended.
  if (script) script(host);
  const uint16_t result = desktop->execView(view);
  // Input left over would mean that the view closed too early and the later steps never reached
  // it.
  EXPECT_TRUE(host.scriptEmpty()) << "the modal run ended before its script";
  return result;
}

// Works on its own copy of the event, so the caller's stays as it was; an event that nobody
// cleared goes on to eventError.
void ScreenTest::send(TEvent event) {
  app->handleEvent(event);
  if (event.what != evNothing) app->eventError(event);
}

TEvent ScreenTest::keyEvent(uint16_t keyCode, uint8_t shift) {
  TEvent e;
  e.what = evKeyDown;
  e.keyCode = keyCode;
  e.shiftState = shift;
  return e;
}

TEvent ScreenTest::commandEvent(uint16_t command, void* info) {
  TEvent e;
  e.what = evCommand;
  e.command = command;
  e.infoPtr = info;
  return e;
}

}  // namespace quilltest
