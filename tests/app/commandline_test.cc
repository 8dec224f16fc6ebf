// Quill's command line.
#include "app/commandline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the program name in slot 0, as in a real argv, so that a case lists only what follows it.
// The list comes in by value, so the insertion leaves the case's own list alone.
CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "quill");
  return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, FilesOptionsAndMistakes) {
  using A = CommandLine::Action;
  struct Case {
    std::vector<const char*> args;
    A action;
    std::vector<std::string> files;
    std::string error;
  };
  const Case cases[] = {
      {{}, A::Run, {}, ""},
      {{"a.txt", "dir/b.txt"}, A::Run, {"a.txt", "dir/b.txt"}, ""},
      {{"-"}, A::Run, {"-"}, ""},  // a file of that name
      {{"--", "-x", "--help"}, A::Run, {"-x", "--help"}, ""},
      {{"--help"}, A::Help, {}, ""},
      {{"a.txt", "-h"}, A::Help, {}, ""},
      {{"--version", "a.txt"}, A::Version, {}, ""},
      {{"a.txt", "--bogus"}, A::Fail, {}, "unknown option --bogus"},
      {{"-x"}, A::Fail, {}, "unknown option -x"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.action, c.action) << c.args.size();
    // The file list counts only for a run. After {"a.txt", "-h"} the action is Help, and whether
    // a.txt is still held in files is deliberately left open.
    if (c.action == A::Run) {
      EXPECT_EQ(line.files, c.files);
    }
    EXPECT_EQ(line.error, c.error);
  }
  EXPECT_NE(std::string(usageText).find("quill [--help] [--version] [--] [FILE...]"), std::string::npos);
}

}  // namespace
