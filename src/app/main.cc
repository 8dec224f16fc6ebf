// Quill's program body: the command line, the terminal, the one application object, its
// run, its end and the farewell.
#include <cstdio>
#include <optional>

#include "app/commandline.h"
#include "app/editorapp.h"
#include "platform/terminal.h"

namespace {

// The application object lives in static storage; it is built once the terminal is
// there and destroyed before the farewell, without being freed.
std::optional<TEditorApp> editorApp;

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line = parseCommandLine(argc, argv);
  switch (line.action) {
    case CommandLine::Action::Help: std::fputs(usageText, stdout); return 0;
    case CommandLine::Action::Version: std::puts("quill 2.54"); return 0;
    case CommandLine::Action::Fail:
      std::fprintf(stderr, "quill: %s\n%s", line.error.c_str(), usageText);
      return 2;
    case CommandLine::Action::Run: break;
  }
  platform::TerminalPlatform terminal;
  if (!terminal.ok()) {
    std::fputs("quill: there is no terminal to run on\n", stderr);
    return 1;
  }
  platform::setHost(&terminal);
  editorApp.emplace(line.files);
  editorApp->run();
  editorApp.reset();
  bye();
  // An ending during the farewell (which cuts its pause short) ends Quill as it asks.
  if (terminal.ending()) terminal.endProgram();
  platform::setHost(nullptr);
  return 0;
}
