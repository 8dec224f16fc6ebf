// TEditor: find, replace, search again and go to line. The search runs from the cursor
// to the end of the text, which lies in one piece behind the gap, so it reads the buffer
// in place. The texts and options it works with are the globals of the dialog hook,
// shared by every editor.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editors/dialoghook.h"
#include "editors/editor.h"
#include "framework/commands.h"
#include "platform/cp437.h"
#include "platform/unicode.h"

namespace {

using Bytes16 = uint8_t __attribute__((vector_size(16)));

// The upper case of an ASCII letter; every other byte stays as it is.
constexpr uint8_t upcase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// The two comparisons of the scans. key() is a sieve that never tells two equal bytes
// apart; same() compares a candidate whose first and last bytes passed it.
struct Exact {
  static uint8_t key(uint8_t c) { return c; }
  static Bytes16 key(Bytes16 v) { return v; }
  static bool same(const uint8_t* s, const uint8_t* p, size_t n) {
    return n <= 2 || std::memcmp(s + 1, p + 1, n - 2) == 0;
  }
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

// One bit for each lane of a comparison's result (all ones or all zeros), lane 0 in
// bit 0: the low bit of each lane's byte, gathered into the top byte by a multiply.
template <class Mask>
uint64_t laneBits(Mask m) {
  uint64_t h[2];
  std::memcpy(h, &m, sizeof h);
  if constexpr (std::endian::native == std::endian::little) {
    auto gather = [](uint64_t x) { return ((x & 0x0101010101010101) * 0x0102040810204080) >> 56; };
    return gather(h[0]) | gather(h[1]) << 8;
  } else {
    uint64_t bits = 0;
    for (int k = 0; k < 16; ++k) bits |= static_cast<uint64_t>(m[k] & 1) << k;
    return bits;
  }
}

template <class Mask>
bool any(Mask m) {
  uint64_t h[2];
  std::memcpy(h, &m, sizeof h);
  return (h[0] | h[1]) != 0;
}

// Lanes all ones where the byte is an ASCII letter: with bit 5 set, the letters are the
// 26 bytes from 'a', which one signed comparison finds once they are moved to the
// bottom of the signed bytes.
auto asciiLetters(Bytes16 v) {
  using Signed16 = int8_t __attribute__((vector_size(16)));
  const auto moved = static_cast<Bytes16>((v | 0x20) + static_cast<uint8_t>(0x80 - 'a'));
  return reinterpret_cast<Signed16>(moved) < static_cast<int8_t>(-128 + 26);
}

// Whether wordChars holds every ASCII letter, so that a letter beside a candidate
// rules it out.
bool lettersAreWordChars() {
  static const std::bitset<256> letters = [] {
    std::bitset<256> s;
    for (int c = 'A'; c <= 'Z'; ++c) s.set(c).set(c | 0x20);
    return s;
  }();
  return (letters & ~wordChars).none();
}

// The scans' answer when the block holds no match.
constexpr size_t sfSearchFailed = SIZE_MAX;

// The first offset p, 0 <= p <= size - n, at which the n bytes of pattern match, as a
// whole word if asked (before: the byte before the block, or -1). Candidates are
// sifted 64 at a time by their first and their last byte (and, for whole words, by
// the bytes beside them), and only those that pass are compared in full; no load
// reaches outside the block. An empty pattern is a candidate at every offset.
template <class Cmp>
size_t firstMatch(const uint8_t* block, size_t size, const uint8_t* pattern, size_t n, bool wholeWord,
                  int before) {
  if (n > size) return sfSearchFailed;
  auto isWord = [&](size_t q) { return wordChars[block[q]]; };
  auto accept = [&](size_t p) {
    if (!wholeWord) return true;
    const bool wordBefore = p > 0 ? isWord(p - 1) : before >= 0 && wordChars[static_cast<uint8_t>(before)];
    return !wordBefore && !(p + n < size && isWord(p + n));
  };
  if (n == 0) {
    for (size_t p = 0; p <= size; ++p)
      if (accept(p)) return p;
    return sfSearchFailed;
  }
  const size_t candidates = size - n + 1;
  const uint8_t first = Cmp::key(pattern[0]);
  const uint8_t last = Cmp::key(pattern[n - 1]);
  const Bytes16 firsts = Bytes16{} + first;
  const Bytes16 lasts = Bytes16{} + last;
  // The sieve of the neighbours reads a byte before each candidate and one after it;
  // the letters it rules out are the word characters met most.
  const bool sieve = wholeWord && lettersAreWordChars();
  auto hits = [&](size_t p) {
    auto h = (Cmp::key(load(block + p)) == firsts) & (Cmp::key(load(block + p + n - 1)) == lasts);
    if (sieve) h &= ~(asciiLetters(load(block + p - 1)) | asciiLetters(load(block + p + n)));
    return h;
  };
  auto match = [&](size_t p) {
    return Cmp::key(block[p]) == first && Cmp::key(block[p + n - 1]) == last &&
           Cmp::same(block + p, pattern, n) && accept(p);
  };
  size_t p = 0;
  if (sieve && match(p++)) return 0;
  for (; p + 64 + sieve <= candidates; p += 64) {
    const auto h0 = hits(p), h1 = hits(p + 16), h2 = hits(p + 32), h3 = hits(p + 48);
    if (!any(h0 | h1 | h2 | h3)) continue;
    for (uint64_t bits = laneBits(h0) | laneBits(h1) << 16 | laneBits(h2) << 32 | laneBits(h3) << 48;
         bits != 0; bits &= bits - 1) {
      const size_t q = p + static_cast<size_t>(std::countr_zero(bits));
      if (match(q)) return q;
    }
  }
  for (; p < candidates; ++p)
    if (match(p)) return p;
  return sfSearchFailed;
}

const uint8_t* bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

// A byte that is no part of a UTF-8 character, as a character that only it matches.
constexpr char32_t strayByte(uint8_t b) { return 0x110000 + b; }

// The characters beyond ASCII whose simple case folding is another character, as pairs
// of that folding and the character, in order: what folds to a given character. Made
// once, from the Unicode data; the cased letters all lie below U+20000.
const std::vector<std::pair<char32_t, char32_t>>& foldSources() {
  static const std::vector<std::pair<char32_t, char32_t>> sources = [] {
    std::vector<std::pair<char32_t, char32_t>> v;
    for (char32_t c = 0x80; c < 0x20000; ++c) {
      const char32_t f = platform::foldCase(c);
      if (f != c) v.emplace_back(f, c);
    }
    std::sort(v.begin(), v.end());
    return v;
  }();
  return sources;
}

// The find text of a search without regard to case in a UTF-8 text, each character
// folded. A candidate starts with a byte that some character folding to the first one
// starts with, and matches when each of its characters folds to the pattern's.
class FoldedPattern {
 public:
  explicit FoldedPattern(std::string_view pattern) {
    for (size_t i = 0; i < pattern.size() && count_ < std::size(chars_);) {
      const platform::Utf8Char c = platform::decodeUtf8(pattern.substr(i));
      chars_[count_++] = c.valid ? platform::foldCase(c.ch) : strayByte(static_cast<uint8_t>(c.ch));
      i += c.length;
    }
    const auto& sources = foldSources();
    // The bytes' own scan is enough when no character beyond ASCII folds to one of
    // the pattern's (the Kelvin sign does to k).
    asciiFolding = true;
    for (size_t k = 0; k < count_ && asciiFolding; ++k) {
      const char32_t c = chars_[k];
      const auto it = std::lower_bound(sources.begin(), sources.end(), std::pair<char32_t, char32_t>{c, 0});
      asciiFolding = c < 0x80 && (it == sources.end() || it->first != c);
    }
    if (count_ == 0) return;
    auto lead = [this](char32_t c) {
      std::string utf8;
      platform::appendUtf8(utf8, c);
      leads_[static_cast<uint8_t>(utf8[0])] = true;
    };
    const char32_t first = chars_[0];
    if (first >= 0x110000) {
      leads_[first - 0x110000] = true;
      return;
    }
    lead(first);
    if (first >= 'a' && first <= 'z') lead(first - 32);
    for (auto it = std::lower_bound(sources.begin(), sources.end(), std::pair<char32_t, char32_t>{first, 0});
         it != sources.end() && it->first == first; ++it)
      lead(it->second);
  }

  bool asciiFolding = false;

  // The first offset from `from` on where a match may start; size when none.
  size_t nextCandidate(const uint8_t* block, size_t size, size_t from) const {
    while (from < size && !leads_[block[from]]) ++from;
    return from;
  }
  // The bytes of the match that starts at s (n bytes follow), or sfSearchFailed.
  size_t matchAt(const char* s, size_t n) const {
    size_t i = 0;
    for (size_t k = 0; k < count_; ++k) {
      if (i >= n) return sfSearchFailed;
      const auto b = static_cast<uint8_t>(s[i]);
      char32_t c;
      if (b < 0x80) {
        c = b >= 'A' && b <= 'Z' ? b + 32 : b;
        ++i;
      } else {
        const platform::Utf8Char u = platform::decodeUtf8(std::string_view(s + i, n - i));
        c = u.valid ? platform::foldCase(u.ch) : strayByte(b);
        i += u.length;
      }
      if (c != chars_[k]) return sfSearchFailed;
    }
    return i;
  }

 private:
  char32_t chars_[80] = {};
  size_t count_ = 0;
  bool leads_[256] = {};
};

// The replace prompt's info: the screen cell, column in the low 16 bits and row in the
// high 16 bits of the pointer-sized value.
void* packCell(TPoint cell) {
  const uint32_t packed =
      static_cast<uint32_t>(static_cast<uint16_t>(cell.y)) << 16 | static_cast<uint16_t>(cell.x);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the dialog hook's info carries the cell itself
  return reinterpret_cast<void*>(static_cast<uintptr_t>(packed));
}

// The line number typed: digits, with blanks around them allowed; a number too large
// for an int is as large as an int gets.
std::optional<int> lineNumber(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  long long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = std::min<long long>(n * 10 + (c - '0'), INT_MAX);
  }
  return static_cast<int>(n);
}

}  // namespace

size_t TEditor::scan(const char* block, size_t size, std::string_view pattern, Place place) {
  if (pattern.empty()) return sfSearchFailed;
  return firstMatch<Exact>(bytes(block), size, bytes(pattern.data()), pattern.size(), place.wholeWord,
                           place.before);
}

size_t TEditor::iScan(const char* block, size_t size, std::string_view pattern, Place place) {
  return firstMatch<Folded>(bytes(block), size, bytes(pattern.data()), pattern.size(), place.wholeWord,
                            place.before);
}

bool TEditor::search(std::string_view findText, uint16_t opts) {
  // The text from the cursor on lies in one piece behind the gap.
  const TextPos pos = curPtr;
  const char* rest = buffer + bufPtr(pos);
  const TextPos count = bufLen - pos;
  const bool folded = !(opts & efCaseSensitive);
  const bool wholeWord = (opts & efWholeWordsOnly) != 0;
  size_t offset = sfSearchFailed;
  size_t length = findText.size();
  if (!isUtf8()) {
    // The find text is UTF-8: in a code page 437 text it is looked for in that code
    // page, and one without a form there is not in the text.
    std::string converted;
    if (!isAscii(findText)) {
      const platform::Cp437Conversion c = platform::utf8TextToCp437(findText);
      if (c.refused > 0) return false;
      converted = c.bytes;
      findText = converted;
      length = findText.size();
    }
    const Place place{wholeWord, pos > 0 ? static_cast<uint8_t>(bufChar(pos - 1)) : -1};
    offset = folded ? iScan(rest, count, findText, place) : scan(rest, count, findText, place);
  } else {
    offset = utf8Scan(rest, count, findText, folded, wholeWord, length);
  }
  if (offset == sfSearchFailed) return false;
  const TextPos i = pos + static_cast<TextPos>(offset);
  TextPos end = i + static_cast<TextPos>(length);
  // A match that ends with the CR of a line break takes its LF too: the cursor never
  // stands inside a line break.
  if (end > 0 && end < bufLen && bufChar(end - 1) == '\r' && bufChar(end) == '\n') ++end;
  lock();
  setSelect(i, end, false);
  trackCursor(!cursorVisible());
  unlock();
  return true;
}

size_t TEditor::utf8Scan(const char* block, size_t count, std::string_view pattern, bool folded,
                         bool wholeWord, size_t& length) const {
  const TextPos pos = curPtr;
  // A match stands between whole characters, and as a whole word with no word
  // character beside it.
  // (Between a CR and its LF is between two as well: the match then takes the LF or
  // starts with it, as in any text.)
  auto between = [this](TextPos p) {
    return isCharStart(p) || (bufChar(p - 1) == '\r' && bufChar(p) == '\n');
  };
  auto accept = [&](size_t at, size_t n) {
    const TextPos start = pos + static_cast<TextPos>(at), end = start + static_cast<TextPos>(n);
    if (!between(start) || !between(end)) return false;
    if (!wholeWord) return true;
    return (start == 0 || !isWordChar(prevChar(start))) && (end >= bufLen || !isWordChar(end));
  };
  // The bytes' own scan, passing over the matches that are not whole characters (or
  // words).
  auto byteScan = [&](auto scanner) {
    for (size_t from = 0; from <= count;) {
      const size_t at = scanner(block + from, count - from, pattern, Place{});
      if (at == sfSearchFailed) return sfSearchFailed;
      if (accept(from + at, pattern.size())) {
        length = pattern.size();
        return from + at;
      }
      from += at + 1;
    }
    return sfSearchFailed;
  };
  if (!folded) return pattern.empty() ? sfSearchFailed : byteScan(scan);
  // When no character beyond ASCII folds to one of the pattern's, the bytes' scan
  // without regard to case finds every match.
  const FoldedPattern p(pattern);
  if (p.asciiFolding) return byteScan(iScan);
  for (size_t at = p.nextCandidate(bytes(block), count, 0); at < count;
       at = p.nextCandidate(bytes(block), count, at + 1)) {
    const size_t n = p.matchAt(block + at, count - at);
    if (n != sfSearchFailed && accept(at, n)) {
      length = n;
      return at;
    }
  }
  return sfSearchFailed;
}

void TEditor::doSearchReplace() {
  // An empty text would match at the cursor without moving it, again and again.
  if ((editorFlags & efDoReplace) && findStr.view().empty()) {
    editorDialog(edSearchFailed, nullptr);
    return;
  }
  const bool replaceAll = (editorFlags & (efDoReplace | efReplaceAll)) == (efDoReplace | efReplaceAll);
  // Replacing all without asking is one batch of screen work; asking shows each match.
  const bool batch = replaceAll && !(editorFlags & efPromptOnReplace);
  if (batch) lock();
  // However many it replaces, a replace-all is one step to undo.
  if (replaceAll) beginUndoGroup();
  uint16_t answer;
  do {
    answer = cmCancel;
    if (!search(findStr.view(), editorFlags)) {
      if (!replaceAll) editorDialog(edSearchFailed, nullptr);
    } else if (editorFlags & efDoReplace) {
      answer = cmYes;
      if (editorFlags & efPromptOnReplace)
        answer =
            editorDialog(edReplacePrompt, packCell(makeGlobal({curPos.x - delta.x, curPos.y - delta.y})));
      if (answer == cmYes) {
        lock();
        // A replacement that does not fit, or that has characters without a form in
        // this text, has been reported; the ones before it stay.
        if (!insertReplacement()) answer = cmCancel;
        trackCursor(false);
        unlock();
      }
    }
  } while (answer != cmCancel && (editorFlags & efReplaceAll));
  if (replaceAll) endUndoGroup();
  if (batch) unlock();
}

bool TEditor::insertReplacement() {
  const std::string_view text = replaceStr.view();
  if (isUtf8() || isAscii(text)) return insertText(text.data(), static_cast<TextPos>(text.size()), false);
  const platform::Cp437Conversion c = platform::utf8TextToCp437(text);
  if (c.refused > 0) {
    tellRefused(c.firstRefused, c.refused);
    return false;
  }
  return insertText(c.bytes.data(), static_cast<TextPos>(c.bytes.size()), false);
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

void TEditor::goToLine() {
  TGoToLineRec rec;
  if (editorDialog(edGoToLine, &rec) == cmCancel) return;
  if (const std::optional<int> line = lineNumber(rec.view()))
    moveToLine(*line);
  else
    editorDialog(edNotALineNumber, nullptr);
}

void TEditor::moveToLine(int line) {
  // From the start of the cursor's line, as many lines as lie between: the walk is no
  // longer than the distance.
  const int target = std::clamp(line, 1, limit.y) - 1;
  lock();
  setCurPtr(lineMove(lineStart(curPtr), target - curPos.y), 0);
  trackCursor(!cursorVisible());
  unlock();
}
