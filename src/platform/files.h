#pragma once
// Files, paths and directories as the editors and the file dialogs use them.
//
// Every operation answers a FileError: FileError::None on success, else what went
// wrong, which fileErrorText() turns into a short text for a message box. Paths are
// Linux paths ("/" separates, names are case-sensitive). A path longer than
// kMaxPathLength characters, or one holding a NUL byte, is refused whole by every
// operation: nothing is ever done under a shortened name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform {

inline constexpr size_t kMaxPathLength = 255;

enum class FileError : uint8_t {
  None,
  NotFound,        // the file does not exist
  PathNotFound,    // a directory on the way does not exist
  AccessDenied,
  ReadOnlyDisk,
  NameTooLong,     // longer than kMaxPathLength
  InvalidName,     // empty, or holds a NUL byte
  IsDirectory,
  NotDirectory,
  NotRegularFile,  // a device, pipe or socket where a file was wanted
  Exists,
  NotEmpty,
  DiskFull,
  TooManyFiles,
  CrossDevice,     // a rename between file systems
  IoError,         // anything else the system reports
};

const char* fileErrorText(FileError error);

// An open file. It closes itself when destroyed; close() reports whether the last
// writes reached the disk, so a saver calls it and checks the answer.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing regular file for reading. A directory, a device or a pipe is
  // refused (a pipe would otherwise block the program).
  FileError openRead(const std::string& path);
  // Opens the file for writing, truncating it when it exists and making it when it does
  // not. With a mode, the file ends up with exactly those permission bits (the umask
  // does not apply); without one, a new file gets the usual 0666 less the umask and an
  // existing file keeps its bits.
  FileError create(const std::string& path, std::optional<unsigned> mode = std::nullopt);

  bool isOpen() const { return fd_ >= 0; }
  FileError size(uint64_t& bytes) const;
  // Reads up to count bytes; got is less than count only at the end of the file.
  FileError read(void* buffer, size_t count, size_t& got);
  // Writes all count bytes or reports why not (a full disk is DiskFull).
  FileError write(const void* buffer, size_t count, size_t& written);
  // Moves to an offset from the start; the next read or write happens there.
  FileError seek(uint64_t offset);
  FileError close();

 private:
  int fd_ = -1;
};

FileError deleteFile(const std::string& path);
// Replaces a file of the new name, as the system's rename does.
FileError renameFile(const std::string& from, const std::string& to);

// The permission bits (07777) of a file, and setting them.
FileError fileMode(const std::string& path, unsigned& mode);
FileError setFileMode(const std::string& path, unsigned mode);

// The absolute form of a path: relative paths are taken against the current directory
// (or base), "." and ".." and repeated "/" are resolved by name alone. Links are not
// followed, letter case is kept and "~" is an ordinary name. A trailing "/" stays, so a
// name that only a directory can carry still says so. Should the current directory be
// unknown (it was removed), a relative path stays relative rather than being placed
// under a directory that was never asked for.
std::string fExpand(std::string_view path);
std::string fExpand(std::string_view path, std::string_view base);

// A path split into its directory (up to and including the last "/"), its name and its
// extension (from the last "." of the name on). Dots that begin a name never start an
// extension: ".profile" and ".." have none.
struct PathParts {
  std::string dir;
  std::string name;
  std::string ext;
};
PathParts fSplit(std::string_view path);

FileError currentDirectory(std::string& dir);
FileError changeDirectory(const std::string& path);
// Whether the path names an existing directory / regular file (links followed).
bool isDirectory(const std::string& path);
bool isFile(const std::string& path);

struct DirEntry {
  std::string name;
  bool directory = false;
  uint64_t size = 0;  // 0 for a directory
  Date date;       // of the last modification, local time (dayOfWeek filled in)
  TimeOfDay time;  // hundredths are 0
};
// The entries of a directory sorted by name (byte order), links followed. "." is left
// out; ".." is listed except at the root. An entry that vanishes while the list is
// made is left out; a link that leads nowhere is listed as a file of size 0.
FileError listDirectory(const std::string& path, std::vector<DirEntry>& entries);

// Matches a name against a pattern of "*" (any run of characters) and "?" (any one
// character), case-sensitively. As on DOS, a pattern ending in ".*" also matches the
// name without that ending, so "*.*" matches every name and "README.*" matches
// "README".
bool matchWildcard(std::string_view pattern, std::string_view name);

}  // namespace platform
