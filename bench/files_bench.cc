// Files of two sizes, 65520 bytes in the buffer (the largest text of old, the argument
// 65520) and 100 MB (100000000): opening one into a file editor and saving it, as a
// DOS file (CR LF, kept byte for byte) and as a Unix file (LF, made CR LF on loading
// and LF again on saving); and the whole way from the Enter of File, Open's dialog to
// the window drawn and its frame encoded for the terminal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/editorapp.h"
#include "bench_support.h"
#include "buffers/buffers.h"
#include "editors/editors.h"
#include "framework/program.h"
#include "platform/keycodes.h"

namespace {

namespace fs = std::filesystem;

using quillbench::kLargeText;
using quillbench::kSmallText;

// A directory of its own for the benchmark's files, removed at the end.
struct Files {
  std::string dir;

  Files() {
    std::string pattern = (fs::temp_directory_path() / "quill-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
  }
  // The file of the benchmark text of `size` bytes (CR LF lines), as a DOS or a Unix
  // file, made the first time it is asked for.
  const std::string& file(size_t size, bool dos) {
    std::string& path = paths[size == kSmallText ? 0 : 1][dos ? 0 : 1];
    if (!path.empty()) return path;
    const std::string& text = quillbench::benchText(size);
    path = dir + "/bench-" + std::to_string(size) + (dos ? "-dos.txt" : "-unix.txt");
    std::ofstream out(path, std::ios::binary);
    if (dos) {
      out << text;
    } else {
      std::string lf;
      lf.reserve(text.size());
      for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
      out << lf;
    }
    return path;
  }
  std::string paths[2][2];
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Files& files() {
  static Files f;
  return f;
}

// The buffer heap of the application's size, on a headless host.
struct Heap {
  platform::HeadlessPlatform host;
  Heap() {
    platform::setHost(&host);
    bufHeapSize = 63487;
    initBuffers();
  }
  ~Heap() {
    doneBuffers();
    platform::setHost(nullptr);
  }
};

void open(benchmark::State& state, bool dos) {
  const auto size = static_cast<size_t>(state.range(0));
  const std::string& path = files().file(size, dos);
  Heap heap;
  for (auto _ : state) {
    TFileEditor e(TRect(0, 0, 78, 23), nullptr, nullptr, nullptr, path);
    if (e.bufLen != size) state.SkipWithError("the text did not load whole");
    benchmark::DoNotOptimize(e.buffer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Each save writes a temporary file, flushes it to the disk, links the old version to
// the backup name and renames the new one into place: the disk's flush dominates.
void save(benchmark::State& state, bool dos, bool backups) {
  const auto size = static_cast<size_t>(state.range(0));
  Heap heap;
  TFileEditor e(TRect(0, 0, 78, 23), nullptr, nullptr, nullptr, files().file(size, dos));
  const uint16_t flags = editorFlags;
  if (!backups) editorFlags &= static_cast<uint16_t>(~efBackupFiles);
  for (auto _ : state) {
    if (!e.saveFile()) state.SkipWithError("the save failed");
  }
  editorFlags = flags;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_OpenDosFile(benchmark::State& state) { open(state, true); }
void BM_OpenUnixFile(benchmark::State& state) { open(state, false); }
void BM_SaveDosFile(benchmark::State& state) { save(state, true, true); }
void BM_SaveUnixFile(benchmark::State& state) { save(state, false, true); }
void BM_SaveDosFileWithoutBackup(benchmark::State& state) { save(state, true, false); }

void bothSizes(benchmark::internal::Benchmark* b) { b->Arg(kSmallText)->Arg(kLargeText); }
BENCHMARK(BM_OpenDosFile)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenUnixFile)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDosFile)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveUnixFile)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDosFileWithoutBackup)->Apply(bothSizes)->Unit(benchmark::kMicrosecond);

// F3, the name typed into the file dialog, then the time from its Enter until the
// program waits for the next key: the dialog checked and closed, the window made, the
// file loaded, everything drawn and the frame encoded as the terminal would be sent it.
void BM_OpenFromTheFileDialog(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  quillbench::EncodingHost host{80, 25};
  platform::setHost(&host);
  const fs::path saved = fs::current_path();
  fs::current_path(files().dir);
  auto* app = new TEditorApp;
  host.pushKey(kbEnter);  // the start-up box
  Clock::time_point enter, drawn;
  for (auto _ : state) {
    host.pushKey(kbF3);
    host.pushText(fs::path(files().file(kSmallText, true)).filename().string());
    host.pushCall([&] { enter = Clock::now(); });
    host.pushKey(kbEnter);
    host.pushCall([&] { drawn = Clock::now(); });
    host.pushKey(kbAltF3);
    host.pushCall([&] { app->endModal(cmQuit); });
    host.pushMouse(platform::MouseAction::Move, 0, 0, 0);
    app->run();
    state.SetIterationTime(std::chrono::duration<double>(drawn - enter).count());
  }
  delete app;
  fs::current_path(saved);
  platform::setHost(nullptr);
}
BENCHMARK(BM_OpenFromTheFileDialog)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
