#pragma once
// A screen test that runs in a fresh temporary directory, made current for the test;
// the directory the process had is current again once the test ends. It also reads
// back the text of a message box, for the dialogs that refuse a name with one.

#include <filesystem>
#include <string>

#include "support/framework_fixture.h"
#include "support/tempdir.h"

namespace quilltest {

class DirectoryTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    root = dir.path() + "/";
  }
  void TearDown() override {
    std::filesystem::current_path(saved);
    ScreenTest::TearDown();
  }

  // The text of the message box centred on an 80-column screen (40 columns wide), its
  // rows joined by single blanks; empty when no box shows.
  std::string messageBoxText() {
    constexpr int boxX = 20, boxWidth = 40;
    std::string out;
    for (int y = 0; y < host.screen().height(); ++y) {
      if (text(boxX, y, 1) != "║" || text(boxX + boxWidth - 1, y, 1) != "║") continue;
      std::string s = text(boxX + 1, y, boxWidth - 2);
      size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
      if (b == std::string::npos) continue;
      if (!out.empty()) out += ' ';
      out += s.substr(b, e - b + 1);
    }
    return out;
  }

  TempDir dir;
  std::string root;  // the temporary directory, ending in "/"
  std::filesystem::path saved;
};

}  // namespace quilltest
