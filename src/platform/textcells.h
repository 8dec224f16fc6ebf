#pragma once
// UTF-8 text as the screen shows it, cluster by cluster. A grapheme cluster (a character
// with the marks that follow it, an emoji sequence, a flag) takes one cell, or two when
// it is wide; a byte that is no part of a well-formed sequence is a cluster of its own,
// shown as its code page 437 glyph, and so is each control character (as the PC shows
// it). A cell holds one cluster: a single character as itself, a cluster of several code
// points as an id above U+10FFFF that stands for its bytes in a table of interned
// clusters (screen.h).
//
// The table is bounded: once it is full, a new cluster shows as its first character
// alone. A cluster already seen costs a lookup, no allocation. It belongs to the
// program's one thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unicode.h"

namespace platform {

// Cluster ids: from kFirstClusterId up, one for each cluster interned.
inline constexpr char32_t kFirstClusterId = 0x110000;
inline constexpr bool isClusterId(char32_t ch) { return ch >= kFirstClusterId; }

// ClusterTable holds interned clusters: their bytes one after another in an arena,
// found through an open-addressed table of their indexes. Its room is taken when the
// first cluster comes, so that no later one allocates; a cluster it has no room for,
// or one longer than kMaxBytes, gets no id. The program has one (internCluster).
class ClusterTable {
 public:
  static constexpr size_t kMaxBytes = 62;

  ClusterTable(size_t maxClusters, size_t arenaSize);
  // The id of the cluster, interned on first sight; 0 when there is no room for it.
  char32_t intern(std::string_view bytes, int width);
  std::string_view text(char32_t id) const;
  int width(char32_t id) const;

 private:
  struct Entry {
    uint32_t offset;
    uint8_t length;
    uint8_t width;
  };
  static size_t hash(std::string_view bytes);
  const Entry* find(char32_t id) const;
  std::string_view text(const Entry& e) const;

  size_t maxClusters_;
  size_t arenaSize_;
  std::vector<uint16_t> slots_;  // index + 1 of the entry there, 0 for none
  std::vector<Entry> entries_;
  std::string arena_;
};

// The id of the cluster whose UTF-8 is `bytes` (more than one code point, shown in
// `width` cells), interned on first sight in the program's table; 0 when it has no
// room for it.
char32_t internCluster(std::string_view bytes, int width);
// The UTF-8 of an interned cluster, and the cells it takes ("" and 1 for an id never
// given).
std::string_view clusterText(char32_t id);
int clusterWidth(char32_t id);

// The cells that a cell's character takes: 2 for a wide character or cluster, else 1.
int cellCharWidth(char32_t ch);

// The cluster at the front of a text.
struct TextCluster {
  uint32_t length = 1;   // its bytes
  uint8_t width = 1;     // the cells it takes, 1 or 2
  bool valid = true;     // false: a byte that is no part of a UTF-8 character
  bool single = true;    // one code point (or one such byte)
  char32_t first = 0;    // its first code point; for a byte that is not UTF-8, the byte
  bool noWidth = false;  // its first code point, from U+0300 on, takes no cell of its own
};

// The control characters, C0 and C1, which a cell shows as their code page 437 glyphs.
inline bool isControlChar(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

// The cluster that starts text, which must not be empty. An ASCII character followed
// by another (or by nothing) is a cluster of its own, found without the Unicode data;
// CR LF is one cluster. Inline: the drawing of every line calls it for each character
// beyond ASCII, and its answer then stays in registers.
[[gnu::always_inline]] inline TextCluster nextCluster(std::string_view text) {
  const auto b0 = static_cast<uint8_t>(text[0]);
  if (b0 < 0x80 && (text.size() == 1 || static_cast<uint8_t>(text[1]) < 0x80)) {
    const bool crlf = b0 == '\r' && text.size() > 1 && text[1] == '\n';
    return {crlf ? 2u : 1u, 1, true, !crlf, b0};
  }
  const Utf8Char c = decodeUtf8(text);
  if (!c.valid) return {1, 1, false, true, b0};
  const int own = isControlChar(c.ch) ? 1 : charWidth(c.ch);
  uint32_t length = c.length;
  bool single = true;
  int32_t state = 0;
  char32_t before = c.ch;
  while (length < text.size()) {
    // The usual cases need no break rules: an ASCII character begins a cluster unless a
    // prepended mark (never a wide character) stands before it, and after a printable
    // ASCII one only a character that can only continue a cluster does not.
    const bool printableAscii = before >= 0x20 && before < 0x7F;
    if (static_cast<uint8_t>(text[length]) < 0x80 &&
        (printableAscii || (single && own == 2) || !prependsCluster(before)))
      break;
    const Utf8Char next = decodeUtf8(text.substr(length));
    if (!next.valid || (printableAscii && !continuesCluster(next.ch)) || clusterBreak(before, next.ch, state))
      break;
    length += next.length;
    single = false;
    before = next.ch;
  }
  const bool wide = own == 2 || (!single && c.ch >= 0x1F1E6 && c.ch <= 0x1F1FF);  // a flag
  return {length, static_cast<uint8_t>(wide ? 2 : 1), true, single, c.ch, own == 0 && c.ch >= 0x300};
}

// What a cell shows for the cluster c at the front of text: the character itself (an
// ASCII control character too: a cell shows it as its code page 437 glyph), a byte
// that is not UTF-8 as its code page 437 glyph, U+FFFD for a C1 control, or an interned
// cluster (one that starts with a mark shows on a blank). A single character of some
// width beyond the controls, the usual case, is answered inline.
char32_t clusterCellChar(const TextCluster& c, std::string_view text);
inline char32_t cellCharOf(const TextCluster& c, std::string_view text) {
  if (c.valid && c.single && !c.noWidth && c.first >= 0xA0) return c.first;
  return clusterCellChar(c, text);
}

// The cells a text takes on screen (a tab counts as one, its glyph).
int textWidth(std::string_view text);
// The bytes of the longest start of text that takes at most `cells` cells, and where
// the longest end that does begins: both between whole clusters.
size_t textPrefix(std::string_view text, int cells);
size_t textSuffix(std::string_view text, int cells);

}  // namespace platform
