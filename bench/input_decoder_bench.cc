// The input decoder on what a terminal sends most: typed text, key sequences with
// modifiers, mouse drags, and a large bracketed paste.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/input_decoder.h"

namespace {

// Feeds the whole buffer once per iteration and drains it before the next. One decoder serves the
// whole run, so the bytes must end on a complete sequence, or the leftover would join the start of
// the next round.
void decodeAll(benchmark::State& state, const std::string& bytes) {
  platform::InputDecoder d;
  platform::InputEvent e;
  int64_t events = 0;
  for (auto _ : state) {
    d.feed(bytes);
    while (d.next(e)) ++events;
  }
  benchmark::DoNotOptimize(events);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  // The count sums over all iterations; kIsRate divides it by the elapsed time.
  state.counters["events"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}

void BM_TypedText(benchmark::State& state) {
  std::string text;
  while (text.size() < 4096) text += "The quick brown fox jumps over the lazy dog. \xc3\xa9\r";
  decodeAll(state, text);
}

void BM_KeySequences(benchmark::State& state) {
  std::string keys;
  while (keys.size() < 4096) keys += "\x1b[1;5D\x1b[17;2~\x1bOP\x1b[3;2~\x1bx\x1b[13;5u\x1b[27;5;13~\x1b[A";
  decodeAll(state, keys);
}

void BM_MouseDrag(benchmark::State& state) {
  std::string drag;
  // The column runs from 2 to 200, then 1 (x = 199 gives 200, x = 200 gives 1).
  for (int x = 1; drag.size() < 4096; ++x) drag += "\x1b[<32;" + std::to_string(x % 200 + 1) + ";12M";
  decodeAll(state, drag);
}

void BM_Paste64K(benchmark::State& state) {
  std::string paste = "\x1b[200~";
  while (paste.size() < 65536) paste += "int main() {\r\n  return 0;\r\n}\r\n\xe2\x96\x91";
  // Without the end marker the next iteration would start inside this paste.
  paste += "\x1b[201~";
  decodeAll(state, paste);
}

BENCHMARK(BM_TypedText);
BENCHMARK(BM_KeySequences);
BENCHMARK(BM_MouseDrag);
BENCHMARK(BM_Paste64K);

}  // namespace
