// The editor on two texts of 39-character lines ending in CR LF, the largest of old
// (65520 bytes, the argument 65520) and one of 100 MB (100000000): moving the cursor to
// the end and back, typing and deleting in the middle, drawing a full screen, line moves
// over the whole text, searching it and replacing all through it. The keyboard runs go
// through handleEvent in a window on the headless screen, redrawing as they would for a
// user, and count the heap allocations they make. The Session benchmarks take whole
// turns of the event loop instead, each key with its frame encoded for the terminal, and
// report the bytes a terminal would be sent per key.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "editors/editors.h"
#include "framework/application.h"
#include "framework/desktop.h"
#include "framework/scrollbar.h"
#include "framework/window.h"
#include "platform/frame_encoder.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "support/counting/allocation_count.h"

namespace {

using quillbench::benchText;
using quillbench::bufferFor;
using quillbench::EncodingHost;
using quillbench::kLargeText;
using quillbench::kSmallText;
using quillbench::load;

// Both texts, as the benchmarks' argument.
void bothSizes(benchmark::internal::Benchmark* b) { b->Arg(kSmallText)->Arg(kLargeText); }
size_t sizeOf(const benchmark::State& state) { return static_cast<size_t>(state.range(0)); }

// The editor window on the screen, holding the benchmark text of the given size.
struct Screen : quillbench::EditorScreen {
  explicit Screen(size_t size = kSmallText) : EditorScreen(benchText(size), bufferFor(size)) {}
};

// The primitive: the gap crosses the whole text and back.
void BM_CursorToEndAndBack(benchmark::State& state) {
  const std::string& text = benchText(sizeOf(state));
  TEditor e(TRect(0, 0, 78, 23), nullptr, nullptr, nullptr, bufferFor(text.size()));
  load(e, text);
  for (auto _ : state) {
    e.setCurPtr(e.bufLen, 0);
    e.setCurPtr(0, 0);
    benchmark::DoNotOptimize(e.curPos);
  }
  state.SetBytesProcessed(state.iterations() * 2 * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CursorToEndAndBack)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);

// Ctrl+PgDn and Ctrl+PgUp as keys: the move, the scroll and the full redraws.
void BM_CursorKeysToEndAndBack(benchmark::State& state) {
  Screen screen(sizeOf(state));
  for (auto _ : state) {
    screen.key(kbCtrlPgDn);
    screen.key(kbCtrlPgUp);
  }
}
BENCHMARK(BM_CursorKeysToEndAndBack)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);

// The typing runs work in the middle of the text. The small text fills the largest
// buffer of old, so 1000 bytes of it are deleted to make room for what they type: 25
// lines of 39 letters and an Enter, each letter redrawing its line and each Enter the
// view.
void makeRoom(Screen& screen) {
  TEditor& e = *screen.editor;
  const int middle = e.limit.y / 2;
  e.setCurPtr(e.lineMove(0, middle), 0);
  e.deleteRange(e.curPtr, e.curPtr + 1000, false);
  e.setCurPtr(0, 0);  // moving on forgets the deleted text
  e.setCurPtr(e.lineMove(0, middle), 0);
  e.trackCursor(true);
}

void type1000(Screen& screen) {
  for (int line = 0; line < 25; ++line) {
    for (int i = 0; i < 39; ++i) screen.key(platform::charKeyCode(static_cast<uint8_t>('a' + i % 26)));
    screen.key(kbEnter);
  }
}

void delete1000(Screen& screen) {
  for (int i = 0; i < 1000; ++i) screen.key(kbBack);
}

void perKey(benchmark::State& state, long allocs) {
  const double keys = 1000.0 * static_cast<double>(state.iterations());
  state.counters["allocs/key"] = benchmark::Counter(static_cast<double>(allocs) / keys);
  state.counters["per key"] =
      benchmark::Counter(keys, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 1000 typed keys, taken away again outside the timing; with a history of runs behind
// the one-level undo, as a file editor keeps it, a typed key only grows the live run.
void type1000Timed(benchmark::State& state, bool withHistory) {
  Screen screen(sizeOf(state));
  if (withHistory) screen.editor->keepHistory();
  makeRoom(screen);
  long allocs = 0;
  for (auto _ : state) {
    const long before = quilltest::allocationCount();
    type1000(screen);
    allocs += quilltest::allocationCount() - before;
    state.PauseTiming();
    delete1000(screen);
    state.ResumeTiming();
  }
  perKey(state, allocs);
}

void BM_Type1000(benchmark::State& state) { type1000Timed(state, false); }
BENCHMARK(BM_Type1000)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);

void BM_Type1000WithHistory(benchmark::State& state) { type1000Timed(state, true); }
BENCHMARK(BM_Type1000WithHistory)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);

// Words of three letters, each followed by Left and Right, which end the run: with the
// history, every word becomes a step of it (the argument: 0 without, 1 with).
void BM_TypeWordsAndMove(benchmark::State& state) {
  Screen screen;
  if (state.range(0)) screen.editor->keepHistory();
  makeRoom(screen);
  TEditor& e = *screen.editor;
  const TextPos start = e.curPtr;
  long allocs = 0;
  for (auto _ : state) {
    const long before = quilltest::allocationCount();
    for (int word = 0; word < 200; ++word) {
      for (int i = 0; i < 3; ++i) screen.key(platform::charKeyCode(static_cast<uint8_t>('a' + i)));
      screen.key(kbLeft);
      screen.key(kbRight);
    }
    allocs += quilltest::allocationCount() - before;
    state.PauseTiming();
    e.setSelect(start, start + 600, false);
    e.deleteSelect();
    e.setCurPtr(start + 1, 0);
    e.setCurPtr(start, 0);
    state.ResumeTiming();
  }
  perKey(state, allocs);
}
BENCHMARK(BM_TypeWordsAndMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Delete1000(benchmark::State& state) {
  Screen screen(sizeOf(state));
  makeRoom(screen);
  long allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    type1000(screen);
    state.ResumeTiming();
    const long before = quilltest::allocationCount();
    delete1000(screen);
    allocs += quilltest::allocationCount() - before;
  }
  perKey(state, allocs);
}
BENCHMARK(BM_Delete1000)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);

// Drawing the whole 78x23 view, from a top line far from the cursor's (in the middle
// of the text, the cursor at its start).
void BM_DrawFullScreen(benchmark::State& state) {
  Screen screen(sizeOf(state));
  screen.editor->scrollTo(0, screen.editor->limit.y / 2);
  for (auto _ : state) {
    screen.editor->drawView();
    benchmark::DoNotOptimize(screen.host.screen().at(1, 2));
  }
}
BENCHMARK(BM_DrawFullScreen)->Apply(bothSizes);

// A line move from the first line past the last and back.
void BM_LineMoveWholeText(benchmark::State& state) {
  Screen screen(sizeOf(state));
  TEditor& e = *screen.editor;
  e.setCurPtr(e.lineMove(0, e.limit.y / 2), 0);
  for (auto _ : state) {
    TextPos p = e.lineMove(5, e.limit.y);
    p = e.lineMove(p, -e.limit.y);
    benchmark::DoNotOptimize(p);
  }
  state.SetBytesProcessed(state.iterations() * 2 * e.bufLen);
}
BENCHMARK(BM_LineMoveWholeText)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);

// One Down key that scrolls the view by a line.
void BM_DownThatScrolls(benchmark::State& state) {
  Screen screen(sizeOf(state));
  TEditor& e = *screen.editor;
  e.setCurPtr(e.lineMove(0, e.size.y - 1), 0);
  for (auto _ : state) {
    if (e.curPos.y + 2 >= e.limit.y) {
      state.PauseTiming();
      e.setCurPtr(e.lineMove(0, e.size.y - 1), 0);
      e.scrollTo(0, 0);
      state.ResumeTiming();
    }
    screen.key(kbDown);
  }
}
BENCHMARK(BM_DownThatScrolls)->Apply(bothSizes);

// --- Searching and replacing.

// A plain editor holding text, with the cursor at its start, so that a search reads
// all of it.
struct SearchEditor {
  TEditor e;
  explicit SearchEditor(const std::string& text)
      : e(TRect(0, 0, 78, 23), nullptr, nullptr, nullptr, bufferFor(text.size())) {
    load(e, text);
  }
};

// The benchmark text with a word at its very end that appears nowhere else.
std::string endingInZebra(size_t size) {
  std::string text = benchText(size);
  text.replace(text.size() - 5, 5, "zebra");
  return text;
}

// The floor: memchr over the text behind the gap, for a byte it does not hold.
void BM_SearchFloorMemchr(benchmark::State& state) {
  SearchEditor s(benchText(sizeOf(state)));
  const char* rest = s.e.buffer + s.e.gapLen;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rest);
    benchmark::DoNotOptimize(std::memchr(rest, '#', s.e.bufLen));
  }
  state.SetBytesProcessed(state.iterations() * s.e.bufLen);
}
BENCHMARK(BM_SearchFloorMemchr)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);

// A search that reads every byte and finds nothing: the scan alone.
void searchAbsent(benchmark::State& state, const char* pattern, uint16_t opts) {
  SearchEditor s(benchText(sizeOf(state)));
  for (auto _ : state) {
    if (s.e.search(pattern, opts)) state.SkipWithError("found");
  }
  state.SetBytesProcessed(state.iterations() * s.e.bufLen);
}
void BM_SearchAbsent(benchmark::State& state) { searchAbsent(state, "zebra", efCaseSensitive); }
BENCHMARK(BM_SearchAbsent)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);
void BM_SearchAbsentFolded(benchmark::State& state) { searchAbsent(state, "Zebra", 0); }
BENCHMARK(BM_SearchAbsentFolded)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);

// A search from the start whose match is the text's last word: the scan, then the gap
// crossing the whole text to the match, and back for the next round (as
// BM_CursorToEndAndBack does).
void searchToTheEnd(benchmark::State& state, const char* pattern, uint16_t opts) {
  SearchEditor s(endingInZebra(sizeOf(state)));
  for (auto _ : state) {
    s.e.setCurPtr(0, 0);
    if (!s.e.search(pattern, opts) || s.e.selEnd != s.e.bufLen) state.SkipWithError("not at the end");
  }
  state.SetBytesProcessed(state.iterations() * s.e.bufLen);
}
void BM_SearchMatchAtEnd(benchmark::State& state) { searchToTheEnd(state, "zebra", efCaseSensitive); }
BENCHMARK(BM_SearchMatchAtEnd)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);
void BM_SearchMatchAtEndFolded(benchmark::State& state) { searchToTheEnd(state, "ZeBrA", 0); }
BENCHMARK(BM_SearchMatchAtEndFolded)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);

// A whole-word search for "cat" through 65520 bytes of lines of "concat cats scatter
// concatenate cats" with the one whole "cat" at the end: every other "cat" is a
// candidate that the word test rejects.
void BM_SearchWholeWordRejects(benchmark::State& state) {
  std::string text;
  while (text.size() < maxBufSize) text += "concat cats scatter concatenate cats\r\n";
  text.resize(maxBufSize);
  text.replace(text.size() - 4, 4, " cat");
  SearchEditor s(text);
  int64_t rejected = 0;
  for (size_t at = text.find("cat"); at + 3 < text.size(); at = text.find("cat", at + 1)) ++rejected;
  for (auto _ : state) {
    s.e.setCurPtr(0, 0);
    if (!s.e.search("cat", efWholeWordsOnly) || s.e.selEnd != s.e.bufLen)
      state.SkipWithError("not at the end");
  }
  state.counters["rejected"] = static_cast<double>(rejected);
  state.SetBytesProcessed(state.iterations() * s.e.bufLen);
}
BENCHMARK(BM_SearchWholeWordRejects);

// Replace-all without prompts in the editor window on the screen: "e " (1984 times in
// the small text) becomes one byte, shrinking the text, then that byte becomes "e "
// again, growing it back; one iteration is both replace-alls, each from the text's
// start. The text is one byte short of its buffer, the room that each replacement's
// undo store needs for a moment.
void BM_ReplaceAllShrinkThenGrow(benchmark::State& state) {
  Screen screen(sizeOf(state));
  TEditor& e = *screen.editor;
  e.setSelect(e.bufLen - 1, e.bufLen, false);
  e.deleteSelect();
  e.setCurPtr(0, 0);
  const std::string before(e.buffer + e.gapLen, e.bufLen);
  auto replaceAll = [&e](std::string_view find, std::string_view replacement) {
    findStr.assign(find);
    replaceStr.assign(replacement);
    editorFlags = efDoReplace | efReplaceAll | efCaseSensitive;
    e.setCurPtr(0, 0);
    e.doSearchReplace();
  };
  int64_t matches = 0;
  for (size_t at = before.find("e "); at != std::string::npos; at = before.find("e ", at + 2)) ++matches;
  replaceAll("e ", "\x01");
  if (e.bufLen != before.size() - static_cast<size_t>(matches))
    state.SkipWithError("not every match was replaced");
  replaceAll("\x01", "e ");
  for (auto _ : state) {
    replaceAll("e ", "\x01");
    replaceAll("\x01", "e ");
  }
  e.setCurPtr(0, 0);
  if (std::string(e.buffer + e.gapLen, e.bufLen) != before) state.SkipWithError("the text did not come back");
  state.counters["matches"] = static_cast<double>(matches);
  state.counters["per replace-all"] =
      benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplaceAllShrinkThenGrow)->Apply(bothSizes)->Unit(benchmark::kMillisecond);

// A replace-all of "e " (1984 matches in the small text, about 3 million in the large
// one) undone and redone: one iteration is an undo and a redo, each one sweep of the gap
// over the text.
void BM_UndoRedoReplaceAll(benchmark::State& state) {
  Screen screen(sizeOf(state));
  TEditor& e = *screen.editor;
  e.keepHistory();
  e.setSelect(e.bufLen - 1, e.bufLen, false);
  e.deleteSelect();
  e.setCurPtr(0, 0);
  const std::string before(e.buffer + e.gapLen, e.bufLen);
  findStr.assign("e ");
  replaceStr.assign("\x01");
  editorFlags = efDoReplace | efReplaceAll | efCaseSensitive;
  e.doSearchReplace();
  if (e.bufLen >= before.size()) state.SkipWithError("nothing was replaced");
  const TextPos replaced = e.bufLen;
  for (auto _ : state) {
    e.undo();
    e.redo();
  }
  if (e.bufLen != replaced) state.SkipWithError("the redo did not bring the replacements back");
  e.undo();
  e.setCurPtr(0, 0);
  if (std::string(e.buffer + e.gapLen, e.bufLen) != before)
    state.SkipWithError("the undo did not give the text back");
  state.counters["per undo+redo"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UndoRedoReplaceAll)->Apply(bothSizes)->Unit(benchmark::kMillisecond);

// --- Whole turns of the event loop, with the frame encoded.

// Runs keys from `next` (which answers 0 when the run is over and is then set back
// untimed by `reset`) and reports per key the bytes a terminal would get and the
// allocations made.
template <class Next, class Reset>
void session(benchmark::State& state, Screen& screen, Next next, Reset reset) {
  reset();
  screen.turn(0);  // shows what reset did
  long allocs = 0;
  size_t bytes = 0, keys = 0;
  for (auto _ : state) {
    uint16_t code = next();
    if (code == 0) {
      state.PauseTiming();
      reset();
      screen.turn(0);
      state.ResumeTiming();
      code = next();
    }
    screen.host.pushKey(code);  // the script's own allocations do not count
    const long before = quilltest::allocationCount();
    const size_t sent = screen.host.bytes;
    screen.turn();
    allocs += quilltest::allocationCount() - before;
    bytes += screen.host.bytes - sent;
    ++keys;
  }
  state.counters["bytes/key"] = static_cast<double>(bytes) / static_cast<double>(keys);
  state.counters["allocs/key"] = static_cast<double>(allocs) / static_cast<double>(keys);
}

// Down with the cursor on the view's last row: the view scrolls by a line.
void BM_SessionDownThatScrolls(benchmark::State& state) {
  Screen screen(sizeOf(state));
  TEditor& e = *screen.editor;
  session(
      state, screen, [&] { return e.curPos.y + 2 < e.limit.y ? kbDown : uint16_t{0}; },
      [&] {
        e.scrollTo(0, 0);
        e.setCurPtr(e.lineMove(0, e.size.y - 1), 0);
      });
}
BENCHMARK(BM_SessionDownThatScrolls)->Apply(bothSizes);

void BM_SessionPageDown(benchmark::State& state) {
  Screen screen(sizeOf(state));
  TEditor& e = *screen.editor;
  session(
      state, screen, [&] { return e.curPos.y + 2 * e.size.y < e.limit.y ? kbPgDn : uint16_t{0}; },
      [&] {
        e.scrollTo(0, 0);
        e.setCurPtr(0, 0);
      });
}
BENCHMARK(BM_SessionPageDown)->Apply(bothSizes);

// Typing at the end of a new line in the middle of the view, as long as the line fits
// in the view (nothing scrolls), or on past its right edge, where every key scrolls the
// view a column. Each run starts on a fresh line.
void typingSession(benchmark::State& state, int from, int to) {
  Screen screen(sizeOf(state));
  makeRoom(screen);
  TEditor& e = *screen.editor;
  int typed = 0;
  session(
      state, screen,
      [&] {
        if (typed >= to) return uint16_t{0};
        return platform::charKeyCode(static_cast<uint8_t>('a' + typed++ % 26));
      },
      [&] {
        e.deleteRange(e.lineStart(e.curPtr), e.lineEnd(e.curPtr), false);
        e.trackCursor(false);
        for (typed = 0; typed < from; ++typed) screen.key(platform::charKeyCode('x'));
      });
}

void BM_SessionTypingInView(benchmark::State& state) { typingSession(state, 0, 70); }
BENCHMARK(BM_SessionTypingInView)->Apply(bothSizes);

void BM_SessionTypingPastTheEdge(benchmark::State& state) { typingSession(state, 120, 200); }
BENCHMARK(BM_SessionTypingPastTheEdge)->Apply(bothSizes);

}  // namespace
