// Files at the largest size, 65520 bytes in the buffer: opening one into a file editor
// and saving it, as a DOS file (CR LF, kept byte for byte) and as a Unix file (LF,
// made CR LF on loading and LF again on saving); and the whole way from the Enter of
// File, Open's dialog to the window drawn and its frame encoded for the terminal.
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

// A directory of its own for the benchmark's files, removed at the end.
struct Files {
  std::string dir;
  std::string dos, unix;

  Files() {
    std::string pattern = (fs::temp_directory_path() / "quill-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    const std::string text = quillbench::benchText();  // 65520 bytes of CR LF lines
    std::string lf;
    for (size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    dos = dir + "/bench-dos.txt";
    unix = dir + "/bench-unix.txt";
    std::ofstream(dos, std::ios::binary) << text;
    std::ofstream(unix, std::ios::binary) << lf;
  }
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

void open(benchmark::State& state, const std::string& path) {
  Heap heap;
  for (auto _ : state) {
    TFileEditor e(TRect(0, 0, 78, 23), nullptr, nullptr, nullptr, path);
    if (e.bufLen != maxBufSize) state.SkipWithError("the text did not load whole");
    benchmark::DoNotOptimize(e.buffer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * maxBufSize);
}

// Each save writes a temporary file, flushes it to the disk, links the old version to
// the backup name and renames the new one into place: the disk's flush dominates.
void save(benchmark::State& state, const std::string& path, bool backups) {
  Heap heap;
  TFileEditor e(TRect(0, 0, 78, 23), nullptr, nullptr, nullptr, path);
  const uint16_t flags = editorFlags;
  if (!backups) editorFlags &= static_cast<uint16_t>(~efBackupFiles);
  for (auto _ : state) {
    if (!e.saveFile()) state.SkipWithError("the save failed");
  }
  editorFlags = flags;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * maxBufSize);
}

void BM_OpenDosFile(benchmark::State& state) { open(state, files().dos); }
void BM_OpenUnixFile(benchmark::State& state) { open(state, files().unix); }
void BM_SaveDosFile(benchmark::State& state) { save(state, files().dos, true); }
void BM_SaveUnixFile(benchmark::State& state) { save(state, files().unix, true); }
void BM_SaveDosFileWithoutBackup(benchmark::State& state) { save(state, files().dos, false); }

BENCHMARK(BM_OpenDosFile);
BENCHMARK(BM_OpenUnixFile);
BENCHMARK(BM_SaveDosFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveUnixFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveDosFileWithoutBackup)->Unit(benchmark::kMicrosecond);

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
    host.pushText("bench-dos.txt");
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
