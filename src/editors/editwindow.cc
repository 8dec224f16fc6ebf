#include "editors/editwindow.h"

#include <algorithm>

#include "editors/fileeditor.h"
#include "editors/indicator.h"
#include "framework/frame.h"
#include "framework/scrollbar.h"
#include "platform/textcells.h"

TEditWindow::TEditWindow(const TRect& bounds, std::string_view fileName, int aNumber)
    : TWindow(bounds, "", aNumber) {
  options |= ofTileable;
  auto* hScrollBar = new TScrollBar(TRect(18, size.y - 1, size.x - 2, size.y));
  auto* vScrollBar = new TScrollBar(TRect(size.x - 1, 1, size.x, size.y - 1));
  auto* indicator = new TIndicator(TRect(2, size.y - 1, 16, size.y));
  for (TView* v :
       {static_cast<TView*>(hScrollBar), static_cast<TView*>(vScrollBar), static_cast<TView*>(indicator)}) {
    // TEditor::setState shows them again once the editor becomes active.
    v->hide();
    insert(v);
  }
  TRect r = getExtent();
  r.grow(-1, -1);
  editor = new TFileEditor(r, hScrollBar, vScrollBar, indicator, fileName);
  insert(editor);
}

void TEditWindow::close() {
  if (editor->isClipboard())
    hide();
  else
    TWindow::close();
}

std::string TEditWindow::getTitle(int maxSize) {
  std::string name = editor->isClipboard()      ? "Clipboard"
                     : editor->fileName.empty() ? "Untitled"
                                                : editor->fileName;
  const int room = std::max(maxSize, 0);
  if (platform::textWidth(name) <= room) return name;
  // The end names the file; the start it loses is marked.
  if (room <= 3) return name.substr(platform::textSuffix(name, room));
  return "..." + name.substr(platform::textSuffix(name, room - 3));
}

void TEditWindow::handleEvent(TEvent& event) {
  TWindow::handleEvent(event);
  if (event.what == evBroadcast && event.command == cmUpdateTitle) {
    if (frame) frame->drawView();
    clearEvent(event);
  }
}

bool TEditWindow::valid(uint16_t command) {
  // Selecting comes before the base check, which may ask about the text; a hidden window is not
  // selected.
  if (command != cmValid && editor->modified && (state & sfVisible)) select();
  return TWindow::valid(command);
}
