#include "buffers/buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>

uint16_t generalHeapTop = 0;
uint16_t generalHeapEnd = 65535;
uint16_t bufHeapSize = 0;
uint16_t bufHeapPtr = 0;
uint16_t bufHeapEnd = 0;

namespace {

// The region backing the paragraphs from bottom up to bufHeapEnd; nullptr when the
// heap has no paragraphs.
char* region = nullptr;
uint32_t bottom = 0;
bool active = false;

struct Header {
  char** owner;
  uint16_t size;
};
static_assert(sizeof(Header) <= kParagraphSize, "a block header fits in one paragraph");

char* address(uint32_t paragraph) {
  return region + static_cast<size_t>(paragraph - bottom) * kParagraphSize;
}

// Headers are copied in and out: the region holds bytes, not Header objects.
Header readHeader(uint32_t paragraph) {
  Header h;
  std::memcpy(&h, address(paragraph), sizeof h);
  return h;
}

void writeHeader(uint32_t paragraph, const Header& h) { std::memcpy(address(paragraph), &h, sizeof h); }

uint32_t blockParagraphs(uint32_t size) { return (size + 15) / 16 + 1; }

// Whether p points into the region (its end included: the data of an empty block at
// the top).
bool inRegion(const char* p) {
  if (!region) return false;
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto start = reinterpret_cast<uintptr_t>(region);
  return at >= start && at <= start + static_cast<uintptr_t>(bufHeapEnd - bottom) * kParagraphSize;
}

// The header paragraph of the block whose data p points to.
uint32_t headerOf(const char* p) {
  uint32_t data = paragraphOf(p);
  assert(data > bottom && data <= bufHeapPtr && "not a block of the buffer heap");
  assert(*readHeader(data - 1).owner == p && "the block's owner does not hold it");
  return data - 1;
}

// Gives the block at header h the new length (0 removes it, header and all), moves
// the blocks above it and points their owners at their data's new place.
void resizeBlock(uint32_t h, uint32_t newLength) {
  const uint32_t oldEnd = h + blockParagraphs(readHeader(h).size);
  const uint32_t newEnd = h + newLength;
  const uint32_t above = bufHeapPtr - oldEnd;
  if (above > 0) std::memmove(address(newEnd), address(oldEnd), static_cast<size_t>(above) * kParagraphSize);
  bufHeapPtr = static_cast<uint16_t>(newEnd + above);
  for (uint32_t q = newEnd; q < bufHeapPtr;) {
    Header moved = readHeader(q);
    *moved.owner = address(q + 1);
    q += blockParagraphs(moved.size);
  }
}

// --- Large blocks: each a mapping that starts with its header, the data after it. The
// headers form a list, so that doneBuffers finds them all.

struct LargeHeader {
  char** owner;
  size_t size;
  LargeHeader* prev;
  LargeHeader* next;
};
constexpr size_t kLargeHeaderSize = 32;
static_assert(sizeof(LargeHeader) <= kLargeHeaderSize && kLargeHeaderSize % kParagraphSize == 0,
              "a large block's data starts on a paragraph after its header");

LargeHeader* largeBlocks = nullptr;

size_t mappedBytes(size_t size) {
  static const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (kLargeHeaderSize + size + page - 1) / page * page;
}

char* dataOf(LargeHeader* h) { return reinterpret_cast<char*>(h) + kLargeHeaderSize; }

LargeHeader* largeHeaderOf(char* p) {
  auto* h = reinterpret_cast<LargeHeader*>(p - kLargeHeaderSize);
  assert(*h->owner == p && "the block's owner does not hold it");
  return h;
}

// A new mapping for size bytes, linked in; nullptr when the system gives none.
LargeHeader* mapLarge(char** owner, size_t size) {
  void* m = mmap(nullptr, mappedBytes(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  auto* h = static_cast<LargeHeader*>(m);
  *h = LargeHeader{owner, size, nullptr, largeBlocks};
  if (largeBlocks) largeBlocks->prev = h;
  largeBlocks = h;
  return h;
}

void unmapLarge(LargeHeader* h) {
  if (h->prev) h->prev->next = h->next;
  if (h->next) h->next->prev = h->prev;
  if (largeBlocks == h) largeBlocks = h->next;
  munmap(h, mappedBytes(h->size));
}

// Remaps a large block for size bytes; its list neighbours and its owner follow when
// it moves. A shrink the system refuses keeps the larger mapping.
bool resizeLarge(LargeHeader* h, size_t size) {
  const size_t from = mappedBytes(h->size), to = mappedBytes(size);
  if (from != to) {
    void* m = mremap(h, from, to, MREMAP_MAYMOVE);
    // The old size stays recorded after a refused shrink: the mapping is still that long.
    if (m == MAP_FAILED) return to < from;
    h = static_cast<LargeHeader*>(m);
    if (h->prev)
      h->prev->next = h;
    else
      largeBlocks = h;
    if (h->next) h->next->prev = h;
    *h->owner = dataOf(h);
  }
  h->size = size;
  return true;
}

// Moves the region's block at header h, with its owner, into a mapping of size bytes.
bool leaveRegion(uint32_t h, size_t size) {
  const Header header = readHeader(h);
  LargeHeader* large = mapLarge(header.owner, size);
  if (!large) return false;
  std::memcpy(dataOf(large), address(h + 1), std::min<size_t>(header.size, size));
  resizeBlock(h, 0);
  *header.owner = dataOf(large);
  return true;
}

}  // namespace

void initBuffers() {
  if (active) doneBuffers();
  const uint16_t freeParagraphs =
      generalHeapEnd > generalHeapTop ? static_cast<uint16_t>(generalHeapEnd - generalHeapTop) : 0;
  if (bufHeapSize > freeParagraphs) bufHeapSize = freeParagraphs;
  if (bufHeapSize > 0) {
    region = static_cast<char*>(
        std::aligned_alloc(kParagraphSize, static_cast<size_t>(bufHeapSize) * kParagraphSize));
    if (!region) bufHeapSize = 0;
  }
  bufHeapEnd = generalHeapEnd;
  bufHeapPtr = static_cast<uint16_t>(bufHeapEnd - bufHeapSize);
  bottom = bufHeapPtr;
  generalHeapEnd = bufHeapPtr;
  active = true;
}

void doneBuffers() {
  if (!active) return;
  while (largeBlocks) unmapLarge(largeBlocks);
  generalHeapEnd = bufHeapEnd;
  std::free(region);
  region = nullptr;
  bottom = bufHeapPtr = bufHeapEnd = 0;
  active = false;
}

void newBuffer(char*& p) {
  if (bufHeapPtr >= bufHeapEnd) {
    p = nullptr;
    return;
  }
  writeHeader(bufHeapPtr, Header{&p, 0});
  ++bufHeapPtr;
  p = address(bufHeapPtr);
}

void disposeBuffer(char* p) {
  if (!p) return;
  if (inRegion(p))
    resizeBlock(headerOf(p), 0);
  else
    unmapLarge(largeHeaderOf(p));
}

bool setBufferSize(char* p, size_t size) {
  if (!p) return false;
  if (!inRegion(p)) return resizeLarge(largeHeaderOf(p), size);
  const uint32_t h = headerOf(p);
  if (size >= kLargeBlock) return leaveRegion(h, size);
  Header header = readHeader(h);
  const uint32_t oldLength = blockParagraphs(header.size);
  const uint32_t newLength = blockParagraphs(static_cast<uint32_t>(size));
  // bufHeapPtr lies at or above the block's end, so the left side never goes negative.
  if (bufHeapPtr + newLength - oldLength > bufHeapEnd) return false;
  if (newLength != oldLength) resizeBlock(h, newLength);
  header.size = static_cast<uint16_t>(size);
  writeHeader(h, header);
  return true;
}

bool setLargeBufferSize(char* p, size_t size) {
  if (!p) return false;
  if (!inRegion(p)) return resizeLarge(largeHeaderOf(p), size);
  return leaveRegion(headerOf(p), size);
}

bool isLargeBuffer(const char* p) { return p && !inRegion(p); }

void setBulkFill(char* p, bool bulk) {
  if (!isLargeBuffer(p)) return;
  // The whole mapping changes, so it stays one mapping that remapping can resize.
  LargeHeader* h = largeHeaderOf(p);
  madvise(h, mappedBytes(h->size), bulk ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
}

char* paragraphAddress(uint16_t paragraph) { return address(paragraph); }

uint16_t paragraphOf(const char* p) {
  return static_cast<uint16_t>(bottom + static_cast<size_t>(p - region) / kParagraphSize);
}
