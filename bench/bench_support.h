#pragma once
// What the benchmark programs share: the benchmark text and a headless screen whose
// frames are encoded as the terminal would be sent them.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/editor.h"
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

}  // namespace quillbench
