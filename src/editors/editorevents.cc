// TEditor: keys, key maps, mouse, wheel, pasted text, commands and the enabled state
// of the editing commands.
#include <algorithm>

#include "editors/editor.h"
#include "editors/keymaps.h"
#include "framework/scrollbar.h"
#include "platform/keycodes.h"

namespace {
// Lines the wheel scrolls per notch.
constexpr int wheelLines = 3;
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

uint16_t TEditor::getMousePtr(TPoint mouse) {
  TPoint m = makeLocal(mouse);
  m.x = std::max(0, std::min(m.x, size.x - 1));
  m.y = std::max(0, std::min(m.y, size.y - 1));
  return charPtr(lineMove(drawPtr, m.y + delta.y - drawLine), m.x + delta.x);
}

void TEditor::typeChar(uint8_t ch, bool overType, bool centerCursor) {
  lock();
  // In overwrite mode the character under the cursor becomes the selection to replace;
  // a line break is never overwritten. When the character does not fit, that selection
  // goes again: the next Backspace or copy must not act on a character nobody chose.
  const bool overTyping = overType && !hasSelection() && curPtr != lineEnd(curPtr);
  if (overTyping) selEnd = nextChar(curPtr);
  if (!insertText(&ch, 1, false) && overTyping) {
    selEnd = curPtr;
    update(ufLine);
  }
  trackCursor(centerCursor);
  unlock();
}

void TEditor::handleEvent(TEvent& event) {
  TView::handleEvent(event);

  // Pasted text lands as it was: it never runs key commands or ends a prefix's second
  // key, a line break gets no indentation, and nothing is typed over.
  if (event.what == evKeyDown && event.pasted) {
    keyState = 0;
    const bool centerCursor = !cursorVisible();
    const uint8_t ch = event.charCode();
    if (ch == '\r') {
      lock();
      insertLineBreak(false);
      trackCursor(centerCursor);
      unlock();
      clearEvent(event);
    } else if (ch == '\t' || ch >= 32) {
      typeChar(ch, false, centerCursor);
      clearEvent(event);
    }
    return;
  }

  convertEvent(event);
  const bool centerCursor = !cursorVisible();
  uint8_t selectMode = selecting || (event.shiftState & kbShift) ? smExtend : 0;

  switch (event.what) {
    case evNothing:
      return;

    case evMouseDown:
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
      clearEvent(event);
      return;

    case evMouseWheel:
      // The view moves and the cursor stays, as when the scroll bar is moved.
      scrollTo(delta.x, delta.y + wheelLines * event.wheel);
      clearEvent(event);
      return;

    case evKeyDown: {
      const uint8_t ch = event.charCode();
      if (ch == '\t' || ch >= 32) {
        typeChar(ch, overwrite, centerCursor);
        clearEvent(event);
      }
      return;
    }

    case evCommand: {
      const uint16_t command = event.command;
      switch (command) {
        case cmFind:
          find();
          clearEvent(event);
          return;
        case cmReplace:
          replace();
          clearEvent(event);
          return;
        case cmSearchAgain:
          doSearchReplace();
          clearEvent(event);
          return;
        default:
          break;
      }
      if (!((command >= cmCut && command <= cmClear) || (command >= cmCharLeft && command <= cmIndentMode)))
        return;
      lock();
      switch (command) {
        case cmCut: clipCut(); break;
        case cmCopy: clipCopy(); break;
        case cmPaste: clipPaste(); break;
        case cmUndo: undo(); break;
        case cmClear: deleteSelect(); break;
        case cmCharLeft: setCurPtr(prevChar(curPtr), selectMode); break;
        case cmCharRight: setCurPtr(nextChar(curPtr), selectMode); break;
        case cmWordLeft: setCurPtr(prevWord(curPtr), selectMode); break;
        case cmWordRight: setCurPtr(nextWord(curPtr), selectMode); break;
        case cmLineStart: setCurPtr(lineStart(curPtr), selectMode); break;
        case cmLineEnd: setCurPtr(lineEnd(curPtr), selectMode); break;
        case cmLineUp: setCurPtr(lineMove(curPtr, -1), selectMode); break;
        case cmLineDown: setCurPtr(lineMove(curPtr, 1), selectMode); break;
        case cmPageUp: setCurPtr(lineMove(curPtr, -(size.y - 1)), selectMode); break;
        case cmPageDown: setCurPtr(lineMove(curPtr, size.y - 1), selectMode); break;
        case cmTextStart: setCurPtr(0, selectMode); break;
        case cmTextEnd: setCurPtr(bufLen, selectMode); break;
        case cmNewLine: newLine(); break;
        case cmBackSpace: deleteRange(prevChar(curPtr), curPtr, true); break;
        case cmDelChar: deleteRange(curPtr, nextChar(curPtr), true); break;
        case cmDelWord: deleteRange(curPtr, nextWord(curPtr), false); break;
        case cmDelStart: deleteRange(lineStart(curPtr), curPtr, false); break;
        case cmDelEnd: deleteRange(curPtr, lineEnd(curPtr), false); break;
        case cmDelLine: deleteRange(lineStart(curPtr), nextLine(curPtr), false); break;
        case cmInsMode: toggleInsMode(); break;
        case cmStartSelect: startSelect(); break;
        case cmHideSelect: hideSelect(); break;
        case cmIndentMode: autoIndent = !autoIndent; break;
        default: break;
      }
      trackCursor(centerCursor);
      unlock();
      clearEvent(event);
      return;
    }

    case evBroadcast:
      if (event.command == cmScrollBarChanged) {
        checkScrollBar(event, hScrollBar, delta.x);
        checkScrollBar(event, vScrollBar, delta.y);
        clearEvent(event);
      }
      return;

    default:
      clearEvent(event);
      return;
  }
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
  setCmdState(cmUndo, delCount != 0 || insCount != 0);
  if (!isClipboard()) {
    setCmdState(cmCut, selected);
    setCmdState(cmCopy, selected);
    setCmdState(cmPaste, clipboard && clipboard->hasSelection());
  }
  setCmdState(cmClear, selected);
  setCmdState(cmFind, true);
  setCmdState(cmReplace, true);
  setCmdState(cmSearchAgain, true);
}
