// Drives a dialog of controls (an input line with its history button, check boxes,
// radio buttons and a list box with its scroll bar) with arbitrary keys, clicks,
// drags, wheel turns and pastes. Aborts when a control breaks what it keeps true (the
// input line's positions within its text and maximum, a cluster's cursor on an item,
// a list's focus within its range); the sanitizers catch the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/application.h"
#include "framework/cluster.h"
#include "framework/desktop.h"
#include "framework/dialog.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "framework/listviewer.h"
#include "framework/scrollbar.h"
#include "platform/headless.h"
#include "platform/keycodes.h"

namespace {

using platform::MouseAction;

void check(bool ok) {
  if (!ok) std::abort();
}

class FuzzApp : public TApplication {
 public:
  FuzzApp() { initProgram(); }
};

const uint16_t kKeys[] = {
    kbLeft, kbRight, kbHome, kbEnd,  kbCtrlLeft, kbCtrlRight, kbBack,  kbDel,   kbIns,  kbCtrlY,
    kbUp,   kbDown,  kbPgUp, kbPgDn, kbCtrlPgUp, kbCtrlPgDn,  kbEnter, kbSpace, kbTab,  kbShiftTab,
    kbEsc,  kbAltC,  kbAltW, kbAltO, kbCtrlBack, 0x1E61,      0x3062,  0x2E63,  0x0041, 0x0020,
};

struct Controls {
  TInputLine* line;
  TCheckBoxes* boxes;
  TRadioButtons* radios;
  TListBox* list;
};

void checkControls(const Controls& c) {
  const TInputLine& l = *c.line;
  int len = static_cast<int>(l.data.size());
  check(len <= l.maxLen);
  check(0 <= l.curPos && l.curPos <= len);
  check(0 <= l.selStart && l.selStart <= l.selEnd && l.selEnd <= len);
  check(0 <= l.firstPos && l.firstPos <= len);
  check(0 <= c.boxes->sel && c.boxes->sel < c.boxes->count());
  check(0 <= c.radios->sel && c.radios->sel < c.radios->count());
  const TListBox& b = *c.list;
  check(b.range == static_cast<int>(b.list().size()));
  check(0 <= b.focused && (b.range == 0 ? b.focused == 0 : b.focused < b.range));
  check(0 <= b.topItem && b.topItem <= b.focused);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 600) return 0;
  platform::HeadlessPlatform host(80, 25);
  platform::setHost(&host);

  auto* app = new FuzzApp();
  historyAdd(7, "earlier");
  historyAdd(7, "a much longer entry than the line is wide, to scroll sideways");
  auto* d = new TDialog(TRect(5, 2, 65, 20), "Controls");
  // The controls are checked after every action, so the dialog must stay: no close
  // icon, and no cmClose (Alt+F3) takes it.
  d->flags &= static_cast<uint8_t>(~wfClose);
  Controls c{};
  c.line = new TInputLine(TRect(2, 2, 20, 3), 12);
  d->insert(c.line);
  d->insert(new THistory(TRect(20, 2, 23, 3), c.line, 7));
  c.boxes = new TCheckBoxes(TRect(2, 4, 40, 6), {"~C~ase", "~W~hole", "~P~rompt"});
  d->insert(c.boxes);
  c.radios = new TRadioButtons(TRect(2, 7, 40, 8), {"~O~ne", "~T~wo", "T~h~ree"});
  d->insert(c.radios);
  auto* bar = new TScrollBar(TRect(30, 9, 31, 15));
  c.list = new TListBox(TRect(2, 9, 30, 15), 2, bar);
  d->insert(c.list);
  d->insert(bar);
  c.list->newList({"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa",
                   "lambda", "mu", "nu", "xi", "omicron"});
  desktop->insert(d);

  // Three bytes make one action; the view is checked after each.
  for (size_t i = 0; i + 3 <= size; i += 3) {
    uint8_t kind = data[i] % 8, a = data[i + 1], b = data[i + 2];
    int x = a % 70, y = b % 24;
    switch (kind) {
      case 0:
      case 1:
      case 2: host.pushKey(kKeys[a % (sizeof kKeys / sizeof kKeys[0])], b & 3); break;
      case 3: host.pushMouse(MouseAction::Press, x, y, platform::mbLeftButton, b & 3); break;
      case 4: host.pushMouse(MouseAction::Move, x, y, platform::mbLeftButton); break;
      case 5: host.pushMouse(MouseAction::Release, x, y, 0); break;
      case 6: host.pushMouse((a & 1) ? MouseAction::WheelDown : MouseAction::WheelUp, x, y, 0); break;
      default: {
        std::string text(static_cast<size_t>(b % 20), static_cast<char>(a));
        if (a & 1) text += "\rz\t";
        host.pushPaste(text);
        if (b & 0x80) host.pushWait(500);
        break;
      }
    }
    host.pushCall([&c] { checkControls(c); });
  }
  // Let go of the mouse and close a drop-down that may be open, then end the run.
  host.pushMouse(MouseAction::Release, 0, 0, 0);
  host.pushKey(kbEsc);
  host.pushKey(kbEsc);
  host.pushCall([app] { app->endModal(cmQuit); });
  host.pushMouse(MouseAction::Move, 0, 0, 0);
  try {
    app->run();
  } catch (const platform::ScriptExhausted&) {
    // A modal loop that was still running when the input ran out; nothing to check.
  }
  checkControls(c);
  delete app;
  platform::setHost(nullptr);
  return 0;
}
