// The buffer heap at its worst: the full-size heap holding fifteen texts of the largest
// size, with the bottom block changing so that everything above it moves; and a 100 MB
// block of its own beside them, growing and shrinking.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "buffers/buffers.h"

namespace {

constexpr int kBlocks = 15;
constexpr uint16_t kLargest = 65520;

// The heap the application makes at start, filled with kBlocks texts of `size` bytes.
struct FullHeap {
  std::array<char*, kBlocks> owners{};
  explicit FullHeap(uint16_t size = kLargest) {
    generalHeapTop = 0;
    generalHeapEnd = 65535;
    bufHeapSize = 65535 - 2048;
    initBuffers();
    for (char*& p : owners) {
      newBuffer(p);
      setBufferSize(p, size);
      std::memset(p, 'x', size);
    }
  }
  ~FullHeap() { doneBuffers(); }
  int64_t bytesAbove(int block) const {
    return static_cast<int64_t>(bufHeapPtr - (paragraphOf(owners[block]) - 1)) * kParagraphSize;
  }
};

// Grows the bottom block by one 4096-byte step and shrinks it back, as an editor's
// buffer does when its text crosses a step: each call moves fourteen texts.
void BM_GrowBottomBlockOf15(benchmark::State& state) {
  FullHeap heap(61440);
  const int64_t moved = heap.bytesAbove(1);
  for (auto _ : state) {
    setBufferSize(heap.owners[0], kLargest);
    setBufferSize(heap.owners[0], 61440);
    benchmark::DoNotOptimize(heap.owners[1]);
  }
  state.SetBytesProcessed(state.iterations() * 2 * moved);
}
BENCHMARK(BM_GrowBottomBlockOf15);

// Closes the bottom editor (fourteen texts move down) and opens a new one on top.
void BM_DisposeBottomAndRecreate(benchmark::State& state) {
  FullHeap heap;
  const int64_t moved = heap.bytesAbove(1);
  int bottom = 0;
  for (auto _ : state) {
    disposeBuffer(heap.owners[bottom]);
    newBuffer(heap.owners[bottom]);
    setBufferSize(heap.owners[bottom], kLargest);
    bottom = (bottom + 1) % kBlocks;  // the old second block is now the bottom one
    benchmark::DoNotOptimize(heap.owners[bottom]);
  }
  state.SetBytesProcessed(state.iterations() * moved);
}
BENCHMARK(BM_DisposeBottomAndRecreate);

// The cheap case for comparison: the topmost block grows and shrinks, nothing moves.
void BM_GrowTopBlock(benchmark::State& state) {
  FullHeap heap(61440);
  for (auto _ : state) {
    setBufferSize(heap.owners[kBlocks - 1], kLargest);
    setBufferSize(heap.owners[kBlocks - 1], 61440);
    benchmark::DoNotOptimize(heap.owners[kBlocks - 1]);
  }
}
BENCHMARK(BM_GrowTopBlock);

// A 100 MB block grows by an eighth, as a file editor's does, and shrinks back: its pages
// are remapped, none of its bytes copied, and no block of the region moves.
void BM_GrowLargeBlockByAnEighth(benchmark::State& state) {
  FullHeap heap(61440);
  constexpr size_t size = 100000000;
  char* p = nullptr;
  newBuffer(p);
  if (!setBufferSize(p, size)) state.SkipWithError("no memory for the block");
  std::memset(p, 'x', size);
  for (auto _ : state) {
    setBufferSize(p, size + size / 8);
    setBufferSize(p, size);
    benchmark::DoNotOptimize(p);
  }
  disposeBuffer(p);
}
BENCHMARK(BM_GrowLargeBlockByAnEighth)->Unit(benchmark::kMicrosecond);

}  // namespace
