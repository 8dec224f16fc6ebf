// TEditor: find, replace and search again. The search runs from the cursor to the end
// of the text, which lies in one piece behind the gap, so it reads the buffer in place.
// The texts and options it works with are the globals of the dialog hook, shared by
// every editor.
#include <algorithm>
#include <cstring>

#include "editors/dialoghook.h"
#include "editors/editor.h"
#include "framework/commands.h"

namespace {

using Bytes16 = uint8_t __attribute__((vector_size(16)));

// The upper case of an ASCII letter; every other byte stays as it is.
constexpr uint8_t upcase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// The two comparisons of the scans. key() is a pre-filter that never tells two equal
// bytes apart; same() is the comparison itself.
struct Exact {
  static uint8_t key(uint8_t c) { return c; }
  static Bytes16 key(Bytes16 v) { return v; }
  static bool same(const uint8_t* s, const uint8_t* p, size_t n) { return std::memcmp(s, p, n) == 0; }
};

struct Folded {
  // With bit 5 cleared, the two cases of a letter are one byte; so are some pairs that
  // are not letters, which same() then tells apart.
  static uint8_t key(uint8_t c) { return c & 0xDF; }
  static Bytes16 key(Bytes16 v) { return v & 0xDF; }
  static bool same(const uint8_t* s, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (upcase(s[i]) != upcase(p[i])) return false;
    return true;
  }
};

Bytes16 load(const uint8_t* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class Vector>
bool any(Vector v) {
  uint64_t h[2];
  std::memcpy(h, &v, sizeof h);
  return (h[0] | h[1]) != 0;
}

// The first offset p, 0 <= p <= size - n, at which the n >= 1 bytes of pattern match.
// Sixteen candidates at a time are sifted by their first and their last byte, and only
// those where both fit are compared in full; the loads never reach past the block.
template <class Cmp>
uint16_t firstMatch(const uint8_t* block, size_t size, const uint8_t* pattern, size_t n) {
  const size_t candidates = size - n + 1;
  const uint8_t first = Cmp::key(pattern[0]);
  const uint8_t last = Cmp::key(pattern[n - 1]);
  const Bytes16 firsts = Bytes16{} + first;
  const Bytes16 lasts = Bytes16{} + last;
  size_t p = 0;
  for (; p + 16 <= candidates; p += 16) {
    const auto hits = (Cmp::key(load(block + p)) == firsts) & (Cmp::key(load(block + p + n - 1)) == lasts);
    if (!any(hits)) continue;
    for (size_t k = 0; k < 16; ++k)
      if (hits[k] && Cmp::same(block + p + k, pattern, n)) return static_cast<uint16_t>(p + k);
  }
  for (; p < candidates; ++p)
    if (Cmp::key(block[p]) == first && Cmp::key(block[p + n - 1]) == last && Cmp::same(block + p, pattern, n))
      return static_cast<uint16_t>(p);
  return 0xFFFF;
}

const uint8_t* bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// The replace prompt's info: the screen cell, column in the low 16 bits and row in the
// high 16 bits of the pointer-sized value.
void* packCell(TPoint cell) {
  const uint32_t packed = static_cast<uint32_t>(static_cast<uint16_t>(cell.y)) << 16 | static_cast<uint16_t>(cell.x);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(packed));
}

}  // namespace

uint16_t TEditor::scan(const char* block, uint16_t size, std::string_view pattern) {
  if (size == 0 || pattern.empty() || pattern.size() > size) return sfSearchFailed;
  return firstMatch<Exact>(bytes(block), size, bytes(pattern.data()), pattern.size());
}

uint16_t TEditor::iScan(const char* block, uint16_t size, std::string_view pattern) {
  if (pattern.empty()) return 0;
  if (size == 0 || pattern.size() > size) return sfSearchFailed;
  return firstMatch<Folded>(bytes(block), size, bytes(pattern.data()), pattern.size());
}

bool TEditor::search(std::string_view findText, uint16_t opts) {
  const auto length = static_cast<uint16_t>(std::min<size_t>(findText.size(), maxBufSize));
  for (uint16_t pos = curPtr; pos <= bufLen;) {
    const char* rest = buffer + bufPtr(pos);
    const auto count = static_cast<uint16_t>(bufLen - pos);
    uint16_t i = opts & efCaseSensitive ? scan(rest, count, findText) : iScan(rest, count, findText);
    if (i == sfSearchFailed) return false;
    i = static_cast<uint16_t>(i + pos);
    if (opts & efWholeWordsOnly) {
      const auto end = static_cast<uint16_t>(i + length);
      const bool wordBefore = i > 0 && wordChars[static_cast<uint8_t>(bufChar(i - 1))];
      const bool wordAfter = end < bufLen && wordChars[static_cast<uint8_t>(bufChar(end))];
      if (wordBefore || wordAfter) {
        pos = static_cast<uint16_t>(i + 1);
        continue;
      }
    }
    // A match that ends with the CR of a line break takes its LF too: the cursor never
    // stands inside a line break.
    auto end = static_cast<uint16_t>(i + length);
    if (end > 0 && end < bufLen && bufChar(end - 1) == '\r' && bufChar(end) == '\n') ++end;
    lock();
    setSelect(i, end, false);
    trackCursor(!cursorVisible());
    unlock();
    return true;
  }
  return false;
}

void TEditor::doSearchReplace() {
  // An empty text would match at the cursor without moving it, again and again.
  if ((editorFlags & efDoReplace) && findStr.length == 0) {
    editorDialog(edSearchFailed, nullptr);
    return;
  }
  const bool replaceAll = (editorFlags & (efDoReplace | efReplaceAll)) == (efDoReplace | efReplaceAll);
  // Replacing all without asking is one batch of screen work; asking shows each match.
  const bool batch = replaceAll && !(editorFlags & efPromptOnReplace);
  if (batch) lock();
  uint16_t answer;
  do {
    answer = cmCancel;
    if (!search(findStr.view(), editorFlags)) {
      if (!replaceAll) editorDialog(edSearchFailed, nullptr);
    } else if (editorFlags & efDoReplace) {
      answer = cmYes;
      if (editorFlags & efPromptOnReplace)
        answer = editorDialog(edReplacePrompt, packCell(makeGlobal({curPos.x - delta.x, curPos.y - delta.y})));
      if (answer == cmYes) {
        lock();
        // A replacement that does not fit has been reported; the ones before it stay.
        if (!insertText(replaceStr.text, static_cast<uint16_t>(replaceStr.view().size()), false)) answer = cmCancel;
        trackCursor(false);
        unlock();
      }
    }
  } while (answer != cmCancel && (editorFlags & efReplaceAll));
  if (batch) unlock();
}

void TEditor::find() {
  TFindDialogRec rec;
  rec.find = findStr;
  rec.options = editorFlags;
  if (editorDialog(edFind, &rec) == cmCancel) return;
  findStr.assign(rec.find.view());
  editorFlags = rec.options & ~efDoReplace;
  doSearchReplace();
}

void TEditor::replace() {
  TReplaceDialogRec rec;
  rec.find = findStr;
  rec.replace = replaceStr;
  rec.options = editorFlags;
  if (editorDialog(edReplace, &rec) == cmCancel) return;
  findStr.assign(rec.find.view());
  replaceStr.assign(rec.replace.view());
  editorFlags = rec.options | efDoReplace;
  doSearchReplace();
}
