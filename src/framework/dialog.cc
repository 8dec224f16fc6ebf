/*
 * Takes what the window code leaves of an event and turns Esc into a cancel command, Enter into a
 * press of the default button, and the four answer commands into the end of a modal run.
 */
#include "framework/dialog.h"

#include "platform/keycodes.h"

TDialog::TDialog(const TRect& bounds, std::string_view aTitle) : TWindow(bounds, aTitle, wnNoNumber) {
  growMode = 0;
  flags = wfMove | wfClose;
}

TPalette& TDialog::getPalette() const {
  static TPalette dialogPalette(cpDialog);
  return dialogPalette;
}

void TDialog::handleEvent(TEvent& event) {
  TWindow::handleEvent(event);
  switch (event.what) {
    case evKeyDown:
      if (event.keyCode == kbEsc) {
        TEvent cancel;
        cancel.what = evCommand;
        cancel.command = cmCancel;
        clearEvent(event);
        // The command travels in its own event, so clearing the key leaves it intact; it comes
        // back through handleEvent and ends a modal run below.
        putEvent(cancel);
      } else if (event.keyCode == kbEnter) {
        // Straight to this dialog's buttons: a broadcast through the whole program
        // would also press the default buttons of other dialogs on the desktop.
        clearEvent(event);
        message(this, evBroadcast, cmDefault, nullptr);
      }
      break;
    case evCommand:
      switch (event.command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
          // Outside a modal run the command stays uncleared for other views.
          if (state & sfModal) {
            endModal(event.command);
            clearEvent(event);
          }
          break;
        default: break;
      }
      break;
    default: break;
  }
}

bool TDialog::valid(uint16_t command) { return command == cmCancel || TWindow::valid(command); }
