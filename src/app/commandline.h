#pragma once
// Quill's command line: quill [--help] [--version] [FILE...]. Each FILE opens in its
// own window; "--" ends the options, so that a file whose name begins with "-" can be
// named after it.

#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Run, Help, Version, Fail };
  Action action = Action::Run;
  std::vector<std::string> files;
  std::string error;  // for Fail: what was wrong, for the user
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// The usage text (--help prints it, a wrong option shows it after the error).
extern const char usageText[];
