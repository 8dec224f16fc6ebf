// quill-demo: a small program made only of the framework's pieces, for trying them by
// hand in a real terminal and for the end-to-end tests: a menu bar, a status line and a
// few windows with scroll bars that can be moved, resized, zoomed, tiled, cascaded,
// cycled and closed with the mouse and the keys, a dialog with two buttons, and the
// colour dialog, whose colours the program takes on OK.
#include <cstdio>
#include <string>

#include "framework/application.h"
#include "framework/button.h"
#include "framework/colordialog.h"
#include "framework/desktop.h"
#include "framework/dialog.h"
#include "framework/frame.h"
#include "framework/menus.h"
#include "framework/msgbox.h"
#include "framework/scrollbar.h"
#include "framework/statictext.h"
#include "framework/statusline.h"
#include "framework/window.h"
#include "platform/keycodes.h"
#include "platform/terminal.h"

namespace {

// These three travel from the menu items in initMenuBar to the switch in DemoApp::handleEvent, so
// their values must differ from the framework commands handled there.
constexpr uint16_t cmNewWindow = 200;
constexpr uint16_t cmQuestion = 201;
constexpr uint16_t cmColors = 202;

// Numbered lines that follow the window's scroll bars.
class LinesView : public TView {
 public:
  // Both bars are dereferenced at once by setLimits and later by draw, so neither may be null and
  // both must live as long as the view is in use.
  LinesView(const TRect& bounds, TScrollBar* aHBar, TScrollBar* aVBar)
      : TView(bounds), hBar(aHBar), vBar(aVBar) {
    growMode = gfGrowHiX | gfGrowHiY;
    options |= ofSelectable;
    eventMask |= evBroadcast | evMouseWheel;
    setLimits();
  }

  void draw() override {
    uint8_t color = mapColor(6);
    for (int y = 0; y < size.y; ++y) {
      TDrawBuffer b;
      b.moveChar(0, ' ', color, size.x);
      int line = vBar->value + y;
      if (line < kLines) {
        char text[96];
        std::snprintf(text, sizeof text, "Line %3d of the demo window, a little longer than most rows",
                      line + 1);
        std::string s = text;
        int dx = hBar->value;
        // substr throws when its start lies beyond the end of the string. The text has 59
        // characters, and a one-column view has a bar limit of 63, so the row must then stay
        // blank.
        if (dx < static_cast<int>(s.size()))
          b.moveStr(0, std::string_view(s).substr(static_cast<size_t>(dx)), color);
      }
      writeLine(0, y, size.x, 1, b);
    }
  }

  // Wheel and keys change only a bar's value; the text is redrawn when the bar's
  // cmScrollBarChanged broadcast comes back here. Dragging a bar takes the same path.
  void handleEvent(TEvent& event) override {
    TView::handleEvent(event);
    // Other windows have bars too, and infoPtr tells whose bar changed; without the test this view
    // would redraw for them and clear their event.
    if (event.what == evBroadcast && event.command == cmScrollBarChanged &&
        (event.infoPtr == hBar || event.infoPtr == vBar)) {
      drawView();
      clearEvent(event);
    } else if (event.what == evMouseWheel) {
      vBar->setValue(vBar->value + event.wheel * 3);
      clearEvent(event);
    } else if (event.what == evKeyDown) {
      switch (event.keyCode) {
        case kbUp: vBar->setValue(vBar->value - 1); break;
        case kbDown: vBar->setValue(vBar->value + 1); break;
        // One row less than a full page, so one line of the old page stays in sight: with 10 rows
        // the step is 9.
        case kbPgUp: vBar->setValue(vBar->value - (size.y - 1)); break;
        case kbPgDn: vBar->setValue(vBar->value + (size.y - 1)); break;
        case kbLeft: hBar->setValue(hBar->value - 1); break;
        case kbRight: hBar->setValue(hBar->value + 1); break;
        default: return;
      }
      clearEvent(event);
    }
  }

  void changeBounds(const TRect& bounds) override {
    // The new size must be stored before setLimits, which computes the ranges from it.
    setBounds(bounds);
    setLimits();
    drawView();
  }

 private:
  static constexpr int kLines = 60;
  void setLimits() {
    vBar->setParams(vBar->value, 0, kLines - size.y, size.y - 1, 1);
    hBar->setParams(hBar->value, 0, 64 - size.x, size.x / 2, 1);
  }

  TScrollBar* hBar;
  TScrollBar* vBar;
};

class DemoWindow : public TWindow {
 public:
  DemoWindow(const TRect& bounds, int aNumber, int aPalette)
      : TWindow(bounds, "Window " + std::to_string(aNumber), aNumber) {
    options |= ofTileable;
    palette = aPalette;
    TScrollBar* v = standardScrollBar(sbVertical);
    TScrollBar* h = standardScrollBar(sbHorizontal);
    TRect r = getExtent();
    r.grow(-1, -1);
    insert(new LinesView(r, h, v));
  }
};

class DemoApp : public TApplication {
 public:
  // initProgram is called from this body, not from a base constructor, so its virtual calls reach
  // this class's initMenuBar and initStatusLine. It must come before newWindow, which needs the
  // desktop.
  DemoApp() {
    initProgram();
    for (int i = 0; i < 3; ++i) newWindow();
  }

  void initMenuBar() override {
    TRect r = getExtent();
    r.b.y = r.a.y + 1;
    TMenuItem* file =
        newItem("~N~ew window", "", kbNoKey, cmNewWindow, hcNoContext,
                newItem("~Q~uestion...", "", kbNoKey, cmQuestion, hcNoContext,
                        newItem("C~o~lors...", "", kbNoKey, cmColors, hcNoContext,
                                newItem("~C~lose", "Alt-F3", kbAltF3, cmClose, hcNoContext,
                                        newLine(newItem("E~x~it", "Alt-X", kbAltX, cmQuit, hcNoContext))))));
    TMenuItem* windows = newItem(
        "~S~ize/Move", "Ctrl-F5", kbCtrlF5, cmResize, hcNoContext,
        newItem(
            "~Z~oom", "F5", kbF5, cmZoom, hcNoContext,
            newItem("~T~ile", "", kbNoKey, cmTile, hcNoContext,
                    newItem("C~a~scade", "", kbNoKey, cmCascade, hcNoContext,
                            newItem("~N~ext", "F6", kbF6, cmNext, hcNoContext,
                                    newItem("~P~revious", "Shift-F6", kbShiftF6, cmPrev, hcNoContext))))));
    menuBar = new TMenuBar(r, newMenu(newSubMenu("~F~ile", hcNoContext, newMenu(file),
                                                 newSubMenu("~W~indow", hcNoContext, newMenu(windows)))));
  }

  // The last two entries have empty text: they bind Ctrl-F5 and F10 without taking room on the
  // line. The range 0 to 0xFFFF makes this one definition serve every help context.
  void initStatusLine() override {
    TRect r = getExtent();
    r.a.y = r.b.y - 1;
    // clang-format off
    statusLine = new TStatusLine(
        r, newStatusDef(0, 0xFFFF,
               newStatusKey("~Alt-X~ Exit", kbAltX, cmQuit,
               newStatusKey("~F5~ Zoom", kbF5, cmZoom,
               newStatusKey("~F6~ Next", kbF6, cmNext,
               newStatusKey("~Alt-F3~ Close", kbAltF3, cmClose,
               newStatusKey("", kbCtrlF5, cmResize,
               newStatusKey("", kbF10, cmMenu)))))),
               nullptr));
    // clang-format on
  }

  void handleEvent(TEvent& event) override {
    // The base class goes first and may use up the event, which is why its type is tested only
    // afterwards.
    TApplication::handleEvent(event);
    if (event.what != evCommand) return;
    switch (event.command) {
      case cmNewWindow: newWindow(); break;
      case cmQuestion: question(); break;
      case cmColors: colors(); break;
      case cmTile: desktop->tile(desktop->getExtent()); break;
      case cmCascade: desktop->cascade(desktop->getExtent()); break;
      default: return;
    }
    clearEvent(event);
  }

 private:
  void newWindow() {
    ++count_;
    // Numbers run from 1 to 9 and then repeat, positions repeat after 6 windows and palettes after
    // 3. The tenth window gets number 1, palette 0 and the corner (20, 6), since 9 % 6 is 3.
    int n = (count_ - 1) % 9 + 1;
    int at = (count_ - 1) % 6;
    TRect r(2 + at * 6, at * 2, 42 + at * 6, 12 + at * 2);
    TView* w = validView(new DemoWindow(r, n, (count_ - 1) % 3));
    if (w) desktop->insert(w);
  }

  void question() {
    auto* d = new TDialog(TRect(0, 0, 34, 8), "Question");
    d->options |= ofCentered;
    // The leading \x03 centres the text. A hex escape takes in every hex digit that follows, so a
    // text starting with a digit or a letter A to F would change the code.
    d->insert(new TStaticText(TRect(3, 2, 31, 3), "\x03Keep the windows open?"));
    d->insert(new TButton(TRect(6, 5, 16, 7), "~Y~es", cmYes, bfDefault));
    d->insert(new TButton(TRect(18, 5, 28, 7), "~N~o", cmNo, bfNormal));
    TView* v = validView(d);
    if (!v) return;
    uint16_t answer = desktop->execView(v);
    // execView leaves the dialog to its caller, so it is deleted here once the answer is known. An
    // answer other than cmYes or cmNo brings no message.
    delete v;
    if (answer == cmNo)
      messageBox("Then close them with Alt-F3.", mfInformation | mfOKButton);
    else if (answer == cmYes)
      messageBox("They stay.", mfInformation | mfOKButton);
  }

  // The colour dialog on the program's own palette; OK puts the edited copy in force
  // and redraws everything in it.
  void colors() {
    // clang-format off
    TColorGroup* groups = colorGroup(
        "Desktop", colorItem("Background", 1),
        colorGroup("Menus",
                   colorItem("Normal", 2, colorItem("Disabled", 3, colorItem("Shortcut", 4,
                             colorItem("Selected", 5, colorItem("Selected disabled", 6,
                             colorItem("Shortcut selected", 7)))))),
                   colorGroup("Blue window", windowItems(8),
                              colorGroup("Cyan window", windowItems(16),
                                         colorGroup("Gray window", windowItems(24),
                                                    colorGroup("Dialog", dialogItems()))))));
    // clang-format on
    auto* d = static_cast<TColorDialog*>(validView(new TColorDialog(TPalette(), groups)));
    if (!d) return;
    d->setData(&getPalette());
    if (desktop->execView(d) != cmCancel) {
      getPalette() = d->pal;
      // The order matters: the palette is replaced first, then doneMemory drops the groups' cached
      // drawing, which still has the old colours, and only then is everything redrawn.
      doneMemory();
      redraw();
    }
    delete d;
  }

  // The six items take consecutive palette indices from first on, such as 8 to 13 for the blue
  // window and 16 to 21 for the cyan one.
  static TColorItem* windowItems(uint8_t first) {
    // clang-format off
    return colorItem("Frame passive", first, colorItem("Frame active", first + 1,
           colorItem("Frame icons", first + 2, colorItem("Scroll bar page", first + 3,
           colorItem("Scroll bar icons", first + 4, colorItem("Text", first + 5))))));
    // clang-format on
  }

  static TColorItem* dialogItems() {
    // clang-format off
    return colorItem("Frame/background", 33, colorItem("Frame icons", 34, colorItem("Static text", 37,
           colorItem("Button normal", 41, colorItem("Button default", 42, colorItem("Button selected", 43,
           colorItem("Button shortcut", 45, colorItem("Button shadow", 46))))))));
    // clang-format on
  }

  int count_ = 0;
};

}  // namespace

int main() {
  platform::TerminalPlatform terminal;
  if (!terminal.ok()) {
    std::fputs("quill-demo needs a terminal\n", stderr);
    return 1;
  }
  platform::setHost(&terminal);
  {
    // The inner block destroys the application while the terminal is still the host;
    // setHost(nullptr) and the terminal's own destruction come after.
    DemoApp app;
    app.run();
  }
  platform::setHost(nullptr);
  return 0;
}
