/*
 * Walks the arguments once from left to right, gathering file names until an option settles the
 * action.
 */
#include "app/commandline.h"

#include <string_view>

const char usageText[] =
    "Usage: quill [--help] [--version] [--] [FILE...]\n"
    "Quill, a multi-window text editor for the terminal.\n"
    "Each FILE opens in its own window; a name that does not exist yet opens an empty\n"
    "text that is saved under it.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         the names that follow are files, even those beginning with -\n";

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool options = true;
  // Starts at 1 to pass over the program's own name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line.action = CommandLine::Action::Help;
      // Returns at once, so the first deciding option wins: "--help --bogus" gives the help and no
      // error.
      return line;
    } else if (options && arg == "--version") {
      line.action = CommandLine::Action::Version;
      // A lone "-" has size 1 and so counts as a file name, as does everything after "--".
      return line;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      line.action = CommandLine::Action::Fail;
      line.error = "unknown option " + std::string(arg);
      return line;
    } else {
      line.files.emplace_back(arg);
    }
  }
  return line;
}
