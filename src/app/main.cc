// Quill's program body: the terminal, the one application object, its run, its end and
// the farewell. No command line is read.
#include <cstdio>
#include <optional>

#include "app/editorapp.h"
#include "platform/terminal.h"

namespace {

// The application object lives in static storage; it is built once the terminal is
// there and destroyed before the farewell, without being freed.
std::optional<TEditorApp> editorApp;

}  // namespace

int main() {
  platform::TerminalPlatform terminal;
  if (!terminal.ok()) {
    std::fputs("quill: there is no terminal to run on\n", stderr);
    return 1;
  }
  platform::setHost(&terminal);
  editorApp.emplace();
  editorApp->run();
  editorApp.reset();
  bye();
  platform::setHost(nullptr);
  return 0;
}
