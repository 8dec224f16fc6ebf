#pragma once
// A fresh directory under the system's temporary directory, made when the test starts
// and removed with everything in it when the test ends (permissions taken back first,
// so that a test that made something read-only still leaves nothing behind).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary directory";
    path_ = pattern;
  }
  ~TempDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file below the directory and answers its path.
  std::string write(const std::string& name, const std::string& content) const {
    std::string p = *this / name;
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  std::string mkdir(const std::string& name) const {
    std::string p = *this / name;
    std::filesystem::create_directory(p);
    return p;
  }
  // Directories one inside another below this one, each name at most 200 bytes, whose
  // innermost has a path of exactly length bytes (at least 2 more than this one's);
  // answers that path.
  std::string nest(size_t length) const {
    std::string p = path_;
    while (p.size() + 2 <= length) {
      const size_t left = length - p.size();
      // Never so long a step that what is left is too short for a "/" and a name.
      const size_t name = left <= 201 ? left - 1 : std::min<size_t>(200, left - 3);
      p += "/" + std::string(name, 'd');
      std::filesystem::create_directory(p);
    }
    return p;
  }

 private:
  std::string path_;
};

// The bytes of a file ("" when it cannot be read).
inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a directory.
inline std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}
