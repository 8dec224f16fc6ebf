// What the environment tells about the terminal: its kind, its colours, its size.
#include "platform/terminal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

int positiveNumber(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  char* end = nullptr;
  long v = std::strtol(text->c_str(), &end, 10);
  return *end == '\0' && v > 0 && v < 100000 ? static_cast<int>(v) : 0;
}

}  // namespace

TerminalTraits terminalTraits(const EnvLookup& env) {
  auto get = [&env](const char* name) { return env(name).value_or(""); };
  const std::string term = get("TERM");
  const std::string colorterm = get("COLORTERM");
  TerminalTraits t;
  // Terminal types without colour: the dumb terminal, the DEC VTs, and the
  // monochrome variants terminfo names with "-m" or "-mono".
  bool colorless =
      term == "dumb" || startsWith(term, "vt") || endsWith(term, "-m") || endsWith(term, "-mono");
  t.caps.color = !colorless;
  t.caps.trueColor = t.caps.color && (colorterm == "truecolor" || colorterm == "24bit");
  t.caps = withNoColor(t.caps, env("NO_COLOR"));
  t.linuxConsole = term == "linux" || startsWith(term, "linux-");
  // GNU screen does not erase in the current colour; tmux, which may also call itself
  // "screen", does.
  t.backgroundErase = !(startsWith(term, "screen") && get("TMUX").empty());
  if (auto delay = env("QUILL_ESCDELAY")) {
    char* end = nullptr;
    long v = std::strtol(delay->c_str(), &end, 10);
    if (!delay->empty() && *end == '\0' && v >= 0 && v <= 10000) t.escDelayMs = static_cast<int>(v);
  }
  return t;
}

ScreenSize chooseScreenSize(int ttyCols, int ttyRows, const EnvLookup& env) {
  ScreenSize size;
  if (ttyCols > 0)
    size.cols = ttyCols;
  else if (int c = positiveNumber(env("COLUMNS")))
    size.cols = c;
  if (ttyRows > 0)
    size.rows = ttyRows;
  else if (int r = positiveNumber(env("LINES")))
    size.rows = r;
  size.cols = std::min(size.cols, maxScreenSide);
  size.rows = std::min(size.rows, maxScreenSide);
  return size;
}

}  // namespace platform
