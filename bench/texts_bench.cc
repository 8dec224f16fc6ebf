// The editor on a UTF-8 text against an ASCII text of the same length in characters
// (the argument: 0 for ASCII, 1 for UTF-8). The ASCII text is the benchmark text of
// 65520 bytes; the UTF-8 one is the same with every third character of each line
// replaced by one beyond ASCII: letters with accents, Greek and Cyrillic ones, wide CJK
// characters and an emoji, and letters followed by a combining mark. Typing (in the
// UTF-8 text every third key a character beyond ASCII too) and Backspace, the cursor
// keys, drawing the editor's full screen and encoding it for the terminal, and searching
// are each measured on both; the UTF-8 cost should stay within 1.5 times the ASCII one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "bench_support.h"
#include "platform/cp437.h"
#include "platform/keycodes.h"
#include "support/counting/allocation_count.h"

namespace {

using quillbench::benchText;
using quillbench::EditorScreen;
using quillbench::load;

// The characters that take every third place of a UTF-8 line, in turn. An empty one
// keeps the letter there and puts a combining acute accent after it.
const char* const kBeyondAscii[] = {"é", "ü", "σ", "ж", "日", "本", "😀", "", "ñ"};

const std::string& mixedText() {
  static const std::string text = [] {
    const std::string& ascii = benchText();
    std::string out;
    out.reserve(ascii.size() * 2);
    size_t column = 0, turn = 0;
    for (char c : ascii) {
      if (c == '\r' || c == '\n') {
        column = 0;
        out += c;
        continue;
      }
      if (column++ % 3 != 2) {
        out += c;
        continue;
      }
      const char* other = kBeyondAscii[turn++ % std::size(kBeyondAscii)];
      if (*other)
        out += other;
      else
        out.append(1, c).append("\xCC\x81");
    }
    return out;
  }();
  return text;
}

bool utf8(const benchmark::State& state) { return state.range(0) != 0; }
const std::string& textOf(const benchmark::State& state) { return utf8(state) ? mixedText() : benchText(); }

// Room for what the typing runs add.
TextPos bufferFor(const std::string& text) { return static_cast<TextPos>(text.size() + 8192); }

// The editor window on the screen with the cursor at the start of the text's middle line.
struct Screen : EditorScreen {
  explicit Screen(const benchmark::State& state) : EditorScreen(textOf(state), bufferFor(textOf(state))) {
    editor->setCurPtr(editor->lineMove(0, editor->limit.y / 2), 0);
    editor->trackCursor(true);
  }
};

// A key as the terminal gives it: the character, and the key code of its code page 437
// byte where it has one.
struct Key {
  uint16_t code;
  char32_t ch;
};
Key keyFor(char32_t ch) {
  if (ch < 0x80) return {platform::charKeyCode(static_cast<uint8_t>(ch)), ch};
  const std::optional<uint8_t> byte = platform::unicodeToCp437(ch);
  return {byte ? platform::charKeyCode(*byte) : uint16_t{0}, ch};
}

// 25 lines of 39 characters and an Enter: letters, and in UTF-8 every third key one of
// é, σ, 日 and 😀.
void type1000(Screen& screen, bool mixed) {
  static const Key others[] = {keyFor(U'é'), keyFor(U'σ'), keyFor(U'日'), keyFor(U'😀')};
  size_t turn = 0;
  for (int line = 0; line < 25; ++line) {
    for (int i = 0; i < 39; ++i) {
      const Key k = mixed && i % 3 == 2 ? others[turn++ % std::size(others)]
                                        : keyFor(static_cast<char32_t>('a' + i % 26));
      screen.key(k.code, k.ch);
    }
    screen.key(kbEnter);
  }
}

void delete1000(Screen& screen) {
  for (int i = 0; i < 1000; ++i) screen.key(kbBack);
}

void perKey(benchmark::State& state, double keysPerIteration, long allocs = 0) {
  const double keys = keysPerIteration * static_cast<double>(state.iterations());
  state.counters["allocs/key"] = benchmark::Counter(static_cast<double>(allocs) / keys);
  state.counters["per key"] =
      benchmark::Counter(keys, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Type1000(benchmark::State& state) {
  Screen screen(state);
  long allocs = 0;
  for (auto _ : state) {
    const long before = quilltest::allocationCount();
    type1000(screen, utf8(state));
    allocs += quilltest::allocationCount() - before;
    state.PauseTiming();
    delete1000(screen);
    state.ResumeTiming();
  }
  perKey(state, 1000, allocs);
}
BENCHMARK(BM_Type1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Backspace1000(benchmark::State& state) {
  Screen screen(state);
  long allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    type1000(screen, utf8(state));
    state.ResumeTiming();
    const long before = quilltest::allocationCount();
    delete1000(screen);
    allocs += quilltest::allocationCount() - before;
  }
  perKey(state, 1000, allocs);
}
BENCHMARK(BM_Backspace1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Right to the end of a line of 39 characters and Left back to its start.
void BM_RightAndLeftAcrossALine(benchmark::State& state) {
  Screen screen(state);
  const TextPos start = screen.editor->curPtr;
  for (auto _ : state) {
    for (int i = 0; i < 39; ++i) screen.key(kbRight);
    for (int i = 0; i < 39; ++i) screen.key(kbLeft);
  }
  if (screen.editor->curPtr != start) state.SkipWithError("Left did not come back to the line's start");
  perKey(state, 78);
}
BENCHMARK(BM_RightAndLeftAcrossALine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Down with the cursor on the view's last row, so that the view scrolls by a line, and
// PgDn; each starts again at the top before the text runs out.
void moveDown(benchmark::State& state, uint16_t key, int rowsLeft) {
  Screen screen(state);
  TEditor& e = *screen.editor;
  auto reset = [&] {
    e.scrollTo(0, 0);
    e.setCurPtr(e.lineMove(0, key == kbDown ? e.size.y - 1 : 0), 0);
  };
  reset();
  for (auto _ : state) {
    if (e.curPos.y + rowsLeft >= e.limit.y) {
      state.PauseTiming();
      reset();
      state.ResumeTiming();
    }
    screen.key(key);
  }
}
void BM_DownThatScrolls(benchmark::State& state) { moveDown(state, kbDown, 2); }
BENCHMARK(BM_DownThatScrolls)->Arg(0)->Arg(1);
void BM_PageDown(benchmark::State& state) { moveDown(state, kbPgDn, 2 * 23); }
BENCHMARK(BM_PageDown)->Arg(0)->Arg(1);

// The whole 78x23 view drawn from the middle of the text.
void BM_DrawFullScreen(benchmark::State& state) {
  Screen screen(state);
  screen.editor->scrollTo(0, screen.editor->limit.y / 2);
  for (auto _ : state) {
    screen.editor->drawView();
    benchmark::DoNotOptimize(screen.host.screen().at(1, 2));
  }
}
BENCHMARK(BM_DrawFullScreen)->Arg(0)->Arg(1);

// That screen encoded whole for the terminal, as after a resize or a redraw.
void BM_EncodeFullScreen(benchmark::State& state) {
  Screen screen(state);
  screen.editor->scrollTo(0, screen.editor->limit.y / 2);
  screen.editor->drawView();
  platform::FrameEncoder encoder{{platform::ColorMode::Ansi16, true, false}};
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    encoder.invalidate();
    out.clear();
    encoder.encode(screen.host.screen(), out);
    bytes += out.size();
  }
  state.counters["bytes/frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EncodeFullScreen)->Arg(0)->Arg(1);

// A whole new frame: the view drawn and the screen encoded whole.
void BM_DrawAndEncodeFullScreen(benchmark::State& state) {
  Screen screen(state);
  screen.editor->scrollTo(0, screen.editor->limit.y / 2);
  platform::FrameEncoder encoder{{platform::ColorMode::Ansi16, true, false}};
  std::string out;
  for (auto _ : state) {
    screen.editor->drawView();
    encoder.invalidate();
    out.clear();
    encoder.encode(screen.host.screen(), out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_DrawAndEncodeFullScreen)->Arg(0)->Arg(1);

// --- Whole turns of the event loop, each key's frame encoded for the terminal: what
// the user waits for. `next` answers the key, or none when the run is over and `reset`
// sets the screen back, untimed.
template <class Next, class Reset>
void session(benchmark::State& state, Screen& screen, Next next, Reset reset) {
  reset();
  screen.turn(0);
  size_t bytes = 0;
  for (auto _ : state) {
    std::optional<Key> k = next();
    if (!k) {
      state.PauseTiming();
      reset();
      screen.turn(0);
      state.ResumeTiming();
      k = next();
    }
    screen.host.pushEvent(platform::InputEvent::key(k->code, 0, k->ch));
    const size_t sent = screen.host.bytes;
    screen.turn();
    bytes += screen.host.bytes - sent;
  }
  state.counters["bytes/key"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// Typing 60 characters into an empty line in the middle of the view, in UTF-8 every
// third one beyond ASCII as type1000 types them: 70 cells, short of the view's edge.
void BM_SessionTyping(benchmark::State& state) {
  Screen screen(state);
  TEditor& e = *screen.editor;
  screen.key(kbEnter);
  screen.key(kbUp);
  static const Key others[] = {keyFor(U'é'), keyFor(U'σ'), keyFor(U'日'), keyFor(U'😀')};
  int typed = 0;
  session(
      state, screen,
      [&]() -> std::optional<Key> {
        if (typed >= 60) return std::nullopt;
        const int i = typed++;
        if (utf8(state) && i % 3 == 2) return others[(i / 3) % std::size(others)];
        return keyFor(static_cast<char32_t>('a' + i % 26));
      },
      [&] {
        e.deleteRange(e.lineStart(e.curPtr), e.lineEnd(e.curPtr), false);
        e.trackCursor(false);
        typed = 0;
      });
}
BENCHMARK(BM_SessionTyping)->Arg(0)->Arg(1);

// Down on the view's last row, each scrolling the view by a line, and PgDn.
void sessionDown(benchmark::State& state, uint16_t key, int rowsLeft) {
  Screen screen(state);
  TEditor& e = *screen.editor;
  session(
      state, screen,
      [&]() -> std::optional<Key> {
        if (e.curPos.y + rowsLeft >= e.limit.y) return std::nullopt;
        return Key{key, 0};
      },
      [&] {
        e.scrollTo(0, 0);
        e.setCurPtr(e.lineMove(0, key == kbDown ? e.size.y - 1 : 0), 0);
      });
}
void BM_SessionDownThatScrolls(benchmark::State& state) { sessionDown(state, kbDown, 2); }
BENCHMARK(BM_SessionDownThatScrolls)->Arg(0)->Arg(1);
void BM_SessionPageDown(benchmark::State& state) { sessionDown(state, kbPgDn, 2 * 23); }
BENCHMARK(BM_SessionPageDown)->Arg(0)->Arg(1);

// A search from the start for a word the text does not hold: every character is read.
void searchAbsent(benchmark::State& state, const char* pattern, uint16_t opts) {
  const std::string& text = textOf(state);
  TEditor e(TRect(0, 0, 78, 23), nullptr, nullptr, nullptr, bufferFor(text));
  load(e, text);
  for (auto _ : state) {
    if (e.search(pattern, opts)) state.SkipWithError("found");
  }
  state.counters["chars"] = static_cast<double>(benchText().size());
}
void BM_SearchAbsent(benchmark::State& state) { searchAbsent(state, "zebra", efCaseSensitive); }
BENCHMARK(BM_SearchAbsent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
void BM_SearchAbsentFolded(benchmark::State& state) { searchAbsent(state, "Zebra", 0); }
BENCHMARK(BM_SearchAbsentFolded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// A pattern beyond ASCII, folded: its first letter has cases beyond ASCII.
void BM_SearchAbsentFoldedGreek(benchmark::State& state) { searchAbsent(state, "Σοφία", 0); }
BENCHMARK(BM_SearchAbsentFoldedGreek)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
