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
  uint32_t length = 1;  // its bytes
  uint8_t width = 1;    // the cells it takes, 1 or 2
  bool valid = true;    // false: a byte that is no part of a UTF-8 character
  bool single = true;   // one code point (or one such byte)
  char32_t first = 0;   // its first code point; for a byte that is not UTF-8, the byte
};

// The cluster that starts text, which must not be empty. An ASCII character followed
// by another (or by nothing) is a cluster of its own, found without the Unicode data;
// CR LF is one cluster.
TextCluster nextCluster(std::string_view text);

// What a cell shows for the cluster c at the front of text: the character itself (an
// ASCII control character too: a cell shows it as its code page 437 glyph), a byte
// that is not UTF-8 as its code page 437 glyph, U+FFFD for a C1 control, or an interned
// cluster (one that starts with a mark shows on a blank).
char32_t cellCharOf(const TextCluster& c, std::string_view text);

// The cells a text takes on screen (a tab counts as one, its glyph).
int textWidth(std::string_view text);
// The bytes of the longest start of text that takes at most `cells` cells, and where
// the longest end that does begins: both between whole clusters.
size_t textPrefix(std::string_view text, int cells);
size_t textSuffix(std::string_view text, int cells);

}  // namespace platform
