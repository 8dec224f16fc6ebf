#include "support/editors/editor_support.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "buffers/buffers.h"
#include "framework/memory.h"
#include "platform/textcells.h"

namespace quilltest {

namespace {

// The editors' globals that tests change, as the test program started with them.
struct EditorsGlobals {
  TEditor* clipboard;
  TEditorDialog editorDialog;
  uint16_t editorFlags;
  TSearchStr findStr, replaceStr;
  std::bitset<256> wordChars;
  uint16_t generalHeapTop, generalHeapEnd, bufHeapSize;
};

// The static is filled on the first call only, and later calls return the same values whatever the
// globals hold by then.
const EditorsGlobals& editorsAtStart() {
  static const EditorsGlobals start{
      .clipboard = clipboard,
      .editorDialog = editorDialog,
      .editorFlags = editorFlags,
      .findStr = findStr,
      .replaceStr = replaceStr,
      .wordChars = wordChars,
      .generalHeapTop = generalHeapTop,
      .generalHeapEnd = generalHeapEnd,
      .bufHeapSize = bufHeapSize,
  };
  return start;
}

void resetHeapFigures() {
  const EditorsGlobals& start = editorsAtStart();
  generalHeapTop = start.generalHeapTop;
  generalHeapEnd = start.generalHeapEnd;
  bufHeapSize = start.bufHeapSize;
}

}  // namespace

void resetEditorsState() {
  const EditorsGlobals& start = editorsAtStart();
  clipboard = start.clipboard;
  editorDialog = start.editorDialog;
  editorFlags = start.editorFlags;
  findStr = start.findStr;
  replaceStr = start.replaceStr;
  wordChars = start.wordChars;
  resetHeapFigures();
}

// The text is copied to the end of the buffer, where it lies behind the gap while the cursor is at
// 0: 10 bytes in a buffer of 4096 start at offset 4086. Moving the cursor to gapAt comes last,
// once the length and the encoding are known.
void loadText(TEditor& e, std::string_view text, TextPos gapAt) {
  const auto n = static_cast<TextPos>(std::min<size_t>(text.size(), e.bufSize));
  // An empty string_view may hold a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (n > 0) std::memcpy(e.buffer + e.bufSize - n, text.data(), n);
  e.setBufLen(n);
  e.detectEncoding();
  e.setCurPtr(gapAt, 0);
}

std::string textOf(const TEditor& e) {
  std::string s(e.buffer, e.curPtr);
  s.append(e.buffer + e.curPtr + e.gapLen, e.bufLen - e.curPtr);
  return s;
}

std::string undoStore(const TEditor& e) {
  return std::string(e.buffer + e.curPtr + e.gapLen - e.delCount, e.delCount);
}

// Positions count the text without its marks, since m.text grows only by ordinary characters:
// "a[bc]|d" gives "abcd" with the selection 1..3 and the cursor at 3.
MarkedText parseMarked(std::string_view marked) {
  MarkedText m;
  bool selection = false;
  for (char c : marked) {
    const auto at = static_cast<TextPos>(m.text.size());
    if (c == '|')
      m.cursor = at;
    else if (c == '[')
      m.selStart = at, selection = true;
    else if (c == ']')
      m.selEnd = at;
    else
      m.text += c;
  }
  if (!selection) m.selStart = m.selEnd = m.cursor;
  return m;
}

void loadMarked(TEditor& e, std::string_view marked) {
  const MarkedText m = parseMarked(marked);
  loadText(e, m.text, m.cursor);
  // The last argument is true when the cursor is marked at the start of the selection, as in
  // "a|[bc]d".
  if (m.selStart != m.selEnd) e.setSelect(m.selStart, m.selEnd, m.cursor == m.selStart);
}

std::string markedText(const TEditor& e) {
  const std::string text = textOf(e);
  const bool selection = e.selStart != e.selEnd;
  std::string out;
  // The loop runs one step past the last character so that marks at the end of the text are
  // written too. The order of the tests puts the cursor outside the brackets at either end:
  // "a[bc]|d" or "a|[bc]d".
  for (size_t p = 0; p <= text.size(); ++p) {
    if (selection && p == e.selEnd) out += ']';
    if (p == e.curPtr) out += '|';
    if (selection && p == e.selStart) out += '[';
    if (p < text.size()) out += text[p];
  }
  return out;
}

namespace {

// Line and column of position p of text, counted as the editor counts them.
std::pair<int, int> lineAndColumn(const std::string& text, size_t p, bool utf8) {
  int line = 0;
  size_t start = 0;
  for (size_t i = 0; i < p; ++i) {
    if (text[i] == '\r') {
      ++line;
      // A CR ends a line with or without an LF behind it; a lone LF does not. For a position
      // between the two, start lies past it and the column stays 0.
      start = i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
    }
  }
  int column = 0;
  if (!utf8) {
    // A tab goes to the next multiple of 8: from column 3 to 8, and from column 8 to 16.
    for (size_t i = start; i < p; ++i) column = text[i] == '\t' ? (column | 7) + 1 : column + 1;
    return {line, column};
  }
  // Display cells, a character at a time.
  for (size_t i = start; i < p;) {
    if (text[i] == '\t') {
      column = (column | 7) + 1;
      ++i;
      continue;
    }
    // The view ends at p, so nothing behind the position adds to the column.
    const platform::TextCluster c = platform::nextCluster(std::string_view(text).substr(i, p - i));
    column += c.width;
    i += c.length;
  }
  return {line, column};
}

// Whether p is where a character of the UTF-8 text begins (or its end); between a CR
// and its LF counts (only the cursor may not stand there).
bool startsCharacter(const std::string& text, size_t p) {
  size_t at = 0;
  while (at < p) at += text[at] == '\r' ? 1 : platform::nextCluster(std::string_view(text).substr(at)).length;
  return at == p;
}

}  // namespace

::testing::AssertionResult invariantsHold(const TEditor& e) {
  auto fail = [] { return ::testing::AssertionFailure(); };
  // bufLen is widened to 64 bits so that adding delCount cannot wrap round and pass the limit.
  if (e.bufSize != e.bufLen + e.gapLen || uint64_t{e.bufLen} + e.delCount > maxTextSize)
    return fail() << "sizes: bufSize " << e.bufSize << " bufLen " << e.bufLen << " gapLen " << e.gapLen;
  // This check and the next bound the selection and the cursor by bufLen, which textOf and the
  // indexing further down rely on.
  if (!(e.selStart <= e.selEnd && e.selEnd <= e.bufLen))
    return fail() << "selection " << e.selStart << ".." << e.selEnd << " of " << e.bufLen;
  if (e.curPtr != e.selStart && e.curPtr != e.selEnd)
    return fail() << "cursor " << e.curPtr << " not at an end of " << e.selStart << ".." << e.selEnd;
  const std::string text = textOf(e);
  if (e.curPtr > 0 && e.curPtr < e.bufLen && text[e.curPtr - 1] == '\r' && text[e.curPtr] == '\n')
    return fail() << "cursor " << e.curPtr << " between CR and LF";
  if (e.delCount > e.gapLen) return fail() << "delCount " << e.delCount << " > gapLen " << e.gapLen;
  if (e.insCount > e.curPtr) return fail() << "insCount " << e.insCount << " > curPtr " << e.curPtr;
  if (e.isUtf8()) {
    for (const TextPos p : {e.curPtr, e.selStart, e.selEnd})
      if (!startsCharacter(text, p)) return fail() << "position " << p << " inside a character";
  }
  auto [line, column] = lineAndColumn(text, e.curPtr, e.isUtf8());
  if (e.curPos.y != line || e.curPos.x != column)
    return fail() << "curPos (" << e.curPos.x << "," << e.curPos.y << "), expected (" << column << "," << line
                  << ")";
  // A text without a CR is one line, even when it is empty; "a\r\nb" is two.
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\r')) + 1;
  if (e.limit.y != lines || e.limit.x != maxLineLength)
    return fail() << "limit (" << e.limit.x << "," << e.limit.y << "), lines " << lines;
  if (e.drawPtr > e.bufLen) return fail() << "drawPtr " << e.drawPtr << " past the text";
  auto [drawLine, drawColumn] = lineAndColumn(text, e.drawPtr, e.isUtf8());
  // An LF counts as a line end only behind a CR, as in lineAndColumn.
  const bool lineStart =
      drawColumn == 0 && (e.drawPtr == 0 || text[e.drawPtr - 1] == '\r' ||
                          (text[e.drawPtr - 1] == '\n' && e.drawPtr >= 2 && text[e.drawPtr - 2] == '\r'));
  if (drawLine != e.drawLine || !lineStart)
    return fail() << "drawPtr " << e.drawPtr << " is not the start of line " << e.drawLine;
  return ::testing::AssertionSuccess();
}

namespace {
// The hook is a lambda without captures, so it finds its recorder through this pointer.
DialogRecorder* activeRecorder = nullptr;
}  // namespace

// The old hook and recorder are saved before this one takes their place, so recorders can be
// nested, provided they go in the reverse order of their making.
DialogRecorder::DialogRecorder(uint16_t anAnswer)
    : answer(anAnswer), saved_(editorDialog), previous_(activeRecorder) {
  activeRecorder = this;
  editorDialog = [](int dialog, void* info) -> uint16_t {
    DialogRecorder& r = *activeRecorder;
    r.calls.emplace_back(dialog, info);
    // The codes whose info is the file name, or begins with it; the file errors carry
    // the name with the system's reason.
    const bool fileError = dialog >= edReadError && dialog <= edCreateError;
    const bool named = (dialog > edCreateError && dialog <= edSaveAs) || dialog == edFileChanged ||
                       dialog == edLinkChanged || dialog == edBackupFailed || dialog == edTooLarge;
    const auto* error = fileError ? static_cast<const TFileErrorInfo*>(info) : nullptr;
    // The name is copied during the call, as the info pointer kept in calls may not outlive it.
    // Each call adds one entry to names and to reasons, so the same index fits all three vectors.
    r.names.push_back(error           ? std::string(error->fileName)
                      : named && info ? *static_cast<std::string*>(info)
                                      : std::string());
    r.reasons.push_back(error ? error->reason : platform::FileError::None);
    return r.respond ? r.respond(dialog, info) : r.answer;
  };
}

std::vector<int> DialogRecorder::codes() const {
  std::vector<int> result;
  for (const auto& c : calls) result.push_back(c.first);
  return result;
}

TestBufferHeap::TestBufferHeap(uint16_t paragraphs) {
  editorsAtStart();  // before the figures change
  generalHeapTop = 0;
  generalHeapEnd = 65535;
  bufHeapSize = paragraphs;
  initBuffers();
}

TestBufferHeap::~TestBufferHeap() {
  // The buffers go while the heap figures are still the ones they were set up with.
  doneBuffers();
  resetHeapFigures();
}

DialogRecorder::~DialogRecorder() {
  editorDialog = saved_;
  activeRecorder = previous_;
}

int DialogRecorder::count(int dialog) const {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [dialog](const auto& c) { return c.first == dialog; }));
}

// A virtual call made while TEditor is being constructed would not reach the overrides here, so
// the buffer is deferred and made in this body.
RoundingEditor::RoundingEditor(const TRect& bounds, TextPos aBufSize)
    : TEditor(bounds, nullptr, nullptr, nullptr, aBufSize, deferredBuffer) {
  createBuffer();
}

// The buffer is released here because the overrides are no longer reached once ~TEditor runs.
RoundingEditor::~RoundingEditor() { releaseBuffer(); }

void RoundingEditor::initBuffer() { buffer = static_cast<char*>(memAlloc(bufSize)); }

void RoundingEditor::doneBuffer() { memFree(buffer); }

bool RoundingEditor::setBufSize(TextPos newSize) {
  requests.push_back(newSize);
  if (newSize > maxBufSize) return false;
  // Rounds up to a multiple of 4096: 5000 gives 8192, and 4096 stays as it is. Above 61440 the
  // next step would be 65536, so the largest size is taken instead.
  const TextPos rounded = newSize > 61440 ? maxBufSize : (newSize + 4095u) & ~4095u;
  if (rounded == bufSize) return true;
  // Comes after the test for an equal size, so a request that fits the present step succeeds even
  // with failGrowth set.
  if (rounded > bufSize && failGrowth) return false;
  // A fresh block every time, so that nothing can keep pointing into the old one.
  char* fresh = static_cast<char*>(memAlloc(rounded));
  if (!fresh) return false;
  // The tail is the undo store and the text behind the gap, which lie next to each other and stay
  // at the end of the buffer. With bufLen 100, curPtr 30 and delCount 5 it is 75 bytes, moving
  // from offset 4021 to 8117 when 4096 grows to 8192.
  const size_t tail = static_cast<size_t>(bufLen - curPtr + delCount);
  const size_t front = std::min<size_t>(curPtr, rounded);
  if (front) std::memcpy(fresh, buffer, front);
  if (tail) std::memcpy(fresh + rounded - tail, buffer + bufSize - tail, tail);
  // The old block is freed only after both parts are copied; a failed allocation has returned
  // before this with the editor unchanged.
  memFree(buffer);
  buffer = fresh;
  bufSize = rounded;
  gapLen = bufSize - bufLen;
  return true;
}

}  // namespace quilltest
