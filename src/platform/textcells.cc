/*
 * Turns a text cluster into the one char32_t a screen cell holds, and measures and cuts UTF-8 text
 * by cells. Clusters that need more than one code point are stored in a shared table, and the cell
 * holds an id that clusterText and clusterWidth resolve later. When the table cannot take a
 * cluster, intern answers 0 and clusterCellChar falls back to a single character.
 */
#include "platform/textcells.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"
#include "platform/unicode.h"

namespace platform {
namespace {

ClusterTable& clusters() {
  static ClusterTable table(4096, size_t{64} * 1024);
  return table;
}

}  // namespace

ClusterTable::ClusterTable(size_t maxClusters, size_t arenaSize)
    : maxClusters_(std::min<size_t>(maxClusters, 0xFFFF)), arenaSize_(arenaSize) {}

char32_t ClusterTable::intern(std::string_view bytes, int width) {
  if (bytes.size() > kMaxBytes || maxClusters_ == 0) return 0;
  const size_t slots = 2 * maxClusters_;  // never more than half full
  if (slots_.empty()) {
    slots_.assign(slots, 0);
    entries_.reserve(maxClusters_);
    // Reserved in full, and intern never appends past arenaSize_, so views that text() gave out
    // stay valid as clusters are added.
    arena_.reserve(arenaSize_);
  }
  size_t slot = hash(bytes) % slots;
  // A slot holds the entry's index plus one, 0 meaning empty. The probe ends because at least half
  // the slots stay empty.
  for (; slots_[slot] != 0; slot = (slot + 1) % slots) {
    const Entry& e = entries_[slots_[slot] - 1];
    // Bytes already stored keep the width they first came with.
    if (text(e) == bytes) return kFirstClusterId + slots_[slot] - 1;
  }
  // Checked after the search, so a full table still finds the clusters it has.
  if (entries_.size() == maxClusters_ || arena_.size() + bytes.size() > arenaSize_) return 0;
  entries_.push_back({static_cast<uint32_t>(arena_.size()), static_cast<uint8_t>(bytes.size()),
                      static_cast<uint8_t>(width)});
  arena_.append(bytes);
  slots_[slot] = static_cast<uint16_t>(entries_.size());
  return kFirstClusterId + static_cast<char32_t>(entries_.size() - 1);
}

std::string_view ClusterTable::text(char32_t id) const {
  const Entry* e = find(id);
  return e ? text(*e) : std::string_view();
}

int ClusterTable::width(char32_t id) const {
  const Entry* e = find(id);
  return e ? e->width : 1;
}

size_t ClusterTable::hash(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  // With 4096 clusters there are 8192 slots, so the remainder uses only the low 13 bits; the shift
  // mixes higher ones in.
  return static_cast<size_t>(h ^ (h >> 29));
}

const ClusterTable::Entry* ClusterTable::find(char32_t id) const {
  if (id < kFirstClusterId || id - kFirstClusterId >= entries_.size()) return nullptr;
  return &entries_[id - kFirstClusterId];
}

std::string_view ClusterTable::text(const Entry& e) const {
  return std::string_view(arena_).substr(e.offset, e.length);
}

char32_t internCluster(std::string_view bytes, int width) { return clusters().intern(bytes, width); }

std::string_view clusterText(char32_t id) { return clusters().text(id); }

int clusterWidth(char32_t id) { return clusters().width(id); }

int cellCharWidth(char32_t ch) {
  if (ch < 0x1100) return 1;  // no character below U+1100 is wide
  if (isClusterId(ch)) return clusterWidth(ch);
  return charWidth(ch) == 2 ? 2 : 1;
}

char32_t clusterCellChar(const TextCluster& c, std::string_view text) {
  if (!c.valid) return cp437ToUnicode(static_cast<uint8_t>(c.first));
  // A control character never takes a mark (CR takes its LF): its cell stands for its
  // code page 437 glyph.
  if (c.first < 0x20 || c.first == 0x7F) return c.first;
  if (c.first < 0xA0 && c.first >= 0x80) return 0xFFFD;
  const bool noWidth = c.noWidth;
  if (c.single && !noWidth) return c.first;
  // A lone character of no width shows nothing: a mark shows on a blank, anything else
  // (a format character, which the terminal is never sent alone) as a blank.
  if (noWidth && !isMark(c.first)) return U' ';
  // A cluster of several code points, or a mark on a blank: interned.
  char bytes[ClusterTable::kMaxBytes + 1];
  const std::string_view own = text.substr(0, c.length);
  // Exactly kMaxBytes passes here, but with the blank in front it is one too long for intern,
  // which answers 0.
  if (own.size() + 1 > sizeof bytes) return noWidth ? U' ' : c.first;
  size_t n = 0;
  if (noWidth) bytes[n++] = ' ';
  std::memcpy(bytes + n, own.data(), own.size());
  n += own.size();
  const char32_t id = internCluster(std::string_view(bytes, n), c.width);
  if (id != 0) return id;
  return noWidth ? U' ' : c.first;
}

int textWidth(std::string_view text) {
  int cells = 0;
  while (!text.empty()) {
    const TextCluster c = nextCluster(text);
    cells += c.width;
    text.remove_prefix(c.length);
  }
  return cells;
}

// Never splits a cluster: with widths 1, 2, 1 and 2 cells, it stops after the first.
size_t textPrefix(std::string_view text, int cells) {
  size_t at = 0;
  while (at < text.size()) {
    const TextCluster c = nextCluster(text.substr(at));
    if (c.width > cells) break;
    cells -= c.width;
    at += c.length;
  }
  return at;
}

// Drops whole clusters from the front, so the rest may be narrower than asked: widths 2, 1, 1 and
// 3 cells leave 2.
size_t textSuffix(std::string_view text, int cells) {
  int excess = textWidth(text) - cells;
  size_t at = 0;
  while (excess > 0 && at < text.size()) {
    const TextCluster c = nextCluster(text.substr(at));
    excess -= c.width;
    at += c.length;
  }
  return at;
}

}  // namespace platform
