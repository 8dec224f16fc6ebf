// TEditor: keys, key maps, mouse, wheel, pasted text, commands and the enabled state
// of the editing commands.
#include <algorithm>
#include <optional>
#include <string>

#include "editors/editor.h"
#include "editors/keymaps.h"
#include "framework/scrollbar.h"
#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "platform/unicode.h"

namespace {

// Lines the wheel scrolls per notch.
constexpr int wheelLines = 3;

// A character that goes into the text as it is typed.
bool typedChar(char32_t ch) { return ch == '\t' || ch >= 32; }

// An editor command and what it does; selectMode is smExtend when Shift is held or a
// block is being marked.
struct CommandEntry {
  uint16_t command;
  void (*run)(TEditor& e, uint8_t selectMode);
};

// The search commands run their dialogs and show each match themselves.
constexpr CommandEntry searchCommands[] = {
    {cmFind, [](TEditor& e, uint8_t) { e.find(); }},
    {cmReplace, [](TEditor& e, uint8_t) { e.replace(); }},
    {cmSearchAgain, [](TEditor& e, uint8_t) { e.doSearchReplace(); }},
    {cmGoToLine, [](TEditor& e, uint8_t) { e.goToLine(); }},
};

// The editing commands, which run with the screen work held back until they are done.
constexpr CommandEntry editingCommands[] = {
    {cmCut, [](TEditor& e, uint8_t) { e.clipCut(); }},
    {cmCopy, [](TEditor& e, uint8_t) { e.clipCopy(); }},
    {cmPaste, [](TEditor& e, uint8_t) { e.clipPaste(); }},
    {cmUndo, [](TEditor& e, uint8_t) { e.undo(); }},
    {cmRedo, [](TEditor& e, uint8_t) { e.redo(); }},
    {cmClear, [](TEditor& e, uint8_t) { e.deleteSelect(); }},
    {cmCharLeft, [](TEditor& e, uint8_t m) { e.setCurPtr(e.prevChar(e.curPtr), m); }},
    {cmCharRight, [](TEditor& e, uint8_t m) { e.setCurPtr(e.nextChar(e.curPtr), m); }},
    {cmWordLeft, [](TEditor& e, uint8_t m) { e.setCurPtr(e.prevWord(e.curPtr), m); }},
    {cmWordRight, [](TEditor& e, uint8_t m) { e.setCurPtr(e.nextWord(e.curPtr), m); }},
    {cmLineStart, [](TEditor& e, uint8_t m) { e.setCurPtr(e.lineStart(e.curPtr), m); }},
    {cmLineEnd, [](TEditor& e, uint8_t m) { e.setCurPtr(e.lineEnd(e.curPtr), m); }},
    {cmLineUp, [](TEditor& e, uint8_t m) { e.setCurPtr(e.lineMove(e.curPtr, -1), m); }},
    {cmLineDown, [](TEditor& e, uint8_t m) { e.setCurPtr(e.lineMove(e.curPtr, 1), m); }},
    {cmPageUp, [](TEditor& e, uint8_t m) { e.setCurPtr(e.lineMove(e.curPtr, -(e.size.y - 1)), m); }},
    {cmPageDown, [](TEditor& e, uint8_t m) { e.setCurPtr(e.lineMove(e.curPtr, e.size.y - 1), m); }},
    {cmTextStart, [](TEditor& e, uint8_t m) { e.setCurPtr(0, m); }},
    {cmTextEnd, [](TEditor& e, uint8_t m) { e.setCurPtr(e.bufLen, m); }},
    {cmNewLine, [](TEditor& e, uint8_t) { e.newLine(); }},
    {cmBackSpace, [](TEditor& e, uint8_t) { e.deleteRange(e.prevChar(e.curPtr), e.curPtr, true); }},
    {cmDelChar, [](TEditor& e, uint8_t) { e.deleteRange(e.curPtr, e.nextChar(e.curPtr), true); }},
    {cmDelWord, [](TEditor& e, uint8_t) { e.deleteRange(e.curPtr, e.nextWord(e.curPtr), false); }},
    {cmDelStart, [](TEditor& e, uint8_t) { e.deleteRange(e.lineStart(e.curPtr), e.curPtr, false); }},
    {cmDelEnd, [](TEditor& e, uint8_t) { e.deleteRange(e.curPtr, e.lineEnd(e.curPtr), false); }},
    {cmDelLine,
     [](TEditor& e, uint8_t) { e.deleteRange(e.lineStart(e.curPtr), e.nextLine(e.curPtr), false); }},
    {cmInsMode, [](TEditor& e, uint8_t) { e.toggleInsMode(); }},
    {cmStartSelect, [](TEditor& e, uint8_t) { e.startSelect(); }},
    {cmHideSelect, [](TEditor& e, uint8_t) { e.hideSelect(); }},
    {cmIndentMode, [](TEditor& e, uint8_t) { e.autoIndent = !e.autoIndent; }},
};

template <size_t n>
const CommandEntry* entryFor(const CommandEntry (&table)[n], uint16_t command) {
  for (const CommandEntry& c : table)
    if (c.command == command) return &c;
  return nullptr;
}

}  // namespace

void TEditor::convertEvent(TEvent& event) {
  if (event.what != evKeyDown) return;
  // Shift with a key of the numeric keypad is the cursor key, not a digit.
  if ((event.shiftState & kbShift) && event.scanCode() >= 0x47 && event.scanCode() <= 0x51)
    event.keyCode &= 0xFF00;
  uint16_t key = event.keyCode;
  if (keyState != 0) {
    // The second key of a prefix: Ctrl+letter and the lower case letter mean the letter.
    auto c = static_cast<uint8_t>(key & 0xFF);
    if (c >= 0x01 && c <= 0x1A) c += 0x40;
    if (c >= 0x61 && c <= 0x7A) c -= 0x20;
    key = static_cast<uint16_t>((key & 0xFF00) | c);
  }
  const int map = keyState;
  keyState = 0;
  const uint16_t command = map >= 0 && map < 3 ? scanKeyMap(keyMap[map], key) : 0;
  if (command == 0) return;
  if (command >> 8 == 0xFF) {
    keyState = command & 0xFF;
    clearEvent(event);
    return;
  }
  event.what = evCommand;
  event.command = command;
  event.infoPtr = nullptr;
}

TextPos TEditor::getMousePtr(TPoint mouse) {
  TPoint m = makeLocal(mouse);
  m.x = std::max(0, std::min(m.x, size.x - 1));
  m.y = std::max(0, std::min(m.y, size.y - 1));
  return charPtr(lineMove(drawPtr, m.y + delta.y - drawLine), m.x + delta.x);
}

bool TEditor::charBytes(char32_t ch, std::string& bytes) const {
  bytes.clear();
  if (ch < 0x80) {
    bytes += static_cast<char>(ch);
  } else if (isUtf8()) {
    platform::appendUtf8(bytes, ch);
  } else if (const std::optional<uint8_t> byte = platform::unicodeToCp437(ch)) {
    bytes += static_cast<char>(*byte);
  } else {
    return false;
  }
  return true;
}

std::optional<uint8_t> TEditor::composedBefore(char32_t mark) const {
  if (isUtf8() || curPtr == 0 || hasSelection() || mark < 0x300) return std::nullopt;
  const auto before = static_cast<uint8_t>(bufChar(curPtr - 1));
  if (before < 0x20 || before == 0x7F) return std::nullopt;
  std::string pair;
  platform::appendUtf8(pair, before < 0x80 ? char32_t{before} : platform::cp437ToUnicode(before));
  platform::appendUtf8(pair, mark);
  const std::optional<char32_t> one = platform::composeCluster(pair);
  return one ? platform::unicodeToCp437(*one) : std::nullopt;
}

void TEditor::typeChar(char32_t ch, bool overType, bool centerCursor) {
  std::string bytes;
  if (!charBytes(ch, bytes)) {
    if (const std::optional<uint8_t> composed = composedBefore(ch)) {
      // The character before the cursor becomes the one it composes to with the mark.
      const auto byte = static_cast<char>(*composed);
      lock();
      setSelect(curPtr - 1, curPtr, false);
      insertText(&byte, 1, false);
      trackCursor(centerCursor);
      unlock();
      return;
    }
    bytes.clear();
    platform::appendUtf8(bytes, ch);
    tellRefused(bytes, 1);
    return;
  }
  lock();
  // In overwrite mode the character under the cursor becomes the selection to replace;
  // a line break is never overwritten. When the character does not fit, that selection
  // goes again: the next Backspace or copy must not act on a character nobody chose.
  const bool overTyping = overType && !hasSelection() && curPtr != lineEnd(curPtr);
  if (overTyping) selEnd = nextChar(curPtr);
  if (!insertText(bytes.data(), static_cast<TextPos>(bytes.size()), false) && overTyping) {
    selEnd = curPtr;
    update(ufLine);
  }
  trackCursor(centerCursor);
  unlock();
}

void TEditor::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evKeyDown && event.pasted) {
    if (insertPasted(event.typedChar(), event.pasteEnds)) clearEvent(event);
    return;
  }
  // A paste whose end was not marked has ended all the same.
  tellPasteRefusals();

  convertEvent(event);
  const bool centerCursor = !cursorVisible();
  const uint8_t selectMode = selecting || (event.shiftState & kbShift) ? smExtend : 0;
  switch (event.what) {
    case evNothing: return;
    case evMouseDown: dragCursor(event, selectMode); break;
    case evMouseWheel:
      // The view moves and the cursor stays, as when the scroll bar is moved.
      scrollTo(delta.x, delta.y + wheelLines * event.wheel);
      break;
    case evKeyDown:
      if (!typedChar(event.typedChar())) return;
      typeChar(event.typedChar(), overwrite, centerCursor);
      break;
    case evCommand:
      if (!runCommand(event.command, selectMode, centerCursor)) return;
      break;
    case evBroadcast:
      if (event.command != cmScrollBarChanged) return;
      checkScrollBar(event, hScrollBar, delta.x);
      checkScrollBar(event, vScrollBar, delta.y);
      break;
    default: break;
  }
  clearEvent(event);
}

bool TEditor::insertPasted(char32_t ch, bool pasteEnds) {
  keyState = 0;
  const bool centerCursor = !cursorVisible();
  bool taken = true;
  std::string bytes;
  if (ch == '\r') {
    lock();
    insertLineBreak(false);
    trackCursor(centerCursor);
    unlock();
  } else if (!typedChar(ch)) {
    taken = false;
  } else if (charBytes(ch, bytes) || composedBefore(ch)) {
    typeChar(ch, false, centerCursor);
  } else {
    if (refusedCount++ == 0) {
      refusedFirst.clear();
      platform::appendUtf8(refusedFirst, ch);
    }
  }
  if (pasteEnds) tellPasteRefusals();
  return taken;
}

void TEditor::tellPasteRefusals() {
  if (refusedCount == 0) return;
  const size_t count = refusedCount;
  refusedCount = 0;
  tellRefused(refusedFirst, count);
}

void TEditor::dragCursor(TEvent& event, uint8_t selectMode) {
  if (event.doubleClick) selectMode |= smDouble;
  do {
    lock();
    if (event.what == evMouseAuto) {
      const TPoint m = makeLocal(event.where);
      TPoint d = delta;
      if (m.x < 0) --d.x;
      if (m.x >= size.x) ++d.x;
      if (m.y < 0) --d.y;
      if (m.y >= size.y) ++d.y;
      scrollTo(d.x, d.y);
    }
    setCurPtr(getMousePtr(event.where), selectMode);
    selectMode |= smExtend;
    unlock();
  } while (mouseEvent(event, evMouseMove | evMouseAuto));
}

bool TEditor::runCommand(uint16_t command, uint8_t selectMode, bool centerCursor) {
  if (const CommandEntry* search = entryFor(searchCommands, command)) {
    search->run(*this, selectMode);
    return true;
  }
  const CommandEntry* edit = entryFor(editingCommands, command);
  if (!edit) return false;
  lock();
  edit->run(*this, selectMode);
  trackCursor(centerCursor);
  unlock();
  return true;
}

void TEditor::checkScrollBar(const TEvent& event, TScrollBar* p, int& d) {
  // The view follows the bar; the cursor stays where it is.
  if (p && event.infoPtr == p && p->value != d) {
    d = p->value;
    update(ufView);
  }
}

void TEditor::setCmdState(uint16_t command, bool enable) {
  if (enable && (state & sfActive))
    enableCommand(command);
  else
    disableCommand(command);
}

void TEditor::updateCommands() {
  const bool selected = hasSelection();
  setCmdState(cmUndo, canUndoNow());
  setCmdState(cmRedo, canRedoNow());
  if (!isClipboard()) {
    setCmdState(cmCut, selected);
    setCmdState(cmCopy, selected);
    setCmdState(cmPaste, clipboard && clipboard->hasSelection());
  }
  setCmdState(cmClear, selected);
  setCmdState(cmFind, true);
  setCmdState(cmReplace, true);
  setCmdState(cmSearchAgain, true);
  setCmdState(cmGoToLine, true);
}
