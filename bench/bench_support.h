#pragma once
// What the benchmark programs share: the benchmark texts, a headless screen whose frames
// are encoded as the terminal would be sent them, and an editor window on it.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/editors.h"
#include "framework/application.h"
#include "framework/desktop.h"
#include "framework/scrollbar.h"
#include "framework/window.h"
#include "platform/frame_encoder.h"
#include "platform/headless.h"

namespace quillbench {

// The two sizes the benchmarks measure: the largest text of old, and a 100 MB one.
inline constexpr size_t kSmallText = maxBufSize;
inline constexpr size_t kLargeText = 100000000;

// The benchmark text of `size` bytes: lines of lower-case words numbered L0001 onwards,
// each exactly 39 characters and CR LF, made by a fixed linear congruential generator,
// cut at size. Made once for each size.
inline const std::string& benchText(size_t size = kSmallText) {
  static std::string texts[2];
  std::string& text = texts[size == kSmallText ? 0 : 1];
  if (text.size() == size) return text;
  static const char* const words[] = {
      "alpha",  "bravo",  "charlie", "delta",  "echo",     "foxtrot", "golf",   "hotel",   "india",
      "juliet", "kilo",   "lima",    "mike",   "november", "oscar",   "papa",   "quebec",  "romeo",
      "sierra", "tango",  "uniform", "victor", "whiskey",  "xray",    "yankee", "zulu",    "window",
      "menu",   "dialog", "desktop", "editor", "buffer",   "cursor",  "screen", "mouse",   "key",
      "line",   "file",   "text",    "view",   "group",    "stream",  "scroll", "page",    "frame",
      "border", "title",  "status",  "clock",  "calc",     "note",    "find",   "replace", "undo",
      "redo",   "copy",   "paste",   "cut",    "block",    "mark",    "indent", "tab",     "space",
      "word",   "char",   "byte",    "open",   "close",    "save",    "load",   "quit",    "help",
      "zoom",   "tile",   "cascade", "next",   "prev",     "move",    "size"};
  const size_t wordCount = sizeof words / sizeof words[0];
  uint32_t seed = 20240601;
  auto below = [&seed](uint32_t n) {
    seed = 1664525u * seed + 1013904223u;
    return (seed >> 8) % n;
  };
  text.clear();
  text.reserve(size + 64);
  for (int number = 1; text.size() < size; ++number) {
    char head[16];
    std::snprintf(head, sizeof head, "L%04d", number);
    std::string line = head;
    for (;;) {
      const char* w = words[below(wordCount)];
      if (line.size() + 1 + std::strlen(w) > 39) break;
      line += ' ';
      line += w;
    }
    const size_t gap = 39 - line.size();
    if (gap == 1) {
      line += '.';
    } else if (gap >= 2) {
      line += ' ';
      for (size_t i = 0; i < gap - 1; ++i) line += static_cast<char>('a' + below(26));
    }
    text += line;
    text += "\r\n";
  }
  text.resize(size);
  return text;
}

// A buffer for a text of `size` bytes: the largest of old for the small text, and for a
// large one an eighth more, as a file editor has.
inline TextPos bufferFor(size_t size) {
  return size <= maxBufSize ? maxBufSize : static_cast<TextPos>(size + size / 8);
}

// The headless screen, each flush encoded as the terminal would send it.
class EncodingHost : public platform::HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  void flush() override {
    HeadlessPlatform::flush();
    out.clear();
    encoder.encode(screen(), out);
    bytes += out.size();
  }
  platform::FrameEncoder encoder{{platform::ColorMode::Ansi16, true, false}};
  std::string out;
  size_t bytes = 0;
};

// Places text behind the gap of e, as a loaded text lies, and takes its encoding.
inline void load(TEditor& e, const std::string& text) {
  std::memcpy(e.buffer + e.bufSize - text.size(), text.data(), text.size());
  e.setBufLen(static_cast<TextPos>(text.size()));
  e.detectEncoding();
}

class BenchApp : public TApplication {
 public:
  BenchApp() { initProgram(); }
};

// An 80x25 headless screen with one editor window covering the desktop, holding text in
// a buffer of bufSize bytes.
struct EditorScreen {
  EncodingHost host{80, 25};
  BenchApp* app = nullptr;
  TEditor* editor = nullptr;

  EditorScreen(const std::string& text, TextPos bufSize) {
    platform::setHost(&host);
    app = new BenchApp;
    TRect r = desktop->getExtent();
    auto* win = new TWindow(r, "bench", 1);
    const TPoint s = win->size;
    auto* h = new TScrollBar(TRect(18, s.y - 1, s.x - 2, s.y));
    auto* v = new TScrollBar(TRect(s.x - 1, 1, s.x, s.y - 1));
    auto* ind = new TIndicator(TRect(2, s.y - 1, 16, s.y));
    win->insert(h);
    win->insert(v);
    win->insert(ind);
    TRect inner = win->getExtent();
    inner.grow(-1, -1);
    editor = new TEditor(inner, h, v, ind, bufSize);
    win->insert(editor);
    load(*editor, text);
    desktop->insert(win);
  }
  ~EditorScreen() {
    delete app;
    platform::setHost(nullptr);
  }
  EditorScreen(const EditorScreen&) = delete;
  EditorScreen& operator=(const EditorScreen&) = delete;

  void key(uint16_t code, char32_t unicode = 0) {
    TEvent e;
    e.what = evKeyDown;
    e.keyCode = code;
    e.unicode = unicode;
    app->handleEvent(e);
  }
  // One turn of the event loop for a key already pushed: the frame of what came before
  // is encoded, then the key is read and handled.
  void turn() {
    TEvent e;
    app->getEvent(e);
    app->handleEvent(e);
  }
  void turn(uint16_t code) {
    host.pushKey(code);
    turn();
  }
};

}  // namespace quillbench
