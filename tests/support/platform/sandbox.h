#pragma once
// The process's rights and limits, changed for a test: they put the program where a
// user's program can find itself (permission bits that stop it, a file-size limit, a
// pipe where a file was expected).

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>

namespace quilltest {

// Runs body in a child process that is an ordinary user, so that permission bits stop
// it as they stop any user: a child of root gives up root for good and becomes the user
// "nobody" (user and group 65534); a child of anyone else stays who it is. The checks
// made in body count for the test: one that fails there, an exception, a crash, or a
// child that could not give up root fails it, at the line of the call. Whatever body changes in memory stays
// in the child; what it does on disk stays.
void asOrdinaryUser(const std::function<void()>& body,
                    std::source_location where = std::source_location::current());

// Lets everyone make and remove files in a directory (for the ordinary user's child).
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
