#include "accessories/mousedlg.h"

#include "framework/button.h"
#include "framework/cluster.h"
#include "framework/label.h"
#include "framework/scrollbar.h"

// --- Click tester ----------------------------------------------------------------------

TClickTester::TClickTester(const TRect& bounds, std::string_view aText) : TStaticText(bounds, aText) {}

TPalette& TClickTester::getPalette() const {
  // A dialog's label normal and label selected colours.
  static TPalette palette("\x07\x08");
  return palette;
}

void TClickTester::draw() {
  const uint8_t color = mapColor(clicked ? 2 : 1);
  TDrawBuffer b;
  b.moveChar(0, ' ', color, size.x);
  b.moveStr(0, text, color);
  writeLine(0, 0, size.x, 1, b);
}

void TClickTester::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what != evMouseDown) return;
  if (event.doubleClick) {
    clicked = !clicked;
    drawView();
  }
  clearEvent(event);
}

// --- Dialog ----------------------------------------------------------------------------

TMouseDialog::TMouseDialog() : TDialog(TRect(0, 0, 34, 12), "Mouse options") {
  options |= ofCentered;

  mouseScrollBar = new TScrollBar(TRect(3, 4, 30, 5));
  mouseScrollBar->setParams(1, 1, 20, 20, 1);
  mouseScrollBar->options |= ofSelectable;
  // Outside 1 to 20 the thumb stands at the nearer end; doubleDelay keeps its value
  // until the bar moves.
  mouseScrollBar->setValue(doubleDelay);
  insert(mouseScrollBar);
  insert(new TLabel(TRect(2, 2, 21, 3), "~M~ouse double click", mouseScrollBar));
  insert(new TClickTester(TRect(3, 3, 30, 4), "Fast       Medium      Slow"));
  insert(new TCheckBoxes(TRect(3, 6, 30, 7), {"~R~everse mouse buttons"}));
  oldDelay = doubleDelay;
  insert(new TButton(TRect(9, 9, 19, 11), "O~K~", cmOK, bfDefault));
  insert(new TButton(TRect(21, 9, 31, 11), "Cancel", cmCancel, bfNormal));
  // The scroll bar, inserted first of the controls, holds the focus.
}

void TMouseDialog::handleEvent(TEvent& event) {
  // Before the dialog's own handling, which ends the modal run on cmCancel.
  if (event.what == evCommand && event.command == cmCancel) doubleDelay = oldDelay;
  TDialog::handleEvent(event);
  if (event.what == evBroadcast && event.command == cmScrollBarChanged) {
    doubleDelay = static_cast<uint16_t>(mouseScrollBar->value);
    clearEvent(event);
  }
}
