#include "buffers/buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Data rounded up to whole paragraphs, plus one for the header: 0 bytes take 1, 16 take 2 and 17
// take 3. The 32-bit parameter keeps size + 15 from wrapping, so 65535 gives 4097.
uint32_t paragraphsFor(uint32_t size) { return (size + 15) / 16 + 1; }

std::string textOf(const char* p, size_t n) { return std::string(p, n); }

// Bytes step by 7 modulo 256, so the sequence repeats only after 256 bytes. Text displaced by one
// paragraph differs by 112 in each byte and cannot pass for the original.
std::string pattern(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
  return s;
}

class BufferHeap : public ::testing::Test {
 protected:
  // A heap of `size` paragraphs at the top of a general heap that ends at `end`.
  void init(uint16_t size, uint16_t end = 65535) {
    generalHeapTop = 0;
    generalHeapEnd = end;
    bufHeapSize = size;
    initBuffers();
    bottom = bufHeapPtr;
  }
  void TearDown() override {
    doneBuffers();
    generalHeapTop = 0;
    generalHeapEnd = 65535;
    bufHeapSize = 0;
  }
  uint32_t used() const { return bufHeapPtr - bottom; }
  // Makes a block holding text; the owner variable is the caller's.
  void make(char*& owner, const std::string& text) {
    newBuffer(owner);
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(setBufferSize(owner, static_cast<uint16_t>(text.size())));
    std::memcpy(owner, text.data(), text.size());
  }

  // First paragraph of the buffer heap, read from bufHeapPtr while no block exists yet; used()
  // counts from here.
  uint16_t bottom = 0;
};

TEST_F(BufferHeap, TakesTheTopOfTheGeneralHeapAndGivesItBack) {
  generalHeapTop = 0;
  generalHeapEnd = 65535;
  bufHeapSize = 65535 - 2048;
  initBuffers();
  EXPECT_EQ(bufHeapEnd, 65535);
  EXPECT_EQ(bufHeapPtr, 2048);
  EXPECT_EQ(generalHeapEnd, 2048);

  // Room for fifteen texts of the largest size, not sixteen.
  std::vector<char*> owners(16);
  for (int i = 0; i < 15; ++i) {
    newBuffer(owners[i]);
    ASSERT_TRUE(setBufferSize(owners[i], 65520)) << i;
  }
  newBuffer(owners[15]);
  ASSERT_NE(owners[15], nullptr);
  EXPECT_FALSE(setBufferSize(owners[15], 65520));
  // The sixteenth block keeps its lone header after the refusal. That leaves 65535 - 63489 = 2046
  // paragraphs, short of the 4095 more that 65520 bytes need.
  EXPECT_EQ(bufHeapPtr, 2048 + 15 * 4096 + 1);

  doneBuffers();
  EXPECT_EQ(generalHeapEnd, 65535);
  // Starts from a non-null value, so the null seen below must have been written by newBuffer.
  char* after = owners[0];
  newBuffer(after);
  EXPECT_EQ(after, nullptr);
}

TEST_F(BufferHeap, NeverTakesMoreThanIsFree) {
  generalHeapTop = 1000;
  generalHeapEnd = 3000;
  bufHeapSize = 5000;
  initBuffers();
  // The request itself is cut down to the 3000 - 1000 paragraphs that are free, so bufHeapSize
  // afterwards tells the size obtained.
  EXPECT_EQ(bufHeapSize, 2000);
  EXPECT_EQ(bufHeapPtr, 1000);
  EXPECT_EQ(bufHeapEnd, 3000);
}

TEST_F(BufferHeap, SizesTakeWholeParagraphsPlusAHeader) {
  init(5000);
  char* p = nullptr;
  newBuffer(p);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(used(), 1u);
  const struct {
    uint16_t size;
    // One block goes through all these sizes in turn; the closing 0 shows that shrinking from 4097
    // paragraphs gives back everything but the header.
    uint32_t paragraphs;
  } cases[] = {{0, 1}, {1, 2}, {16, 2}, {17, 3}, {65520, 4096}, {65535, 4097}, {0, 1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(setBufferSize(p, c.size)) << c.size;
    EXPECT_EQ(used(), c.paragraphs) << c.size;
  }
}

TEST_F(BufferHeap, OneFreeParagraphHoldsAnEmptyBlockThatCannotGrow) {
  init(1);
  char* p = nullptr;
  newBuffer(p);
  ASSERT_NE(p, nullptr);
  // The header fills the only paragraph, 65534, so the data address is the heap's end at 65535. It
  // identifies the block but has no byte behind it.
  EXPECT_EQ(p, paragraphAddress(bufHeapEnd));
  EXPECT_EQ(bufHeapPtr, bufHeapEnd);
  EXPECT_FALSE(setBufferSize(p, 1));
  EXPECT_TRUE(setBufferSize(p, 0));
  char* q = p;
  newBuffer(q);
  EXPECT_EQ(q, nullptr);
}

TEST_F(BufferHeap, AnEmptyHeapIsFullAtOnce) {
  init(0);
  EXPECT_EQ(bufHeapPtr, bufHeapEnd);
  char somewhere = 0;
  char* p = &somewhere;
  newBuffer(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(setBufferSize(nullptr, 10));
  disposeBuffer(nullptr);
  EXPECT_EQ(bufHeapPtr, bufHeapEnd);
}

TEST_F(BufferHeap, GrowingTheLastBlockMovesNothing) {
  init(1000);
  char *a, *b;
  make(a, pattern(40, 'a'));
  make(b, pattern(40, 'b'));
  char* const aWas = a;
  char* const bWas = b;
  ASSERT_TRUE(setBufferSize(b, 4000));
  EXPECT_EQ(a, aWas);
  EXPECT_EQ(b, bWas);
  EXPECT_EQ(textOf(a, 40), pattern(40, 'a'));
  EXPECT_EQ(textOf(b, 40), pattern(40, 'b'));
  EXPECT_EQ(used(), paragraphsFor(40) + paragraphsFor(4000));

  disposeBuffer(b);
  disposeBuffer(a);
  EXPECT_EQ(bufHeapPtr, bottom);
  EXPECT_EQ(a, aWas);  // disposing leaves the owner's variable alone
}

TEST_F(BufferHeap, BlocksAboveMoveAndTheirOwnersFollow) {
  init(1000);
  char *a, *b, *c;
  make(a, pattern(32, 'A'));  // exactly two paragraphs of data
  make(b, pattern(100, 'B'));
  make(c, pattern(50, 'C'));
  char* const aWas = a;
  char* const bWas = b;
  char* const cWas = c;

  ASSERT_TRUE(setBufferSize(a, 33));  // one paragraph more
  EXPECT_EQ(a, aWas);
  // Growing from 32 to 33 bytes takes a from 3 paragraphs to 4, so both blocks above move by 16
  // bytes, though only a was passed in.
  EXPECT_EQ(b, bWas + 16);
  EXPECT_EQ(c, cWas + 16);
  EXPECT_EQ(textOf(a, 32), pattern(32, 'A'));
  EXPECT_EQ(textOf(b, 100), pattern(100, 'B'));
  EXPECT_EQ(textOf(c, 50), pattern(50, 'C'));

  char* const cBefore = c;
  disposeBuffer(b);
  EXPECT_EQ(c, cBefore - 16 * static_cast<ptrdiff_t>(paragraphsFor(100)));
  EXPECT_EQ(textOf(c, 50), pattern(50, 'C'));
  EXPECT_EQ(used(), paragraphsFor(33) + paragraphsFor(50));

  ASSERT_TRUE(setBufferSize(a, 0));  // shrinking moves C down again
  // With no data left in a, the header of c starts at the address a holds, and its text one
  // paragraph later.
  EXPECT_EQ(c, a + 16);
  EXPECT_EQ(textOf(c, 50), pattern(50, 'C'));
}

TEST_F(BufferHeap, AGrowFitsUpToTheEndExactly) {
  init(100);
  char *a, *b;
  make(a, pattern(160, 'a'));  // 11 paragraphs
  newBuffer(b);                // 1 paragraph, 88 left
  ASSERT_EQ(used(), 12u);
  // That is 98 * 16 + 1 = 1569 bytes: 99 data paragraphs, the header and b make 101 in a heap of
  // 100. One byte less makes exactly 100.
  const uint16_t tooFar = (11 + 88 - 1) * 16 + 1;  // one paragraph past the end

  EXPECT_FALSE(setBufferSize(a, tooFar));
  EXPECT_EQ(used(), 12u);
  EXPECT_EQ(b, a + 11 * 16);
  EXPECT_EQ(textOf(a, 160), pattern(160, 'a'));

  ASSERT_TRUE(setBufferSize(a, tooFar - 1));
  EXPECT_EQ(bufHeapPtr, bufHeapEnd);
  // Block b is empty and now last, so its header takes the final paragraph and its data address is
  // the end of the heap.
  EXPECT_EQ(b, paragraphAddress(bufHeapEnd));
  EXPECT_EQ(textOf(a, 160), pattern(160, 'a'));
  char* c = nullptr;
  newBuffer(c);
  EXPECT_EQ(c, nullptr);
}

// Near the top of the 16-bit range, bufHeapPtr plus a new length passes 65535: a 16-bit
// sum (or a 16-bit size + 15) would wrap and let the grow write past the region.
TEST_F(BufferHeap, AGrowNearTheTopOfTheRangeDoesNotWrap) {
  init(100, 65535);
  char* p = nullptr;
  newBuffer(p);
  ASSERT_NE(p, nullptr);
  // The block starts at 65435. For 65520 bytes the new end would be 65435 + 4096 = 69531, or 3995
  // in 16 bits, which looks as if it fits; for 65535 bytes, size + 15 would wrap to 14. The last
  // size is just one byte too many.
  for (uint16_t size : {uint16_t{65520}, uint16_t{65535}, uint16_t{99 * 16 + 1}}) {
    EXPECT_FALSE(setBufferSize(p, size)) << size;
    EXPECT_EQ(bufHeapPtr, bufHeapEnd - 99) << size;
  }
  EXPECT_TRUE(setBufferSize(p, 99 * 16));
  EXPECT_EQ(bufHeapPtr, 65535);
}

// A block asked for 64 KiB or more leaves the region with its bytes, and the region's
// blocks above it close up; from then on it grows and shrinks in memory of its own,
// keeping the bytes up to the smaller size, and moves no block of the region.
TEST_F(BufferHeap, ALargeBlockLeavesTheRegionAndKeepsItsBytes) {
  init(1000);
  char *a, *b, *c;
  make(a, pattern(100, 'a'));
  make(b, pattern(4000, 'b'));
  make(c, pattern(50, 'c'));
  char* const cWas = c;
  ASSERT_TRUE(setBufferSize(b, kLargeBlock));
  EXPECT_TRUE(isLargeBuffer(b));
  EXPECT_FALSE(isLargeBuffer(a) || isLargeBuffer(c));
  EXPECT_EQ(textOf(b, 4000), pattern(4000, 'b'));
  EXPECT_EQ(c, cWas - 16 * static_cast<ptrdiff_t>(paragraphsFor(4000)));
  EXPECT_EQ(used(), paragraphsFor(100) + paragraphsFor(50));

  char* const aWas = a;
  char* const cNow = c;
  const std::string tail = pattern(1000, 'z');
  // Filled in bulk or not, the block resizes alike.
  bool bulk = true;
  for (size_t size : {size_t{64} << 20, size_t{3} << 20, size_t{10}, size_t{256} << 20}) {
    SCOPED_TRACE(size);
    setBulkFill(b, bulk = !bulk);
    const std::string kept = textOf(b, std::min<size_t>(size, 4000));
    ASSERT_TRUE(setBufferSize(b, size));
    EXPECT_EQ(textOf(b, kept.size()), kept);
    // The whole block is there to write: its last bytes too.
    if (size >= tail.size()) std::memcpy(b + size - tail.size(), tail.data(), tail.size());
    EXPECT_EQ(a, aWas);
    EXPECT_EQ(c, cNow);
  }
  EXPECT_EQ(textOf(b + (size_t{256} << 20) - tail.size(), tail.size()), tail);
  EXPECT_EQ(textOf(a, 100), pattern(100, 'a'));
  EXPECT_EQ(textOf(c, 50), pattern(50, 'c'));

  disposeBuffer(b);
  EXPECT_EQ(used(), paragraphsFor(100) + paragraphsFor(50));
  EXPECT_EQ(textOf(c, 50), pattern(50, 'c'));
}

// A small block the region has no room for can take memory of its own instead, as
// setLargeBufferSize asks; the region's own refusal is unchanged.
TEST_F(BufferHeap, ABlockTheRegionCannotHoldTakesMemoryOfItsOwn) {
  init(20);
  char *a, *b;
  make(a, pattern(16 * 12, 'a'));  // 13 paragraphs
  make(b, pattern(16 * 5, 'b'));   // 6, and 1 left
  EXPECT_FALSE(setBufferSize(a, 16 * 14));
  ASSERT_TRUE(setLargeBufferSize(a, 16 * 14));
  EXPECT_TRUE(isLargeBuffer(a));
  EXPECT_EQ(textOf(a, 16 * 12), pattern(16 * 12, 'a'));
  EXPECT_EQ(b, paragraphAddress(static_cast<uint16_t>(bottom + 1)));
  EXPECT_EQ(textOf(b, 16 * 5), pattern(16 * 5, 'b'));
  EXPECT_EQ(used(), paragraphsFor(16 * 5));
  disposeBuffer(a);
  EXPECT_EQ(used(), paragraphsFor(16 * 5));
}

// A size the system cannot give is refused, and the block, in the region or out of it,
// stays as it was.
TEST_F(BufferHeap, ALargeGrowthTheSystemRefusesChangesNothing) {
  init(1000);
  char *a, *b;
  make(a, pattern(100, 'a'));
  make(b, pattern(100, 'b'));
  const size_t impossible = size_t{1} << 62;
  char* const aWas = a;
  EXPECT_FALSE(setBufferSize(a, impossible));
  EXPECT_EQ(a, aWas);
  EXPECT_FALSE(isLargeBuffer(a));
  EXPECT_EQ(textOf(a, 100), pattern(100, 'a'));
  EXPECT_EQ(used(), 2 * paragraphsFor(100));
  EXPECT_EQ(textOf(b, 100), pattern(100, 'b'));

  ASSERT_TRUE(setBufferSize(a, 70000));
  char* const large = a;
  EXPECT_FALSE(setBufferSize(a, impossible));
  EXPECT_EQ(a, large);
  EXPECT_EQ(textOf(a, 100), pattern(100, 'a'));
  ASSERT_TRUE(setBufferSize(a, 80000));
  EXPECT_EQ(textOf(a, 100), pattern(100, 'a'));
}

// Random creations, disposals and resizes against a model of the blocks in heap order:
// after every step each owner holds the address its place implies, every text is
// intact and bufHeapPtr closes the run.
TEST_F(BufferHeap, RandomOperationsAgreeWithAModel) {
  init(3000, 65535);
  struct Block {
    // Newing the variable separately keeps its address fixed while the vector moves its elements;
    // the heap writes a block's new address there whenever the block shifts.
    std::unique_ptr<char*> owner = std::make_unique<char*>(nullptr);
    std::string text;
  };
  std::vector<Block> blocks;
  // A fixed seed repeats the same sequence of steps in every run, so a reported step number can be
  // reached again.
  std::mt19937 rng(20240305);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  auto check = [&](int step) {
    uint32_t q = bottom;
    for (size_t i = 0; i < blocks.size(); ++i) {
      // A block starting at paragraph q has its header there and its data at q + 1.
      ASSERT_EQ(*blocks[i].owner, paragraphAddress(static_cast<uint16_t>(q + 1)))
          << "step " << step << " block " << i;
      ASSERT_EQ(std::memcmp(*blocks[i].owner, blocks[i].text.data(), blocks[i].text.size()), 0)
          << "step " << step << " block " << i;
      q += paragraphsFor(static_cast<uint32_t>(blocks[i].text.size()));
    }
    ASSERT_EQ(bufHeapPtr, q) << "step " << step;
    ASSERT_LE(bufHeapPtr, bufHeapEnd);
  };

  int grows = 0, refusals = 0;
  for (int step = 0; step < 5000; ++step) {
    const size_t op = pick(10);
    // An empty list forces a creation, since the other branches pick a block and pick(0) would
    // divide by zero.
    if (blocks.empty() || op < 2) {
      Block b;
      const bool room = bufHeapPtr < bufHeapEnd;
      newBuffer(*b.owner);
      ASSERT_EQ(*b.owner != nullptr, room) << "step " << step;
      if (room) blocks.push_back(std::move(b));
    } else if (op < 4) {
      const size_t i = pick(blocks.size());
      disposeBuffer(*blocks[i].owner);
      blocks.erase(blocks.begin() + static_cast<ptrdiff_t>(i));
    } else {
      Block& b = blocks[pick(blocks.size())];
      const uint16_t size =
          pick(20) == 0 ? static_cast<uint16_t>(65520 + pick(16)) : static_cast<uint16_t>(pick(6000));
      const uint32_t oldSize = static_cast<uint32_t>(b.text.size());
      // The block's old paragraphs are part of used(), so adding before subtracting cannot go
      // below zero in unsigned arithmetic.
      const bool fits = used() + paragraphsFor(size) - paragraphsFor(oldSize) <= 3000u;
      ASSERT_EQ(setBufferSize(*b.owner, size), fits) << "step " << step;
      if (!fits) {
        ++refusals;
      } else if (size > oldSize) {
        ++grows;
        std::string added = pattern(size - oldSize, static_cast<char>(rng()));
        // Only the added bytes are written, so the next check also proves that the resize kept the
        // old ones.
        std::memcpy(*b.owner + oldSize, added.data(), added.size());
        b.text += added;
      } else {
        b.text.resize(size);
      }
    }
    // An ASSERT inside check leaves only the lambda; this wrapper ends the test at the first step
    // that disagrees.
    ASSERT_NO_FATAL_FAILURE(check(step));
  }
  EXPECT_GT(grows, 100);  // the mix really exercised both outcomes
  EXPECT_GT(refusals, 100);
}

}  // namespace
