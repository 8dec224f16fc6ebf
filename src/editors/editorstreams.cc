// The editor family's load constructors and store methods (the forms are described in
// editorstreams.h) and their registration.
#include "editors/editorstreams.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "editors/editor.h"
#include "editors/editwindow.h"
#include "editors/fileeditor.h"
#include "editors/indicator.h"
#include "editors/memo.h"
#include "framework/scrollbar.h"
#include "platform/files.h"

namespace {

// The file editor's name as stored: what a length byte counts.
constexpr size_t kMaxStoredName = 255;

}  // namespace

constinit TStreamRec rEditor = streamRec<TEditor>(70);
constinit TStreamRec rMemo = streamRec<TMemo>(71);
constinit TStreamRec rFileEditor = streamRec<TFileEditor>(72);
constinit TStreamRec rIndicator = streamRec<TIndicator, TView>(73);
constinit TStreamRec rEditWindow = streamRec<TEditWindow>(74);

void registerEditors() {
  registerViews();
  registerType(rEditor);
  registerType(rMemo);
  registerType(rFileEditor);
  registerType(rIndicator);
  registerType(rEditWindow);
}

// --- TEditor -------------------------------------------------------------------------

TEditor::TEditor(TStream& s, DeferredBuffer) : TView(s) {
  getPeerViewPtr(s, hScrollBar);
  getPeerViewPtr(s, vScrollBar);
  getPeerViewPtr(s, indicator);
  bufSize = s.readWord();
  canUndo = s.readByte() != 0;
  if (bufSize > maxBufSize) {
    s.error(stBadData, static_cast<int>(bufSize));  // a word's worth at most
    bufSize = 0;
  }
  // The mode goes with the cursor's shape, which the view data keeps.
  overwrite = getState(sfCursorIns);
  // Nothing is drawn or passed to the companions, which the owner links up only once
  // all its subviews are loaded, until the editor is first exposed (setState unlocks).
  lock();
}

TEditor::TEditor(TStream& s) : TEditor(s, deferredBuffer) { createBuffer(); }

void TEditor::store(TStream& s) const {
  TView::store(s);
  putPeerViewPtr(s, hScrollBar);
  putPeerViewPtr(s, vScrollBar);
  putPeerViewPtr(s, indicator);
  // A larger buffer than a word holds is stored as the largest the form knows.
  s.writeWord(static_cast<uint16_t>(std::min(bufSize, maxBufSize)));
  s.writeByte(canUndo ? 1 : 0);
}

// --- TMemo ---------------------------------------------------------------------------

TMemo::TMemo(TStream& s) : TEditor(s) {
  const uint16_t length = s.readWord();
  if (!isValid) {
    // No buffer to take the text: the memo stays empty.
    s.seek(length);
    return;
  }
  if (length > bufSize) {
    s.error(stBadData, length);
    return;
  }
  // Behind the gap, where setBufLen expects the text.
  s.read(buffer + bufSize - length, length);
  if (s.ok()) setBufLen(length);
}

void TMemo::store(TStream& s) const {
  TEditor::store(s);
  s.writeWord(static_cast<uint16_t>(bufLen));  // a memo holds at most maxBufSize bytes
  s.write(buffer, curPtr);
  s.write(buffer + curPtr + gapLen, bufLen - curPtr);
}

// --- TFileEditor ---------------------------------------------------------------------

TFileEditor::TFileEditor(TStream& s) : TEditor(s, deferredBuffer) {
  // The block starts empty, whatever size the stored one had.
  bufSize = 0;
  keepHistory();
  createBuffer();
  const std::string name = s.readString();
  const TextPos start = s.readWord();
  const TextPos end = s.readWord();
  const TextPos caret = s.readWord();
  // A cut or corrupt stream touches no file.
  if (!s.ok()) return;
  if (start > end || (caret != start && caret != end)) {
    s.error(stBadData, 0);
    return;
  }
  // The name must be one store could write again: within its length byte as a full
  // path, which a stored relative name may not be once the current directory is put
  // before it.
  if (!name.empty() && platform::fExpand(name).size() > kMaxStoredName) {
    s.error(stBadData, 0);
    return;
  }
  if (!name.empty()) openFile(name);
  // The file may have changed since it was stored: a selection that no longer fits
  // its text, or whose ends fall inside a character, is dropped, and the cursor stays
  // at the start.
  if (isValid && end <= bufLen && isCharStart(start) && isCharStart(end)) {
    setSelect(start, end, caret == start);
    trackCursor(true);
  }
}

void TFileEditor::store(TStream& s) const {
  // A name longer than its length byte can count has no stored form.
  if (fileName.size() > kMaxStoredName) {
    s.error(stBadData, static_cast<int>(fileName.size()));
    return;
  }
  TEditor::store(s);
  s.writeString(fileName);
  // A cursor or selection beyond what a word holds is stored as the text's start.
  const bool fits = selEnd <= 0xFFFF;
  s.writeWord(fits ? static_cast<uint16_t>(selStart) : 0);
  s.writeWord(fits ? static_cast<uint16_t>(selEnd) : 0);
  s.writeWord(fits ? static_cast<uint16_t>(curPtr) : 0);
}

// --- TEditWindow ---------------------------------------------------------------------

TEditWindow::TEditWindow(TStream& s) : TWindow(s) {
  getSubViewPtr(s, editor);
  if (!s.ok()) return;
  // Every method of the window reaches its editor.
  if (!editor) {
    s.error(stBadData, 0);
    return;
  }
  // As after construction, the companions show only while the window is active.
  for (TView* p : std::initializer_list<TView*>{editor->hScrollBar, editor->vScrollBar, editor->indicator})
    if (p) p->hide();
}

void TEditWindow::store(TStream& s) const {
  TWindow::store(s);
  putSubViewPtr(s, editor);
}
