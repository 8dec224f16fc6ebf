// The framework's drawing paths on an 80x25 headless screen with overlapping,
// shadowed views: one row written under views in front (what typing a character
// costs), and a redraw of the whole program.
#include <benchmark/benchmark.h>

#include "framework/application.h"
#include "framework/desktop.h"
#include "platform/headless.h"

namespace {

class BenchApp : public TApplication {
 public:
  BenchApp() { initProgram(); }
};

class Panel : public TView {
 public:
  Panel(const TRect& r, char c) : TView(r), fill(c) { state |= sfShadow; }
  void draw() override {
    TDrawBuffer b;
    b.moveChar(0, fill, 0x1E, size.x);
    writeLine(0, 0, size.x, size.y, b);
  }
  char fill;
};

struct Scene {
  platform::HeadlessPlatform host{80, 25};
  BenchApp* app = nullptr;
  Panel* back = nullptr;
  Scene() {
    platform::setHost(&host);
    app = new BenchApp;
    back = new Panel(TRect(0, 0, 80, 23), 'a');
    desktop->insert(back);
    desktop->insert(new Panel(TRect(10, 3, 50, 15), 'b'));
    desktop->insert(new Panel(TRect(30, 8, 70, 20), 'c'));
  }
  ~Scene() {
    delete app;
    platform::setHost(nullptr);
  }
};

void BM_WriteOneRowBehindTwoViews(benchmark::State& state) {
  Scene scene;
  TDrawBuffer row;
  row.moveChar(0, 'x', 0x1E, 80);
  for (auto _ : state) {
    scene.back->writeLine(0, 10, 80, 1, row);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WriteOneRowBehindTwoViews);

void BM_RedrawWholeProgram(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.app->redraw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RedrawWholeProgram);

}  // namespace
