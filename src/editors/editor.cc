// TEditor: construction, reading the text, the cursor and the selection, editing, undo
// and the clipboard.
#include "editors/editor.h"

#include <algorithm>
#include <cstring>

#include "editors/dialoghook.h"
#include "editors/terminalclip.h"
#include "framework/memory.h"

std::bitset<256> wordChars = [] {
  std::bitset<256> s;
  for (int c = '0'; c <= '9'; ++c) s.set(c);
  for (int c = 'A'; c <= 'Z'; ++c) s.set(c);
  for (int c = 'a'; c <= 'z'; ++c) s.set(c);
  s.set('_');
  return s;
}();

TEditor* clipboard = nullptr;

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// The number of CRs among count raw bytes, sixteen at a time: each lane of the
// comparison is all ones (-1) where the byte is a CR, so subtracting it counts; a lane
// counts at most 255 blocks before the lanes are added up.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

int countLines(const char* buf, uint16_t count) {
  int n = 0;
  size_t i = 0;
  const Bytes16 crs = {CR, CR, CR, CR, CR, CR, CR, CR, CR, CR, CR, CR, CR, CR, CR, CR};
  while (i + 16 <= count) {
    Bytes16 lanes = {};
    for (int blocks = 0; blocks < 255 && i + 16 <= count; ++blocks, i += 16) {
      Bytes16 v;
      std::memcpy(&v, buf + i, 16);
      lanes -= reinterpret_cast<Bytes16>(v == crs);
    }
    for (int k = 0; k < 16; ++k) n += lanes[k];
  }
  for (; i < count; ++i) n += buf[i] == CR;
  return n;
}

bool isWordChar(char c) { return wordChars[static_cast<uint8_t>(c)]; }

}  // namespace

// --- Construction --------------------------------------------------------------------

TEditor::TEditor(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                 TIndicator* aIndicator, uint16_t aBufSize)
    : TEditor(bounds, aHScrollBar, aVScrollBar, aIndicator, aBufSize, deferredBuffer) {
  createBuffer();
}

TEditor::TEditor(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                 TIndicator* aIndicator, uint16_t aBufSize, DeferredBuffer)
    : TView(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  options |= ofSelectable | ofTextInput;
  eventMask = evMouseDown | evKeyDown | evCommand | evBroadcast | evMouseWheel;
  showCursor();
  hScrollBar = aHScrollBar;
  vScrollBar = aVScrollBar;
  indicator = aIndicator;
  bufSize = std::min(aBufSize, maxBufSize);
  canUndo = true;
}

void TEditor::createBuffer() {
  initBuffer();
  if (buffer) {
    isValid = true;
  } else {
    editorDialog(edOutOfMemory, nullptr);
    bufSize = 0;
  }
  setBufLen(0);
}

TEditor::~TEditor() {
  releaseBuffer();
  if (clipboard == this) clipboard = nullptr;
}

void TEditor::releaseBuffer() {
  if (buffer) doneBuffer();
  buffer = nullptr;
}

void TEditor::initBuffer() { buffer = static_cast<char*>(memAlloc(bufSize)); }

void TEditor::doneBuffer() {
  if (buffer) memFree(buffer);
}

bool TEditor::setBufSize(uint16_t newSize) { return newSize <= bufSize; }

bool TEditor::valid(uint16_t) { return isValid; }

// --- Reading the text ----------------------------------------------------------------

uint16_t TEditor::lineEnd(uint16_t p) const {
  if (p < curPtr) {
    if (const void* hit = std::memchr(buffer + p, CR, curPtr - p))
      return static_cast<uint16_t>(static_cast<const char*>(hit) - buffer);
    p = curPtr;
  }
  if (p < bufLen) {
    if (const void* hit = std::memchr(buffer + p + gapLen, CR, bufLen - p))
      return static_cast<uint16_t>(static_cast<const char*>(hit) - buffer - gapLen);
  }
  return bufLen;
}

uint16_t TEditor::lineStart(uint16_t p) const {
  p = std::min(p, bufLen);
  int cr = -1;
  if (p > curPtr) {
    if (const void* hit = memrchr(buffer + curPtr + gapLen, CR, p - curPtr))
      cr = static_cast<int>(static_cast<const char*>(hit) - buffer - gapLen);
  }
  if (cr < 0) {
    uint16_t n = std::min(p, curPtr);
    if (n == 0) return 0;
    const void* hit = memrchr(buffer, CR, n);
    if (!hit) return 0;
    cr = static_cast<int>(static_cast<const char*>(hit) - buffer);
  }
  auto q = static_cast<uint16_t>(cr + 1);
  if (q < bufLen && bufChar(q) == LF) ++q;
  return q;
}

uint16_t TEditor::nextChar(uint16_t p) const {
  if (p >= bufLen) return bufLen;
  auto q = static_cast<uint16_t>(p + 1);
  if (q == bufLen) return q;
  if (bufChar(p) == CR && bufChar(q) == LF) return static_cast<uint16_t>(q + 1);
  return q;
}

uint16_t TEditor::prevChar(uint16_t p) const {
  p = std::min(p, bufLen);
  if (p <= 1) return 0;
  auto q = static_cast<uint16_t>(p - 1);
  if (bufChar(q - 1) == CR && bufChar(q) == LF) return static_cast<uint16_t>(q - 1);
  return q;
}

uint16_t TEditor::nextWord(uint16_t p) const {
  while (p < bufLen && isWordChar(bufChar(p))) p = nextChar(p);
  while (p < bufLen && !isWordChar(bufChar(p))) p = nextChar(p);
  return std::min(p, bufLen);
}

uint16_t TEditor::prevWord(uint16_t p) const {
  p = std::min(p, bufLen);
  while (p > 0 && !isWordChar(bufChar(prevChar(p)))) p = prevChar(p);
  while (p > 0 && isWordChar(bufChar(prevChar(p)))) p = prevChar(p);
  return p;
}

int TEditor::charPos(uint16_t p, uint16_t target) const {
  target = std::min(target, bufLen);
  int column = 0;
  auto advance = [&column](const char* from, const char* to) {
    for (; from < to; ++from) column = *from == '\t' ? (column | 7) + 1 : column + 1;
  };
  if (p < curPtr) advance(buffer + p, buffer + std::min(target, curPtr));
  uint16_t back = std::max(p, curPtr);
  if (back < target) advance(buffer + back + gapLen, buffer + target + gapLen);
  return column;
}

uint16_t TEditor::charPtr(uint16_t p, int target) const {
  // A column left of the line is its start, not the character before it.
  if (target <= 0) return p;
  int column = 0;
  while (column < target && p < bufLen) {
    char c = bufChar(p);
    if (c == CR) break;
    column = c == '\t' ? (column | 7) + 1 : column + 1;
    ++p;
  }
  return column > target ? static_cast<uint16_t>(p - 1) : p;
}

uint16_t TEditor::lineMove(uint16_t p, int count) const {
  uint16_t last = p;
  uint16_t start = lineStart(p);
  int column = charPos(start, p);
  while (count != 0) {
    last = start;
    if (count < 0) {
      start = prevLine(start);
      ++count;
    } else {
      start = nextLine(start);
      --count;
    }
    // Once the walk stops moving, every further step would stay put too.
    if (start == last) break;
  }
  return start != last ? charPtr(start, column) : start;
}

// --- Cursor and selection ------------------------------------------------------------

void TEditor::setBufLen(uint16_t length) {
  length = std::min(length, bufSize);
  bufLen = length;
  gapLen = static_cast<uint16_t>(bufSize - length);
  selStart = selEnd = curPtr = 0;
  curPos = delta = TPoint{0, 0};
  limit.x = maxLineLength;
  limit.y = countLines(buffer + gapLen, bufLen) + 1;
  drawLine = 0;
  drawPtr = 0;
  delCount = insCount = 0;
  modified = false;
  update(ufView);
}

void TEditor::setSelect(uint16_t newStart, uint16_t newEnd, bool curStart) {
  newEnd = std::min(newEnd, bufLen);
  newStart = std::min(newStart, newEnd);
  uint16_t p = curStart ? newStart : newEnd;
  uint8_t flags = ufUpdate;
  if ((newStart != selStart || newEnd != selEnd) && (newStart != newEnd || selStart != selEnd))
    flags = ufView;
  if (p != curPtr) {
    if (p > curPtr) {
      auto l = static_cast<uint16_t>(p - curPtr);
      std::memmove(buffer + curPtr, buffer + curPtr + gapLen, l);
      curPos.y += countLines(buffer + curPtr, l);
      curPtr = p;
    } else {
      auto l = static_cast<uint16_t>(curPtr - p);
      curPtr = p;
      curPos.y -= countLines(buffer + p, l);
      std::memmove(buffer + p + gapLen, buffer + p, l);
    }
    drawLine = curPos.y;
    drawPtr = lineStart(p);
    curPos.x = charPos(drawPtr, p);
    delCount = insCount = 0;
    setBufSize(bufLen);
  }
  selStart = newStart;
  selEnd = newEnd;
  update(flags);
}

void TEditor::setCurPtr(uint16_t p, uint8_t selectMode) {
  p = std::min(p, bufLen);
  uint16_t anchor;
  if (!(selectMode & smExtend))
    anchor = p;
  else
    anchor = curPtr == selStart ? selEnd : selStart;
  if (p < anchor) {
    if (selectMode & smDouble) {
      p = prevLine(nextLine(p));
      anchor = nextLine(prevLine(anchor));
    }
    setSelect(p, anchor, true);
  } else {
    if (selectMode & smDouble) {
      p = nextLine(p);
      anchor = prevLine(nextLine(anchor));
    }
    setSelect(anchor, p, false);
  }
}

void TEditor::hideSelect() {
  selecting = false;
  setSelect(curPtr, curPtr, false);
}

void TEditor::startSelect() {
  hideSelect();
  selecting = true;
}

// --- Editing -------------------------------------------------------------------------

bool TEditor::insertBuffer(char* const& p, uint16_t offset, uint16_t length, bool allowUndo,
                           bool selectText) {
  return insertCore(p, offset, length, allowUndo, selectText, true);
}

bool TEditor::insertCore(char* const& p, uint16_t offset, uint16_t length, bool allowUndo, bool selectText,
                         bool mendLineBreak) {
  selecting = false;
  const auto selLen = static_cast<uint16_t>(selEnd - selStart);
  if (selLen == 0 && length == 0) return true;

  uint16_t delLen = 0;
  if (allowUndo) {
    if (curPtr == selStart)
      delLen = selLen;
    else if (selLen > insCount)
      delLen = static_cast<uint16_t>(selLen - insCount);
  }
  // An edit that records nothing ends the undo run, so its store needs no room.
  const uint32_t kept = allowUndo ? delCount : 0;
  const uint32_t newSize = bufLen + kept - selLen + delLen + length;
  if (newSize > bufLen + kept) {
    // Ask for room only when the buffer lacks it: an override that rounds sizes could
    // otherwise shrink here, before the bytes to insert have been copied, and cut off
    // text that undo is about to restore from the gap.
    if (newSize > maxBufSize || (newSize > bufSize && !setBufSize(static_cast<uint16_t>(newSize)))) {
      editorDialog(edOutOfMemory, nullptr);
      return false;
    }
  }
  if (!allowUndo) delCount = insCount = 0;

  const int selLines = countLines(buffer + bufPtr(selStart), selLen);
  if (curPtr == selEnd) {
    // The selection lies before the gap: a backward deletion.
    if (allowUndo) {
      if (delLen > 0) std::memmove(buffer + curPtr + gapLen - delCount - delLen, buffer + selStart, delLen);
      insCount = static_cast<uint16_t>(insCount - (selLen - delLen));
    }
    curPtr = selStart;
    curPos.y -= selLines;
  }
  // Otherwise the selection lies behind the gap, which widens over it below; its bytes
  // then follow the stored text as the store's new end.

  if (delta.y > curPos.y) {
    delta.y -= selLines;
    if (delta.y < curPos.y) delta.y = curPos.y;
  }

  if (length > 0) std::memmove(buffer + curPtr, p + offset, length);
  const int lines = countLines(buffer + curPtr, length);
  curPtr = static_cast<uint16_t>(curPtr + length);
  curPos.y += lines;

  if (!selectText) selStart = curPtr;
  selEnd = curPtr;
  bufLen = static_cast<uint16_t>(bufLen + length - selLen);
  gapLen = static_cast<uint16_t>(bufSize - bufLen);
  if (allowUndo) {
    delCount = static_cast<uint16_t>(delCount + delLen);
    insCount = static_cast<uint16_t>(insCount + length);
  }
  limit.y += lines - selLines;
  delta.y = std::max(0, std::min(delta.y, limit.y - size.y));
  if (!isClipboard()) modified = true;
  if (mendLineBreak) mendSplitLineBreak(allowUndo, selectText);

  drawLine = curPos.y;
  drawPtr = lineStart(curPtr);
  curPos.x = charPos(drawPtr, curPtr);
  setBufSize(static_cast<uint16_t>(bufLen + delCount));
  update(selLines == 0 && lines == 0 ? ufLine : ufView);
  return true;
}

bool TEditor::mendSplitLineBreak(bool recording, bool selectText) {
  if (curPtr == 0 || curPtr >= bufLen || buffer[curPtr - 1] != CR || buffer[curPtr + gapLen] != LF)
    return false;
  // The LF crosses the gap. Its old byte becomes the gap's last one, right behind the
  // undo store, so the store grows by that LF and the run counts it as inserted: undo
  // then takes the LF away and puts it back with the rest.
  buffer[curPtr] = LF;
  ++curPtr;
  if (recording && delCount < gapLen) {
    ++delCount;
    ++insCount;
  } else {
    delCount = insCount = 0;
  }
  if (!selectText) selStart = curPtr;
  selEnd = curPtr;
  return true;
}

bool TEditor::insertText(const void* text, uint16_t length, bool selectText) {
  // insertBuffer only reads through the pointer.
  char* p = const_cast<char*>(static_cast<const char*>(text));
  return insertBuffer(p, 0, length, canUndo, selectText);
}

bool TEditor::insertFrom(TEditor* editor) {
  return insertBuffer(editor->buffer, editor->bufPtr(editor->selStart),
                      static_cast<uint16_t>(editor->selEnd - editor->selStart), canUndo, isClipboard());
}

void TEditor::deleteSelect() { insertText(nullptr, 0, false); }

void TEditor::deleteRange(uint16_t startPtr, uint16_t endPtr, bool delSelect) {
  if (delSelect && hasSelection()) {
    deleteSelect();
    return;
  }
  startPtr = std::min(startPtr, curPtr);
  endPtr = std::min(std::max(endPtr, curPtr), bufLen);
  // The part after the cursor goes first, as a forward deletion, then the part before
  // it, as a backward one; the cursor stays put between them, so both join one undo
  // store in text order. A line break split by the first part is mended only at the
  // end, so that the second part still starts at the cursor.
  // The two parts are selected only to be removed at once: unless a selection was
  // showing, that needs no redraw beyond what the removal itself asks for.
  if (hasSelection()) update(ufView);
  char* none = nullptr;
  selStart = curPtr;
  selEnd = endPtr;
  insertCore(none, 0, 0, canUndo, false, false);
  selStart = startPtr;
  selEnd = curPtr;
  insertCore(none, 0, 0, canUndo, false, false);
  if (mendSplitLineBreak(canUndo, false)) {
    drawLine = curPos.y;
    drawPtr = curPtr;
    curPos.x = 0;
    setBufSize(static_cast<uint16_t>(bufLen + delCount));
    update(ufUpdate);
  }
}

void TEditor::newLine() { insertLineBreak(autoIndent); }

void TEditor::insertLineBreak(bool indent) {
  // The break replaces the selection, so the blanks to copy are those that begin the
  // line up to where the break goes; they lie before the gap and survive the insertion.
  const uint16_t at = hasSelection() ? selStart : curPtr;
  const uint16_t p = lineStart(at);
  uint16_t i = p;
  while (i < at && (buffer[i] == ' ' || buffer[i] == '\t')) ++i;
  static const char crlf[] = {CR, LF};
  if (!insertText(crlf, 2, false)) return;
  if (indent && i > p) insertBuffer(buffer, p, static_cast<uint16_t>(i - p), canUndo, false);
}

void TEditor::undo() {
  if (delCount == 0 && insCount == 0) return;
  // A selection elsewhere loses its highlight.
  if (hasSelection()) update(ufView);
  selStart = static_cast<uint16_t>(curPtr - insCount);
  selEnd = curPtr;
  const uint16_t length = delCount;
  delCount = insCount = 0;
  insertBuffer(buffer, static_cast<uint16_t>(curPtr + gapLen - length), length, false, true);
}

bool TEditor::clipCopy() {
  if (!clipboard || clipboard == this) return false;
  bool result = clipboard->insertFrom(this);
  // The terminal's clipboard gets it too, in UTF-8: the texts hold code page 437.
  const std::string_view copied(buffer + bufPtr(selStart), selEnd - selStart);
  if (result && !copyToTerminalClipboard(copied, false)) editorDialog(edClipboardTooLarge, nullptr);
  selecting = false;
  update(ufUpdate);
  return result;
}

void TEditor::clipCut() {
  if (clipCopy()) deleteSelect();
}

void TEditor::clipPaste() {
  if (clipboard && clipboard != this) insertFrom(clipboard);
}

void TEditor::toggleInsMode() {
  overwrite = !overwrite;
  setState(sfCursorIns, !getState(sfCursorIns));
}
