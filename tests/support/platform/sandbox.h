#pragma once
// The process's rights and limits, changed for a while: tests use them to put the
// program where a user's program can find itself (permission bits that stop it, a
// file-size limit, a pipe where a file was expected).

#include <cstdint>
#include <string>

namespace quilltest {

// While it lives, a process running as root acts as the ordinary user "nobody"
// (effective user and group 65534), so that permission bits stop it as they stop a
// user; any other process is left as it is, since they stop it already. enforced()
// tells whether permission bits now stop the process.
class ActAsUser {
 public:
  ActAsUser();
  ~ActAsUser();
  ActAsUser(const ActAsUser&) = delete;
  ActAsUser& operator=(const ActAsUser&) = delete;

  bool enforced() const { return enforced_; }

 private:
  bool switched_ = false;
  bool enforced_ = false;
};

// Lets everyone make and remove files in a directory (for a test's ordinary user).
bool openToEveryone(const std::string& dir);

// While it lives, files cannot grow past bytes (as `ulimit -f` sets it).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  uint64_t oldSoft_ = 0;
};

// Makes a named pipe.
bool makeFifo(const std::string& path);

}  // namespace quilltest
