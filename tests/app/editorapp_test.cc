// Quill's life: start-up with the buffer heap and the start-up box, the About box,
// arranging windows, the 25/50-line switch, the out-of-memory notice, and the way out
// with the farewell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/accessorycmds.h"
#include "editors/commands.h"
#include "framework/window.h"
#include "support/app/app_fixture.h"

namespace {

using Cmds = std::vector<uint16_t>;

std::string dots(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "░";
  return s;
}

class EditorApp : public quilltest::AppTest {
 protected:
  TWindow* openWindow(const TRect& r, const char* title, int number) {
    auto* w = new TWindow(r, title, number);
    w->options |= ofTileable;
    desktop->insert(w);
    return w;
  }
};

TEST_F(EditorApp, TheStartupBoxComesFirstEvenWithKeysAlreadyTyped) {
  startApp(false);
  host.pushKey(kbAltX);  // typed while Quill was starting: it must not quit before the box
  host.pushKey(kbF10);
  at([&] {
    EXPECT_EQ(text(20, 8, 40), "╔═[■]════════ Information ═════════════╗");
    EXPECT_EQ(text(20, 10, 40), "║    Quill text editor, version 2.54   ║");  // centred
    EXPECT_EQ(text(20, 14, 40), "║                 OK    ▄              ║");
    EXPECT_EQ(menuBoxX(), -1);
  });
  host.pushKey(kbEnter);
  at([&] { EXPECT_EQ(text(20, 8, 40), dots(40)); });
  runApp();
  EXPECT_TRUE(host.scriptEmpty());  // Alt+X went to the box, so Quill ran on to the end
  EXPECT_EQ(recorder().issued, (Cmds{cmAboutBox}));
}

TEST_F(EditorApp, TheBufferHeapTakesTheFreeMemoryAbove2048Paragraphs) {
  const struct {
    uint16_t top, end, size;
  } cases[] = {
      {0, 65535, 63487},     // the figure Quill starts with
      {0, 40000, 37952},     //
      {1000, 41000, 37952},  // the difference counts, not the end alone
      {0, 2049, 1},          //
      {0, 2048, 0},          //
      {0, 100, 0},           //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end - c.top);
    generalHeapTop = c.top;
    generalHeapEnd = c.end;
    // Without a heap the clipboard's editor gets no block: its report waits for a key.
    if (c.size == 0) host.pushKey(kbEnter);
    start<TEditorApp>();
    EXPECT_EQ(bufHeapSize, c.size);
    // Free but for the clipboard's empty block, its header paragraph.
    EXPECT_EQ(bufHeapEnd - bufHeapPtr, c.size > 0 ? c.size - 1 : 0);
    EXPECT_EQ(generalHeapEnd, c.end - c.size);  // the general heap ends below it
    EXPECT_EQ(clipWindow != nullptr, c.size > 0);
    EXPECT_TRUE(host.scriptEmpty());
    app.reset();
    EXPECT_EQ(generalHeapEnd, c.end);  // and gets it back at the end
  }
}

// A window that holds a block of the buffer heap, as an editor window does.
class BlockWindow : public TWindow {
 public:
  explicit BlockWindow(bool& heapWasThere)
      : TWindow(TRect(0, 0, 20, 6), "Text", 1), heapWasThere_(heapWasThere) {
    newBuffer(block);
    setBufferSize(block, 1000);
  }
  ~BlockWindow() override {
    heapWasThere_ = block != nullptr && bufHeapEnd != 0;
    disposeBuffer(block);
  }
  char* block = nullptr;

 private:
  bool& heapWasThere_;
};

TEST_F(EditorApp, WindowsGiveTheirBlocksBackBeforeTheBufferHeapGoes) {
  start<TEditorApp>();
  const uint16_t bottom = bufHeapPtr;
  bool heapWasThere = false;
  auto* w = new BlockWindow(heapWasThere);
  desktop->insert(w);
  ASSERT_NE(w->block, nullptr);
  EXPECT_GT(bufHeapPtr, bottom);
  app.reset();
  EXPECT_TRUE(heapWasThere);
  EXPECT_EQ(bufHeapEnd, 0);
}

TEST_F(EditorApp, RightAfterStartOnlyTheEditorAndWindowCommandsAreDisabled) {
  startApp();
  runApp();
  const TCommandSet off{cmCut,    cmCopy,   cmPaste, cmUndo,    cmRedo,        cmClear,
                        cmSave,   cmSaveAs, cmFind,  cmReplace, cmSearchAgain, cmGoToLine,
                        cmResize, cmZoom,   cmNext,  cmPrev,    cmClose};
  for (uint16_t c = 0; c < 256; ++c) EXPECT_EQ(TView::commandEnabled(c), !off.has(c)) << c;

  // A window enables its own commands; the editor's stay off until an editor is active.
  openWindow(TRect(0, 0, 30, 10), "Window", 1);
  for (uint16_t c : {cmResize, cmZoom, cmNext, cmPrev, cmClose}) EXPECT_TRUE(TView::commandEnabled(c)) << c;
  for (uint16_t c : {cmCut, cmPaste, cmSave, cmFind}) EXPECT_FALSE(TView::commandEnabled(c)) << c;
}

TEST_F(EditorApp, TheAboutBoxFromTheFirstMenu) {
  startApp();
  host.pushClick(2, 0);
  host.pushText("a");
  at([&] {
    // clang-format off
    const std::vector<std::string> box = {
        "╔═[■]═════════════ About ══════════════════╗",
        "║                                          ║",
        "║QUILL - Quill                             ║",
        "║Version 2.54 * Dated 09/11/93             ║",
        "║                                          ║",
        "║Written by the Quill authors              ║",
        "║                                          ║",
        "║A multi-window text editor with           ║",
        "║desk accessories, on a text-mode          ║",
        "║application framework of its own.         ║",
        "║                                          ║",
        "║Copyright (C) the Quill authors           ║",
        "║                                          ║",
        "║                                          ║",
        "║                    OK      ▄             ║",
        "║                ▀▀▀▀▀▀▀▀▀▀▀▀▀             ║",
        "╚══════════════════════════════════════════╝",
    };
    // clang-format on
    // 44 x 17, centred on the desktop, which begins on row 1.
    for (size_t i = 0; i < box.size(); ++i) EXPECT_EQ(text(18, 4 + static_cast<int>(i), 44), box[i]) << i;
    EXPECT_EQ(attr(36, 18), 0x2F);  // the OK button is the default one, in green
  });
  host.pushKey(kbEnter);
  at([&] { EXPECT_EQ(text(18, 4, 44), dots(44)); });
  runApp();
  EXPECT_EQ(recorder().issued, (Cmds{cmAbout}));
  EXPECT_TRUE(recorder().unhandled.empty());
}

TEST_F(EditorApp, TileAndCascadeFromTheWindowsMenu) {
  startApp();
  TWindow* back = openWindow(TRect(5, 3, 40, 12), "Back", 1);
  TWindow* front = openWindow(TRect(20, 6, 60, 20), "Front", 2);
  host.pushKey(kbAltW);
  host.pushText("t");
  at([&] {
    EXPECT_EQ(front->getBounds(), TRect(0, 0, 40, 23));
    EXPECT_EQ(back->getBounds(), TRect(40, 0, 80, 23));
  });
  host.pushKey(kbAltW);
  host.pushText("a");
  runApp();
  EXPECT_EQ(back->getBounds(), TRect(0, 0, 80, 23));
  EXPECT_EQ(front->getBounds(), TRect(1, 1, 80, 23));
  EXPECT_EQ(text(1, 2, 5), "╔═[■]");
  EXPECT_EQ(recorder().issued, (Cmds{cmTile, cmCascade}));
  EXPECT_TRUE(recorder().unhandled.empty());
}

TEST_F(EditorApp, The2550SwitchTwiceReturnsToTheFirstMode) {
  startApp();
  TWindow* w = openWindow(TRect(10, 3, 30, 8), "Window", 1);
  w->growMode = 0;  // stays where it is, so that its shadow can be found
  const uint16_t firstMode = screenMode;
  auto shadowed = [&](int x, int y) { return attr(x, y) == 0x08; };  // dark gray on black
  host.pushKey(kbAltV);
  at([&] {
    EXPECT_EQ(host.screen().height(), 50);
    EXPECT_EQ(screenMode, firstMode | smFont8x8);
    EXPECT_EQ(desktop->getBounds(), TRect(0, 1, 80, 49));
    EXPECT_EQ(row(49).substr(0, 8), " F2 Save");
    EXPECT_EQ(shadowSize, (TPoint{1, 1}));
    EXPECT_TRUE(shadowed(30, 6));
    EXPECT_FALSE(shadowed(31, 6));
  });
  host.pushKey(kbAltO);
  host.pushText("v");
  runApp();
  EXPECT_EQ(host.screen().height(), 25);
  EXPECT_EQ(screenMode, firstMode);
  EXPECT_EQ(desktop->getBounds(), TRect(0, 1, 80, 24));
  EXPECT_EQ(shadowSize, (TPoint{2, 1}));
  EXPECT_TRUE(shadowed(30, 6));
  EXPECT_TRUE(shadowed(31, 6));
  EXPECT_EQ(host.sizeRequests, (std::vector<std::pair<int, int>>{{80, 50}, {80, 25}}));
}

TEST_F(EditorApp, AViewMadeWhileMemoryIsLowIsRefusedWithANotice) {
  startApp();
  TView* made = reinterpret_cast<TView*>(1);
  at([&] {
    host.setLowMemory(true);
    made = app->validView(new TView(TRect(0, 0, 1, 1)));
    host.setLowMemory(false);
  });
  // Inside the notice, run from the call above.
  at([&] {
    EXPECT_EQ(text(20, 8, 40), "╔═[■]═══════════ Error ════════════════╗");
    EXPECT_EQ(text(20, 10, 40), "║  Not enough memory for this          ║");
    EXPECT_EQ(text(20, 11, 40), "║  operation.                          ║");
  });
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(made, nullptr);
}

// The way out: Alt+X or File, Exit ends the run; the framework lets the terminal go,
// the buffer heap is released, and the farewell goes to the normal screen on a line of
// its own below what the shell showed, in the terminal's own colours, the prompt to
// follow on the next line.
TEST_F(EditorApp, QuitThenTheFarewellBelowWhatTheShellShowed) {
  host.consoleWrite("$ ls\na.txt  b.txt\n$ quill\n");
  for (bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "File, Exit" : "Alt+X");
    host.tones.clear();
    host.totalDelayMs = 0;
    startApp();
    if (byMenu) {
      host.pushKey(kbAltF);
      host.pushText("x");
    } else {
      host.pushKey(kbAltX);
    }
    app->run();  // returns only if the quit ended it: otherwise the script runs out
    app.reset();
    EXPECT_TRUE(host.suspended());
    EXPECT_EQ(bufHeapEnd, 0);
    const int row = host.consoleCursor().second;
    bye();
    EXPECT_EQ(host.consoleRow(1), "$ ls" + std::string(76, ' '));
    EXPECT_EQ(host.consoleRow(3), "$ quill" + std::string(73, ' '));
    EXPECT_EQ(host.consoleRow(row), "Thank You for Using Quill . . . " + std::string(48, ' '));
    EXPECT_EQ(host.consoleCursor(), (std::pair<int, int>{1, row + 1}));
    for (int col = 1; col <= 32; ++col) EXPECT_EQ(host.consoleAttrAt(col, row), 0x07) << col;
    ASSERT_EQ(host.tones.size(), 2u);
    EXPECT_EQ(host.tones[0].hz, 500);
    EXPECT_EQ(host.tones[0].ms, 500);
    EXPECT_EQ(host.tones[1].hz, 1000);
    EXPECT_EQ(host.tones[1].ms, 500);
    EXPECT_EQ(host.totalDelayMs, 6000);  // the tones, then the pause
  }
  EXPECT_EQ(host.consoleRow(5), "Thank You for Using Quill . . . " + std::string(48, ' '));
}

TEST_F(EditorApp, TheFarewellNeverGoesOnALineThatHoldsText) {
  host.consoleWrite("$ printf '%s' no-line-end; quill");
  start<TEditorApp>();
  app.reset();
  bye();
  EXPECT_EQ(host.consoleRow(1).substr(0, 33), "$ printf '%s' no-line-end; quill ");
  EXPECT_EQ(host.consoleRow(2).substr(0, 32), "Thank You for Using Quill . . . ");
  EXPECT_EQ(host.consoleCursor(), (std::pair<int, int>{1, 3}));
}

// A key ends the farewell's tones and pause at once, whenever it comes; Ctrl+C is a
// key like any other there. The key is taken, so that the shell does not get it.
TEST_F(EditorApp, AKeyEndsTheFarewellAtOnce) {
  const struct {
    int after;  // ms after the farewell shows
    uint16_t key;
    size_t tones;
  } cases[] = {{0, kbEnter, 1}, {300, 'x', 1}, {700, kbCtrlC, 2}, {3000, kbEsc, 2}, {5900, ' ', 2}};
  start<TEditorApp>();
  app.reset();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    host.tones.clear();
    host.totalDelayMs = 0;
    host.consoleKeys = 0;
    host.pushWait(c.after);
    host.pushResize(100, 30);  // not a key
    host.pushKey(c.key);
    bye();
    EXPECT_EQ(host.totalDelayMs, c.after);
    EXPECT_EQ(host.tones.size(), c.tones);
    EXPECT_EQ(host.consoleKeys, 1);
    EXPECT_TRUE(host.scriptEmpty());
  }
}

TEST_F(EditorApp, QuitWaitsUntilEveryWindowAgrees) {
  startApp();
  class Stubborn : public TWindow {
   public:
    Stubborn() : TWindow(TRect(0, 0, 20, 6), "Modified", 1) {}
    bool valid(uint16_t command) override { return command != cmQuit || agree; }
    bool agree = false;
  };
  auto* w = new Stubborn;
  desktop->insert(w);
  host.pushKey(kbAltX);
  bool stillRunning = false;
  at([&] {
    stillRunning = true;
    w->agree = true;
  });
  host.pushKey(kbAltX);
  app->run();
  EXPECT_TRUE(stillRunning);
  EXPECT_TRUE(host.scriptEmpty());
}

}  // namespace
