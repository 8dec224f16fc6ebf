#pragma once
// A screen test that runs in a fresh temporary directory, made current for the test;
// the directory the process had is current again once the test ends.

#include <filesystem>
#include <string>

#include "support/framework/framework_fixture.h"
#include "support/platform/tempdir.h"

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

  TempDir dir;
  std::string root;  // the temporary directory, ending in "/"
  std::filesystem::path saved;
};

}  // namespace quilltest
