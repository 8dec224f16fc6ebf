// The frame encoder on an 80x25 editor screen: a menu bar, a zoomed editor window
// (frame, 39-character lines of text, a scroll bar, the line:column indicator) and a
// status line. Each benchmark reports the time and the bytes sent per operation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/frame_encoder.h"

using namespace platform;

namespace {

constexpr int kW = 80, kH = 25;
constexpr int kTop = 2, kRows = 21;  // text rows of the window
constexpr int kLines = 1600;

void put(ScreenBuffer& s, int x, int y, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && x + static_cast<int>(i) < kW; ++i)
    s.at(x + static_cast<int>(i), y) = makeCell(static_cast<uint8_t>(text[i]), attr);
}

// Lines like those of the benchmark file: a line number, then words, 39 characters.
std::vector<std::string> makeText() {
  static const char* words[] = {"alpha",  "bravo",  "window", "menu", "dialog", "editor", "buffer",
                                "cursor", "screen", "scroll", "page", "frame",  "status", "clock"};
  std::vector<std::string> lines;
  unsigned s = 20240601;
  for (int n = 1; n <= kLines; ++n) {
    char head[8];
    std::snprintf(head, sizeof head, "L%04d", n);
    std::string line = head;
    for (;;) {
      s = 1664525 * s + 1013904223;
      std::string w = words[(s >> 8) % 14];
      if (line.size() + 1 + w.size() > 39) break;
      line += " " + w;
    }
    line.resize(39, 'x');
    lines.push_back(line);
  }
  return lines;
}

struct EditorScreen {
  ScreenBuffer s{kW, kH};
  std::vector<std::string> text = makeText();
  int topLine = 0;
  int curLine = 0, curCol = 0;
  std::string typed;  // text typed into the line being edited
  bool modified = false;

  void draw() {
    put(s, 0, 0, std::string(kW, ' '), 0x70);
    put(s, 2, 0, "File  Edit  Search  Windows  Options", 0x70);
    for (int x : {2, 8, 14, 22, 31})
      put(s, x, 0, std::string(1, static_cast<char>(cellChar(s.at(x, 0)))), 0x74);
    put(s, 0, 1, "\xC9" + std::string(kW - 2, '\xCD') + "\xBB", 0x1F);
    put(s, 34, 1, " bench-lf.txt ", 0x1F);
    put(s, 3, 1, "[\xFE]", 0x1F);
    put(s, kW - 5, 1, "[\x18]", 0x1F);
    int thumb = kTop + 1 + curLine * (kRows - 3) / (kLines - 1);
    for (int r = 0; r < kRows; ++r) {
      int y = kTop + r, line = topLine + r;
      put(s, 0, y, "\xBA", 0x1F);
      std::string t = line == curLine && !typed.empty() ? typed : line < kLines ? text[line] : "";
      t.resize(kW - 2, ' ');
      put(s, 1, y, t, 0x1E);
      const char* bar = r == 0 ? "\x1E" : r == kRows - 1 ? "\x1F" : y == thumb ? "\xFE" : "\xB1";
      put(s, kW - 1, y, bar, 0x31);
    }
    put(s, 0, kTop + kRows, "\xC8" + std::string(kW - 2, '\xCD') + "\xBC", 0x1F);
    char ind[40];
    std::snprintf(ind, sizeof ind, " %c %d:%d ", modified ? '*' : '\xCD', curLine + 1, curCol + 1);
    put(s, 2, kTop + kRows, ind, 0x1F);
    put(s, 0, kH - 1, std::string(kW, ' '), 0x70);
    put(s, 1, kH - 1, "F1 Help  F2 Save  F3 Open  Alt-F3 Close  F5 Zoom  F6 Next  F10 Menu", 0x70);
    s.cursor = {1 + curCol, kTop + (curLine - topLine), true, CursorShape::Underline};
  }
};

// Times one edit (changing the screen, drawing and encoding it) per iteration and
// reports the bytes per edit. `start` puts the screen where the edits begin; `step`
// makes one edit, or answers false when the text has run out, and the screen is put
// back at the start, untimed.
void measureEdits(benchmark::State& state, void (*start)(EditorScreen&), bool (*step)(EditorScreen&)) {
  EditorScreen e;
  FrameEncoder enc;
  std::string out;
  auto restart = [&] {
    start(e);
    e.draw();
    out.clear();
    enc.encode(e.s, out);
  };
  restart();
  size_t bytes = 0, ops = 0;
  for (auto _ : state) {
    if (!step(e)) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
      step(e);
    }
    e.draw();
    out.clear();
    enc.encode(e.s, out);
    bytes += out.size();
    ++ops;
  }
  state.counters["bytes_per_op"] = static_cast<double>(bytes) / static_cast<double>(ops);
}

void BM_FullRepaint(benchmark::State& state) {
  EditorScreen e;
  e.draw();
  FrameEncoder enc;
  std::string out;
  size_t bytes = 0, ops = 0;
  for (auto _ : state) {
    enc.invalidate();
    out.clear();
    enc.encode(e.s, out);
    bytes += out.size();
    ++ops;
  }
  state.counters["bytes_per_op"] = static_cast<double>(bytes) / static_cast<double>(ops);
}
BENCHMARK(BM_FullRepaint);

// Typing at the end of an empty line in the middle of the window.
void BM_TypingAtLineEnd(benchmark::State& state) {
  measureEdits(
      state,
      [](EditorScreen& e) {
        e.curLine = 10;
        e.text[10] = "";
        e.typed.clear();
        e.curCol = 0;
      },
      [](EditorScreen& e) {
        if (e.typed.size() >= 70) return false;
        e.typed += static_cast<char>('a' + e.typed.size() % 26);
        e.curCol = static_cast<int>(e.typed.size());
        e.modified = true;
        return true;
      });
}
BENCHMARK(BM_TypingAtLineEnd);

// Down with the cursor on the window's last row: the text scrolls by one line.
void BM_DownThatScrolls(benchmark::State& state) {
  measureEdits(
      state,
      [](EditorScreen& e) {
        e.topLine = 0;
        e.curLine = kRows - 1;
      },
      [](EditorScreen& e) {
        if (e.curLine >= kLines - 1) return false;
        ++e.curLine;
        ++e.topLine;
        return true;
      });
}
BENCHMARK(BM_DownThatScrolls);

void BM_PageDown(benchmark::State& state) {
  measureEdits(
      state, [](EditorScreen& e) { e.topLine = e.curLine = 0; },
      [](EditorScreen& e) {
        if (e.topLine + 2 * kRows >= kLines) return false;
        e.topLine += kRows - 1;
        e.curLine += kRows - 1;
        return true;
      });
}
BENCHMARK(BM_PageDown);

// Drawing the screen alone, which each benchmark above includes: subtract it to get
// the encoder's own time.
void BM_DrawOnly(benchmark::State& state) {
  EditorScreen e;
  for (auto _ : state) {
    e.topLine = (e.topLine + 1) % (kLines - kRows);
    e.curLine = e.topLine;
    e.draw();
    benchmark::DoNotOptimize(e.s.row(0));
  }
}
BENCHMARK(BM_DrawOnly);

void BM_NoChange(benchmark::State& state) {
  measureEdits(
      state, [](EditorScreen&) {}, [](EditorScreen&) { return true; });
}
BENCHMARK(BM_NoChange);

}  // namespace
