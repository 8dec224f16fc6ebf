// TEditor: construction, reading the text, the cursor and the selection, editing, undo
// and redo, and the clipboard.
#include "editors/editor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "editors/dialoghook.h"
#include "editors/lineends.h"
#include "editors/plainbytes.h"
#include "editors/terminalclip.h"
#include "framework/memory.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/textcells.h"
#include "platform/unicode.h"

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

// How far back a step looks, byte by byte, for a place where a character surely begins
// before it finds the character it steps over forwards from there: a line of wide
// characters has no ASCII in it, and no step may cost the length of a long line.
constexpr TextPos backScan = 256;

// Whether a character surely begins at offset at of text (0 < at < size, at the start of
// a sequence): the Unicode data says so from the two characters around it alone, which
// it cannot when the one after is a regional indicator (they pair from the start of
// their run) or either of them continues a cluster (a mark or a joiner, which may
// belong to a sequence that started further back).
bool characterSurelyBegins(std::string_view text, size_t at) {
  const platform::Utf8Char after = platform::decodeUtf8(text.substr(at));
  const platform::Utf8Char before = platform::decodeUtf8(text.substr(platform::utf8SequenceStart(text, at)));
  if (!before.valid || !after.valid) return true;  // a byte that is no character stands alone
  const bool regional = after.ch >= 0x1F1E6 && after.ch <= 0x1F1FF;
  if (regional || platform::continuesCluster(before.ch) || platform::continuesCluster(after.ch)) return false;
  int32_t state = 0;
  return platform::clusterBreak(before.ch, after.ch, state);
}

// Runs of a long scan or move go a block at a time, so that each block is counted while
// it is still in the cache.
constexpr size_t scanBlock = 16384;

// Moves count bytes from src to dst as memmove does and answers the CRs among them.
int moveCounting(char* dst, const char* src, size_t count) {
  int lines = 0;
  if (dst < src) {
    for (size_t i = 0; i < count; i += scanBlock) {
      const size_t n = std::min(scanBlock, count - i);
      std::memmove(dst + i, src + i, n);
      lines += countLines(dst + i, n);
    }
  } else {
    for (size_t i = count; i > 0;) {
      const size_t n = std::min(scanBlock, i);
      i -= n;
      std::memmove(dst + i, src + i, n);
      lines += countLines(dst + i, n);
    }
  }
  return lines;
}

// The n-th CR (n >= 1) of the bytes from `from` up to `to`, or nullptr with n lowered by
// the CRs there are. While more CRs are still to pass than a few, whole blocks are
// counted rather than searched CR by CR.
const char* nthCrForward(const char* from, const char* to, TextPos& n) {
  while (from < to) {
    const char* end = to;
    if (n > 16 && static_cast<size_t>(to - from) > scanBlock) {
      end = from + scanBlock;
      const auto c = static_cast<TextPos>(countLines(from, scanBlock));
      if (c < n) {
        n -= c;
        from = end;
        continue;
      }
    }
    for (;;) {
      const auto* hit = static_cast<const char*>(std::memchr(from, CR, static_cast<size_t>(end - from)));
      if (!hit) break;
      if (--n == 0) return hit;
      from = hit + 1;
    }
    from = end;
  }
  return nullptr;
}

// The same backward: the n-th CR before `to`, down to `from`.
const char* nthCrBackward(const char* from, const char* to, TextPos& n) {
  while (from < to) {
    const char* start = from;
    if (n > 16 && static_cast<size_t>(to - from) > scanBlock) {
      start = to - scanBlock;
      const auto c = static_cast<TextPos>(countLines(start, scanBlock));
      if (c < n) {
        n -= c;
        to = start;
        continue;
      }
    }
    for (;;) {
      const auto* hit = static_cast<const char*>(memrchr(start, CR, static_cast<size_t>(to - start)));
      if (!hit) break;
      if (--n == 0) return hit;
      to = hit;
    }
    to = start;
  }
  return nullptr;
}

}  // namespace

// --- Construction --------------------------------------------------------------------

TEditor::TEditor(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                 TIndicator* aIndicator, TextPos aBufSize)
    : TEditor(bounds, aHScrollBar, aVScrollBar, aIndicator, aBufSize, deferredBuffer) {
  createBuffer();
}

TEditor::TEditor(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                 TIndicator* aIndicator, TextPos aBufSize, DeferredBuffer)
    : TView(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  options |= ofSelectable | ofTextInput;
  eventMask = evMouseDown | evKeyDown | evCommand | evBroadcast | evMouseWheel;
  showCursor();
  hScrollBar = aHScrollBar;
  vScrollBar = aVScrollBar;
  indicator = aIndicator;
  bufSize = std::min(aBufSize, maxTextSize);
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

bool TEditor::setBufSize(TextPos newSize) { return newSize <= bufSize; }

bool TEditor::valid(uint16_t) { return isValid; }

// --- Reading the text ----------------------------------------------------------------

TextPos TEditor::lineEnd(TextPos p) const {
  if (p < curPtr) {
    if (const void* hit = std::memchr(buffer + p, CR, curPtr - p))
      return static_cast<TextPos>(static_cast<const char*>(hit) - buffer);
    p = curPtr;
  }
  if (p < bufLen) {
    if (const void* hit = std::memchr(buffer + p + gapLen, CR, bufLen - p))
      return static_cast<TextPos>(static_cast<const char*>(hit) - buffer - gapLen);
  }
  return bufLen;
}

TextPos TEditor::lineStart(TextPos p) const {
  p = std::min(p, bufLen);
  const char* cr = nullptr;
  if (p > curPtr) {
    if (const void* hit = memrchr(buffer + curPtr + gapLen, CR, p - curPtr))
      cr = static_cast<const char*>(hit) - gapLen;
  }
  if (!cr) {
    const TextPos n = std::min(p, curPtr);
    if (n == 0) return 0;
    cr = static_cast<const char*>(memrchr(buffer, CR, n));
    if (!cr) return 0;
  }
  return nextChar(static_cast<TextPos>(cr - buffer));
}

TextPos TEditor::nextChar(TextPos p) const {
  if (p >= bufLen) return bufLen;
  if (isUtf8()) return p + platform::nextCluster(bytesFrom(p)).length;
  const TextPos q = p + 1;
  if (q == bufLen) return q;
  if (bufChar(p) == CR && bufChar(q) == LF) return q + 1;
  return q;
}

TextPos TEditor::prevChar(TextPos p) const {
  p = std::min(p, bufLen);
  if (p <= 1) return 0;
  const TextPos q = p - 1;
  const auto before = static_cast<uint8_t>(bufChar(q));
  if (before == LF) return bufChar(q - 1) == CR ? q - 1 : q;
  // ASCII after ASCII is a character of its own (and so is anything after the gap).
  if (!isUtf8() || (before < 0x80 && static_cast<uint8_t>(bufChar(q - 1)) < 0x80) || q == curPtr) return q;
  // Back to a place where a character surely begins: the start, the gap, an ASCII byte
  // after another (not CR LF), a line break; then forwards over the characters.
  const TextPos floor = p > curPtr ? curPtr : 0;
  const TextPos farthest = q - floor > backScan ? q - backScan : floor;
  TextPos start = q;
  for (;; --start) {
    if (start == floor) break;
    const auto a = static_cast<uint8_t>(bufChar(start - 1));
    const auto b = static_cast<uint8_t>(bufChar(start));
    if (a == LF || (a == CR && b != LF) || (a < 0x80 && b < 0x80 && !(a == CR && b == LF))) break;
    if (start == farthest) {
      // None so near: from the first UTF-8 sequence there, back to where the Unicode
      // data says a character begins. That is near but inside a pile of marks or a run
      // of regional indicators, whose start it must find.
      while (start < q && (static_cast<uint8_t>(bufChar(start)) & 0xC0) == 0x80) ++start;
      const std::string_view text(buffer + bufPtr(floor), p - floor);
      size_t at = start - floor;
      while (at > 0 && !characterSurelyBegins(text, at)) at = platform::utf8SequenceStart(text, at);
      start = floor + static_cast<TextPos>(at);
      break;
    }
  }
  for (;;) {
    const TextPos after = start + platform::nextCluster(bytesFrom(start)).length;
    if (after >= p) return start;
    start = after;
  }
}

void TEditor::detectEncoding() {
  const bool utf8 = platform::isValidUtf8(std::string_view(buffer, curPtr)) &&
                    platform::isValidUtf8(std::string_view(buffer + curPtr + gapLen, bufLen - curPtr));
  encoding = utf8 ? Encoding::Utf8 : Encoding::Cp437;
}

bool TEditor::isCharStart(TextPos p) const { return p == 0 || p >= bufLen || nextChar(prevChar(p)) == p; }

bool TEditor::isWordChar(TextPos p) const {
  const auto b = static_cast<uint8_t>(bufChar(p));
  if (b < 0x80 || !isUtf8()) return wordChars[b];
  const platform::Utf8Char c = platform::decodeUtf8(bytesFrom(p));
  return c.valid && platform::isLetterOrDigit(c.ch);
}

TextPos TEditor::nextWord(TextPos p) const {
  while (p < bufLen && isWordChar(p)) p = nextChar(p);
  while (p < bufLen && !isWordChar(p)) p = nextChar(p);
  return std::min(p, bufLen);
}

TextPos TEditor::prevWord(TextPos p) const {
  p = std::min(p, bufLen);
  while (p > 0 && !isWordChar(prevChar(p))) p = prevChar(p);
  while (p > 0 && isWordChar(prevChar(p))) p = prevChar(p);
  return p;
}

int TEditor::charPos(TextPos p, TextPos target) const {
  target = std::min(target, bufLen);
  int column = 0;
  const bool utf8 = isUtf8();
  auto advance = [&column, utf8](const char* from, const char* to) {
    while (from < to) {
      // A run of plain bytes is a cell each, but for an ASCII character that a mark
      // after the run joins.
      size_t plain = plainRun(from, static_cast<size_t>(to - from), utf8);
      if (utf8 && plain > 0 && from + plain < to && static_cast<uint8_t>(from[plain]) >= 0x80) --plain;
      column += static_cast<int>(plain);
      from += plain;
      if (from == to) break;
      const auto b = static_cast<uint8_t>(*from);
      if (b == '\t') {
        column = (column | 7) + 1;
        ++from;
      } else if (!utf8 || (b < 0x80 && (from + 1 == to || static_cast<uint8_t>(from[1]) < 0x80))) {
        ++column;
        ++from;
      } else {
        const platform::TextCluster c =
            platform::nextCluster(std::string_view(from, static_cast<size_t>(to - from)));
        column += c.width;
        from += c.length;
      }
    }
  };
  if (p < curPtr) advance(buffer + p, buffer + std::min(target, curPtr));
  const TextPos back = std::max(p, curPtr);
  if (back < target) advance(buffer + back + gapLen, buffer + target + gapLen);
  return column;
}

TextPos TEditor::charPtr(TextPos p, int target) const {
  // A column left of the line is its start, not the character before it.
  if (target <= 0) return p;
  int column = 0;
  while (column < target && p < bufLen) {
    const auto c = static_cast<uint8_t>(bufChar(p));
    if (c == CR) break;
    int after = column + 1;
    TextPos length = 1;
    if (c == '\t') {
      after = (column | 7) + 1;
    } else if (isUtf8() && (c >= 0x80 || (p + 1 < bufLen && static_cast<uint8_t>(bufChar(p + 1)) >= 0x80))) {
      const platform::TextCluster cluster = platform::nextCluster(bytesFrom(p));
      after = column + cluster.width;
      length = cluster.length;
    }
    // A tab or a wide character that passes the target: the target is its position.
    if (after > target) return p;
    column = after;
    p += length;
  }
  return p;
}

TextPos TEditor::lineMove(TextPos p, int count) const {
  // Step by step, each line start is the position after the next (or the previous) CR;
  // the walk counts CRs instead, however far it goes.
  if (count == 0) return p;
  const TextPos start = lineStart(p);
  const int column = charPos(start, p);
  if (count > 0) {
    // The line count lines down starts after the count-th CR from here on. With fewer,
    // the walk ends at the text's end.
    TextPos n = static_cast<TextPos>(count);
    const char* cr = nullptr;
    if (start < curPtr) cr = nthCrForward(buffer + start, buffer + curPtr, n);
    if (cr) return charPtr(nextChar(static_cast<TextPos>(cr - buffer)), column);
    const TextPos back = std::max(start, curPtr);
    cr = nthCrForward(buffer + back + gapLen, buffer + bufLen + gapLen, n);
    return cr ? charPtr(nextChar(static_cast<TextPos>(cr - buffer) - gapLen), column) : bufLen;
  }
  // The line k lines up starts after the (k + 1)-th CR before this line's start, or at
  // 0 when there are exactly k; with fewer, the walk stops at 0 and drops the column.
  const auto k = static_cast<TextPos>(-static_cast<int64_t>(count));
  TextPos n = k + 1;
  const char* cr = nullptr;
  if (start > curPtr) {
    cr = nthCrBackward(buffer + curPtr + gapLen, buffer + start + gapLen, n);
    if (cr) return charPtr(nextChar(static_cast<TextPos>(cr - buffer) - gapLen), column);
  }
  cr = nthCrBackward(buffer, buffer + std::min(start, curPtr), n);
  if (cr) return charPtr(nextChar(static_cast<TextPos>(cr - buffer)), column);
  return n == 1 ? charPtr(0, column) : 0;
}

// --- Cursor and selection ------------------------------------------------------------

void TEditor::setBufLen(TextPos length) {
  length = std::min(length, bufSize);
  setBufLen(length, countLines(buffer + (bufSize - length), length));
}

void TEditor::setBufLen(TextPos length, int lineBreaks) {
  length = std::min(length, bufSize);
  bufLen = length;
  gapLen = bufSize - length;
  selStart = selEnd = curPtr = 0;
  curPos = delta = TPoint{0, 0};
  limit.x = maxLineLength;
  limit.y = lineBreaks + 1;
  drawLine = 0;
  drawPtr = 0;
  delCount = insCount = 0;
  modified = false;
  if (history) history->clear(true);
  update(ufView);
}

void TEditor::setSelect(TextPos newStart, TextPos newEnd, bool curStart) {
  newEnd = std::min(newEnd, bufLen);
  newStart = std::min(newStart, newEnd);
  const TextPos p = curStart ? newStart : newEnd;
  uint8_t flags = ufUpdate;
  if ((newStart != selStart || newEnd != selEnd) && (newStart != newEnd || selStart != selEnd))
    flags = ufView;
  if (p != curPtr) {
    // The run ends where the cursor leaves it.
    commitRun();
    // The text between the old and the new cursor crosses the gap, its lines counted
    // on the way.
    if (p > curPtr) {
      curPos.y += moveCounting(buffer + curPtr, buffer + curPtr + gapLen, p - curPtr);
    } else {
      curPos.y -= moveCounting(buffer + p + gapLen, buffer + p, curPtr - p);
    }
    curPtr = p;
    drawLine = curPos.y;
    drawPtr = lineStart(p);
    curPos.x = charPos(drawPtr, p);
    setBufSize(bufLen);
  }
  selStart = newStart;
  selEnd = newEnd;
  update(flags);
}

void TEditor::setCurPtr(TextPos p, uint8_t selectMode) {
  p = std::min(p, bufLen);
  TextPos anchor;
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

bool TEditor::insertBuffer(char* const& p, TextPos offset, TextPos length, bool allowUndo, bool selectText) {
  return insertCore(p, offset, length, allowUndo, selectText, true);
}

bool TEditor::insertCore(char* const& p, TextPos offset, TextPos length, bool allowUndo, bool selectText,
                         bool mendLineBreak) {
  selecting = false;
  const TextPos selLen = selEnd - selStart;
  if (selLen == 0 && length == 0) return true;

  TextPos delLen = 0;
  if (allowUndo) {
    if (curPtr == selStart)
      delLen = selLen;
    else if (selLen > insCount)
      delLen = selLen - insCount;
  }
  // An edit that records nothing ends the undo run, so its store needs no room.
  const uint64_t kept = allowUndo ? delCount : 0;
  const uint64_t newSize = uint64_t{bufLen} + kept - selLen + delLen + length;
  if (newSize > bufLen + kept) {
    // Ask for room only when the buffer lacks it: an override that rounds sizes could
    // otherwise shrink here, before the bytes to insert have been copied, and cut off
    // text that undo is about to restore from the gap.
    if (newSize > maxTextSize || (newSize > bufSize && !setBufSize(static_cast<TextPos>(newSize)))) {
      editorDialog(edOutOfMemory, nullptr);
      return false;
    }
  }
  if (!allowUndo) {
    delCount = insCount = 0;
    // An edit the history does not see would make its steps wrong.
    if (history && !applyingStep) history->clear(false);
  } else if (history) {
    history->noteEdit();
  }

  const int selLines = countLines(buffer + bufPtr(selStart), selLen);
  if (curPtr == selEnd) {
    // The selection lies before the gap: a backward deletion.
    if (allowUndo) {
      if (delLen > 0) std::memmove(buffer + curPtr + gapLen - delCount - delLen, buffer + selStart, delLen);
      insCount -= selLen - delLen;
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
  curPtr += length;
  curPos.y += lines;

  if (!selectText) selStart = curPtr;
  selEnd = curPtr;
  bufLen = bufLen + length - selLen;
  gapLen = bufSize - bufLen;
  if (allowUndo) {
    delCount += delLen;
    insCount += length;
  }
  limit.y += lines - selLines;
  delta.y = std::max(0, std::min(delta.y, limit.y - size.y));
  if (!isClipboard()) modified = true;
  if (mendLineBreak) mendSplitLineBreak(allowUndo, selectText);

  drawLine = curPos.y;
  drawPtr = lineStart(curPtr);
  curPos.x = charPos(drawPtr, curPtr);
  setBufSize(bufLen + delCount);
  update(selLines == 0 && lines == 0 ? ufLine : ufView);
  return true;
}

bool TEditor::mendSplitLineBreak(bool recording, bool selectText) {
  // A text inserted selected that begins with a mark joined to the character before it
  // is selected with that character. (One that begins with the LF of a CR before it
  // starts there, as in any text.)
  if (selectText && isUtf8() && selStart > 0 && selStart < curPtr && !isCharStart(selStart) &&
      !(buffer[selStart - 1] == CR && buffer[selStart] == LF))
    selStart = prevChar(selStart);
  if (curPtr == 0 || curPtr >= bufLen) return false;
  const auto before = static_cast<uint8_t>(buffer[curPtr - 1]);
  const auto after = static_cast<uint8_t>(buffer[curPtr + gapLen]);
  TextPos n = 0;
  if (!isUtf8()) {
    if (before == CR && after == LF) n = 1;
  } else if (after == LF || after >= 0x80 || before >= 0x80) {
    // Only an LF or a byte above ASCII can go on a character. The character before
    // the cursor and what follows it, put side by side across the gap: the first
    // character there ends where the cursor must be.
    const TextPos start = prevChar(curPtr);
    char joined[256];
    const size_t front = curPtr - start, back = std::min<size_t>(bufLen - curPtr, 64);
    if (front + back <= sizeof joined) {
      std::memcpy(joined, buffer + start, front);
      std::memcpy(joined + front, buffer + curPtr + gapLen, back);
      const size_t length = platform::nextCluster(std::string_view(joined, front + back)).length;
      if (length > front) n = static_cast<TextPos>(length - front);
    }
  }
  if (n == 0) return false;
  // The rest of the character crosses the gap. Its old bytes become the gap's last ones,
  // right behind the undo store, so the store grows by them and the run counts them as
  // inserted: undo then takes them away and puts them back with the rest. When the
  // store would reach the bytes' new place, the run ends first.
  const bool keepRun = recording && delCount + n <= gapLen;
  if (!keepRun) commitRun();
  std::memmove(buffer + curPtr, buffer + curPtr + gapLen, n);
  curPtr += n;
  if (keepRun) {
    delCount += n;
    insCount += n;
  }
  if (!selectText) selStart = curPtr;
  selEnd = curPtr;
  return true;
}

bool TEditor::insertText(const void* text, TextPos length, bool selectText) {
  // insertBuffer only reads through the pointer.
  char* p = const_cast<char*>(static_cast<const char*>(text));
  return insertBuffer(p, 0, length, canUndo, selectText);
}

bool TEditor::insertUtf8(std::string_view text, bool selectText) {
  if (isUtf8()) return insertText(text.data(), static_cast<TextPos>(text.size()), selectText);
  const platform::Cp437Conversion converted = platform::utf8TextToCp437(text);
  bool inserted = true;
  if (!converted.bytes.empty() || converted.refused == 0)
    inserted = insertText(converted.bytes.data(), static_cast<TextPos>(converted.bytes.size()), selectText);
  if (converted.refused > 0) tellRefused(converted.firstRefused, converted.refused);
  return inserted && !converted.bytes.empty();
}

bool TEditor::insertFrom(TEditor* editor) {
  const TextPos length = editor->selEnd - editor->selStart;
  if (editor->encoding == encoding)
    return insertBuffer(editor->buffer, editor->bufPtr(editor->selStart), length, canUndo, isClipboard());
  // Between the kinds each character keeps its meaning.
  const std::string_view selected(editor->buffer + editor->bufPtr(editor->selStart), length);
  if (isUtf8()) {
    const std::string text = platform::cp437TextToUtf8(selected);
    return insertText(text.data(), static_cast<TextPos>(text.size()), isClipboard());
  }
  return insertUtf8(selected, isClipboard());
}

void TEditor::tellRefused(std::string_view first, size_t count) {
  if (platform::hasHost()) platform::host().bell();
  TRefusedChars refused{first, count};
  editorDialog(edNotInCodePage, &refused);
}

void TEditor::deleteSelect() { insertText(nullptr, 0, false); }

void TEditor::deleteRange(TextPos startPtr, TextPos endPtr, bool delSelect) {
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
    drawPtr = lineStart(curPtr);
    curPos.x = charPos(drawPtr, curPtr);
    setBufSize(bufLen + delCount);
    update(ufLine);
  }
}

void TEditor::newLine() { insertLineBreak(autoIndent); }

void TEditor::insertLineBreak(bool indent) {
  // The break replaces the selection, so the blanks to copy are those that begin the
  // line up to where the break goes; they lie before the gap and survive the insertion.
  const TextPos at = hasSelection() ? selStart : curPtr;
  const TextPos p = lineStart(at);
  TextPos i = p;
  while (i < at && (buffer[i] == ' ' || buffer[i] == '\t')) ++i;
  static const char crlf[] = {CR, LF};
  if (!insertText(crlf, 2, false)) return;
  if (indent && i > p) insertBuffer(buffer, p, i - p, canUndo, false);
}

void TEditor::undo() {
  const bool live = delCount != 0 || insCount != 0;
  if (history) {
    if (!live && !history->canUndo()) return;
    commitRun();
    applyStep(true);
    if (!live) trackCursor(!cursorVisible());
    return;
  }
  if (!live) return;
  // A selection elsewhere loses its highlight.
  if (hasSelection()) update(ufView);
  selStart = curPtr - insCount;
  selEnd = curPtr;
  const TextPos length = delCount;
  delCount = insCount = 0;
  insertBuffer(buffer, curPtr + gapLen - length, length, false, true);
}

void TEditor::redo() {
  // A live run has dropped the steps to redo.
  if (!history || !history->canRedo()) return;
  applyStep(false);
  trackCursor(!cursorVisible());
}

void TEditor::keepHistory(size_t maxSteps, size_t maxBytes) {
  history = std::make_unique<UndoHistory>(maxSteps, maxBytes);
  history->clear(!modified);
}

void TEditor::commitRun() {
  if (history) history->endRun(curPtr - insCount, insCount, buffer + curPtr + gapLen - delCount, delCount);
  delCount = insCount = 0;
}

void TEditor::beginUndoGroup() {
  if (!history || !canUndo) return;
  commitRun();
  history->beginGroup(selection());
}

void TEditor::endUndoGroup() {
  if (!history || !canUndo) return;
  commitRun();
  history->endGroup(selection());
}

void TEditor::textSaved() {
  modified = false;
  if (history) history->markSaved();
}

void TEditor::applyStep(bool undoing) {
  UndoHistory::Step step = undoing ? history->takeUndo() : history->takeRedo();
  auto keep = [&](UndoHistory::Step s, bool back) {
    if (back == undoing)
      history->pushUndo(std::move(s));
    else
      history->pushRedo(std::move(s));
  };
  // The room the text needs on the way, asked for once, so that a buffer that cannot
  // grow leaves the text and the step as they were.
  uint64_t length = bufLen, peak = bufLen;
  for (const UndoHistory::Edit& e : step.edits) {
    length = length + e.size - std::min<uint64_t>(e.removed, length);
    peak = std::max(peak, length);
  }
  if (peak > maxTextSize || (peak > bufSize && !setBufSize(static_cast<TextPos>(peak)))) {
    editorDialog(edOutOfMemory, nullptr);
    keep(std::move(step), true);
    return;
  }

  lock();
  applyingStep = true;
  UndoHistory::Step other;
  other.group = step.group;
  other.before = step.before;
  other.after = step.after;
  other.id = step.id;
  other.edits.reserve(step.edits.size());
  // Last edit first: the edits of a replace-all lie one after another in the text, so
  // the gap sweeps back over it once (and forward again for a redo).
  size_t offset = step.bytes.size();
  size_t left = step.edits.size();
  char* source = step.bytes.data();
  for (; left > 0; --left) {
    const UndoHistory::Edit& e = step.edits[left - 1];
    offset -= e.size;
    const TextPos pos = std::min(e.pos, bufLen);
    const TextPos end = pos + std::min(e.removed, bufLen - pos);
    // A run's undo selects what comes back, as the live run's does.
    const bool selectBack = undoing && !step.group;
    setSelect(pos, end, false);
    const size_t mark = other.bytes.size();
    other.bytes.append(buffer + pos, end - pos);
    if (!insertBuffer(source, static_cast<TextPos>(offset), e.size, false, selectBack)) {
      other.bytes.resize(mark);
      break;
    }
    other.edits.push_back({pos, e.size, end - pos});
  }
  applyingStep = false;

  if (left > 0) {
    // Stopped part way (it was reported): what is left stays to be applied and what
    // was applied goes the other way, each a state of its own.
    step.edits.resize(left);
    step.bytes.resize(offset + step.edits.back().size);
    step.id = history->newId();
    keep(std::move(step), true);
    if (!other.edits.empty()) {
      other.id = history->newId();
      keep(std::move(other), false);
    }
    unlock();
    return;
  }
  keep(std::move(other), false);
  if (step.group) {
    const UndoSelection& land = undoing ? step.before : step.after;
    const TextPos a = std::min(land.selStart, bufLen);
    const TextPos b = std::min(std::max(land.selEnd, a), bufLen);
    setSelect(a, b, land.curStart);
  }
  if (history->atSaved()) modified = false;
  unlock();
}

bool TEditor::clipCopy() {
  if (!clipboard || clipboard == this) return false;
  bool result = clipboard->insertFrom(this);
  // The terminal's clipboard gets it too, in UTF-8.
  const std::string_view copied(buffer + bufPtr(selStart), selEnd - selStart);
  if (result && !copyToTerminalClipboard(copied, isUtf8())) editorDialog(edClipboardTooLarge, nullptr);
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
