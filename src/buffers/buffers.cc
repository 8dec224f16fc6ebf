#include "buffers/buffers.h"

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
  resizeBlock(headerOf(p), 0);
}

bool setBufferSize(char* p, uint16_t size) {
  if (!p) return false;
  const uint32_t h = headerOf(p);
  Header header = readHeader(h);
  const uint32_t oldLength = blockParagraphs(header.size);
  const uint32_t newLength = blockParagraphs(size);
  // bufHeapPtr lies at or above the block's end, so the left side never goes negative.
  if (bufHeapPtr + newLength - oldLength > bufHeapEnd) return false;
  if (newLength != oldLength) resizeBlock(h, newLength);
  header.size = size;
  writeHeader(h, header);
  return true;
}

char* paragraphAddress(uint16_t paragraph) { return address(paragraph); }

uint16_t paragraphOf(const char* p) {
  return static_cast<uint16_t>(bottom + static_cast<size_t>(p - region) / kParagraphSize);
}
