#pragma once
// The buffer heap: the editors' texts in movable blocks, the small ones inside one region
// of 16-byte paragraphs, the large ones each in a mapping of its own.
//
// Memory is counted in paragraphs numbered as 16-bit unsigned words. Quill models the
// general heap as the paragraphs from generalHeapTop (its first free paragraph, 0 at
// start) up to generalHeapEnd (exclusive, 65535 at start): 65535 free paragraphs, the
// most a 16-bit count can express. The application sets bufHeapSize from that figure
// (all but 2048 paragraphs, 63487 with the figures above); initBuffers then takes the
// top bufHeapSize paragraphs for the buffer heap and lowers generalHeapEnd below them.
// The paragraphs are backed by one allocation, made by initBuffers and released by
// doneBuffers; paragraphAddress() and paragraphOf() convert between the two views.
//
// A block is a header paragraph (where its owner's pointer variable lives, and its size
// in bytes) followed by its data, (size + 15) / 16 paragraphs of it. The blocks lie end
// to end from the heap's bottom up to bufHeapPtr with no holes; everything from
// bufHeapPtr to bufHeapEnd is free. Changing a block's length moves every block above
// it and rewrites each moved block's owner variable, so an owner always holds the
// address of its block's data. The owner variable must live outside the heap and stay
// at one address for the block's life (the editor's buffer field).
//
// Large blocks: a block asked to hold kLargeBlock bytes or more (or one that the region
// has no room for, through setLargeBufferSize) leaves the region for a mapping of memory
// of its own, and keeps it, whatever its size, until it is disposed of. Such a block grows and shrinks by
// remapping its pages, which copies none of its bytes, and may then move: its owner variable follows, as for
// a block that the region's compaction moved. The region's blocks never move for a large block, so resizing
// one costs nothing in proportion to the other texts, and compaction inside the region moves at most the
// region's own megabyte. Pages of a large block that were never written take no memory.
//
// All arithmetic on paragraph numbers is done in 32 bits: a sum such as bufHeapPtr plus
// a new length near the top of the 16-bit range must not wrap and pass for a fit.

#include <cstddef>
#include <cstdint>

inline constexpr unsigned kParagraphSize = 16;

// The size from which a block lives in a mapping of its own.
inline constexpr size_t kLargeBlock = 65536;

// The general heap's free paragraphs, as the application and the buffer heap see them.
extern uint16_t generalHeapTop;
extern uint16_t generalHeapEnd;

// Paragraphs to take for the buffer heap; set before initBuffers. initBuffers lowers it
// to what it could really take (the free paragraphs, or 0 when the region cannot be
// allocated).
extern uint16_t bufHeapSize;
// The first free paragraph: blocks occupy the paragraphs below it, down to the bottom.
extern uint16_t bufHeapPtr;
// The paragraph just past the heap's top.
extern uint16_t bufHeapEnd;

// Takes the top bufHeapSize paragraphs of the general heap: the heap is then empty,
// from bufHeapEnd - bufHeapSize up to bufHeapEnd.
void initBuffers();
// Gives the region back to the general heap and the large blocks' memory to the
// system. Blocks still present are abandoned and every later newBuffer answers nullptr,
// as before initBuffers.
void doneBuffers();

// Appends an empty block owned by p and points p at its data; p is nullptr when not
// even the header paragraph is free.
void newBuffer(char*& p);
// Removes p's block; the blocks above it in the region move down. p itself is left as
// it was. Does nothing for nullptr.
void disposeBuffer(char* p);
// Gives p's block room for size bytes. In the region, the blocks above move and the
// data keeps its place; a large block (and one that becomes large) may move, and its
// owner variable follows. Either way the bytes up to the smaller of the two sizes are
// kept: bytes added are undefined, bytes past a smaller size are lost. False, with
// nothing changed, when there is no room (or p is nullptr): the region is full, or the
// system gives no memory for a large block. Shrinking always succeeds.
bool setBufferSize(char* p, size_t size);
// As setBufferSize, but the block takes a mapping of its own whatever its size: for a
// small block that the region has no room for. False, with nothing changed, when the
// system gives no memory.
bool setLargeBufferSize(char* p, size_t size);
// Whether p's block lives in a mapping of its own.
bool isLargeBuffer(const char* p);
// While a large block is filled in bulk (a file read into it), bulk on, the memory it
// takes comes in huge pages, which are far quicker to take; with it off again, later
// pages come one small page at a time, so that typing into a gap never waits for a
// huge page to be cleared. Does nothing for a block in the region.
void setBulkFill(char* p, bool bulk);

// The address of a paragraph from the heap's bottom up to bufHeapEnd (that one is the
// region's end), and the paragraph of such an address.
char* paragraphAddress(uint16_t paragraph);
uint16_t paragraphOf(const char* p);
