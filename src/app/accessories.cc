// The desk accessory launchers, and what the accessories hand on to the editors.
#include "accessories/asciitab.h"
#include "accessories/calc.h"
#include "accessories/calendar.h"
#include "accessories/puzzle.h"
#include "app/editorapp.h"
#include "editors/editor.h"
#include "editors/terminalclip.h"
#include "framework/desktop.h"
#include "platform/cp437.h"

namespace {

void openWindow(TProgram& app, TWindow* window) {
  if (TView* p = app.validView(window)) desktop->insert(p);
}

// The editor of the frontmost visible window that holds one.
TEditor* topmostEditor() {
  TEditor* found = nullptr;
  desktop->firstThat([&found](TView* v) {
    auto* window = dynamic_cast<TWindow*>(v);
    if (!window || !(window->state & sfVisible)) return false;
    window->firstThat([&found](TView* p) { return (found = dynamic_cast<TEditor*>(p)) != nullptr; });
    return found != nullptr;
  });
  return found;
}

// One insertion, undoable as typing is, with the cursor kept in view.
void insertInto(TEditor& editor, std::string_view text, bool selectText) {
  editor.lock();
  editor.insertText(text.data(), static_cast<TextPos>(text.size()), selectText);
  editor.trackCursor(false);
  editor.unlock();
}

}  // namespace

void TEditorApp::calculator() { openWindow(*this, new TCalculator); }

void TEditorApp::calendar() { openWindow(*this, new TCalendarWindow); }

void TEditorApp::puzzle() { openWindow(*this, new TPuzzleWindow); }

void TEditorApp::asciiTab() { openWindow(*this, new TAsciiChart); }

void TEditorApp::copyToClipboard(std::string_view text) {
  // The clipboard's content is its selected text; the terminal's clipboard gets it too.
  if (!clipboard) return;
  insertInto(*clipboard, text, true);
  copyToTerminalClipboard(text, clipboard->isUtf8());
}

void TEditorApp::typeIntoEditor(char c) {
  TEditor* editor = topmostEditor();
  if (!editor) return;
  // The chart's character is code page 437: a UTF-8 text gets the character it is.
  if (editor->isUtf8())
    insertInto(*editor, platform::cp437TextToUtf8(std::string_view(&c, 1)), false);
  else
    insertInto(*editor, std::string_view(&c, 1), false);
}
