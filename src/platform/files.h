#pragma once
// Files, paths and directories as the editors and the file dialogs use them.
//
// Every operation answers a FileError: FileError::None on success, else what went
// wrong, which fileErrorText() turns into a short text for a message box, in the
// system's words where the error is one of the system's ("Permission denied"). Paths are
// Linux paths ("/" separates, names are case-sensitive). A path whose names are not
// all within kMaxNameLength bytes, one longer than kMaxPathLength bytes as a whole, or
// one holding a NUL byte, is refused whole by every operation: nothing is ever done
// under a shortened name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform {

// As Linux has them: a name (a part between "/") of up to 255 bytes, and a whole path
// that with its terminating NUL fits in PATH_MAX, 4096 bytes.
inline constexpr size_t kMaxNameLength = 255;
inline constexpr size_t kMaxPathLength = 4095;

// Laid out by hand: clang-format 14 misreads the attribute of an enum.
// clang-format off
enum class [[nodiscard]] FileError : uint8_t {
  None,
  NotFound,      // the file does not exist
  PathNotFound,  // a directory on the way does not exist
  AccessDenied,
  ReadOnlyDisk,
  NameTooLong,  // a name longer than kMaxNameLength, or the path than kMaxPathLength
  InvalidName,  // empty, or holds a NUL byte
  IsDirectory,
  NotDirectory,
  NotRegularFile,  // a device, pipe or socket where a file was wanted
  Exists,
  NotEmpty,
  DiskFull,
  FileTooLarge,   // over the size limit of the process (ulimit -f) or of the file system
  QuotaExceeded,  // the user's disk quota is used up
  TooManyFiles,
  CrossDevice,  // a rename between file systems
  LinkLoop,     // symbolic links that lead round in a circle, or too many of them
  IoError,      // anything else the system reports
};
// clang-format on

const char* fileErrorText(FileError error);

// Whether every operation takes path: None, NameTooLong (a name or the whole too long)
// or InvalidName (empty, or holding a NUL byte).
FileError checkPath(const std::string& path);

// What a file is on disk: enough to tell whether another program has changed or
// replaced it since it was read or written, and to give a replacement the same rights.
struct FileStamp {
  bool exists = false;
  bool regular = false;  // a plain file, not a directory, device, pipe or socket
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  unsigned mode = 0;   // permission bits, 07777
  unsigned links = 0;  // hard links: names the file has
  unsigned owner = 0;
  unsigned group = 0;

  // The same file with the same content as far as the system tells: device, inode,
  // size and modification time agree, or neither stamp names a file.
  bool sameContent(const FileStamp& other) const;
};

// The stamp of the file a path names, links followed. A name that does not exist
// answers NotFound (or PathNotFound) with stamp.exists false.
FileError fileStamp(const std::string& path, FileStamp& stamp);

// An open file. It closes itself when destroyed; close() reports whether the last
// writes reached the disk, so a saver calls it and checks the answer. Opening a File
// that is still open first abandons the earlier file. Opening a file for writing makes
// the process ignore SIGXFSZ, so that a file-size limit (ulimit -f) is a write error
// (FileTooLarge) rather than the end of the program.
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
  // Makes a file that does not exist yet, never opening one that does (Exists), with
  // exactly the given permission bits, or the usual ones without.
  FileError createNew(const std::string& path, std::optional<unsigned> mode = std::nullopt);
  // Makes a new file of an unused name in the directory of beside, as createNew does;
  // tempPath gets its name, ".NAME.quill-" and six letters or digits for beside's NAME
  // where that fits in a name, else ".quill-" and the six (NameTooLong when not even
  // that fits in the path). The file stays locked (flock) while it is open.
  FileError createTemp(const std::string& beside, std::optional<unsigned> mode, std::string& tempPath);
  // Opens an existing regular file for writing over its content from the start; the
  // content is kept until it is written over or truncated.
  FileError openWrite(const std::string& path);

  bool isOpen() const { return fd_ >= 0; }
  FileError size(uint64_t& bytes) const;
  // Reads up to count bytes; got is less than count only at the end of the file.
  FileError read(void* buffer, size_t count, size_t& got);
  // Writes all count bytes or reports why not (a full disk is DiskFull).
  FileError write(const void* buffer, size_t count, size_t& written);
  // Moves to an offset from the start; the next read or write happens there.
  FileError seek(uint64_t offset);
  // Cuts the file to size bytes.
  FileError truncate(uint64_t size);
  // Waits until everything written is on the disk.
  FileError sync();
  // Gives the file this owner and group, or as much of them as the process may; the
  // set-id bits, which the system drops on a change of owner, are put back.
  FileError setOwner(unsigned owner, unsigned group);
  FileError stamp(FileStamp& stamp) const;
  FileError close();
  // Closes without a report: for a file whose writes no longer matter (a save that
  // already failed, a file only read).
  void abandon();

 private:
  FileError openForWriting(const std::string& path, int flags, std::optional<unsigned> mode);

  int fd_ = -1;
};

FileError deleteFile(const std::string& path);
// Replaces a file of the new name, as the system's rename does.
FileError renameFile(const std::string& from, const std::string& to);
// Gives an existing file a second name (a hard link); the new name must be free.
FileError linkFile(const std::string& existing, const std::string& newName);
// Moves a file to a name that must be free: Exists when it is taken, which is left as
// it was. (Where the file system cannot say so in one step, through a hard link.)
FileError renameNoReplace(const std::string& from, const std::string& to);
// Makes the names in a directory (a rename, a new file) survive a crash.
FileError syncDirectory(const std::string& dir);
// Gives an existing file a second name beside it, a free name of the same form as
// createTemp's (a hard link); tempPath gets it.
FileError linkTemp(const std::string& existing, std::string& tempPath);
// Removes what a save killed on the way (SIGKILL, a power cut) left beside the file:
// the temporary files of the form createTemp gives for that file's name (not the short
// form, which names no file), that are plain files of this process's user and that no
// save in progress holds open (createTemp's files stay locked until they are closed).
void removeLeftoverTemps(const std::string& beside);

// The user this process acts as (its effective user id).
unsigned processUser();

// Whether this process may write the file (by its effective rights): None, or what
// would stop it (AccessDenied, ReadOnlyDisk...).
FileError writeAccess(const std::string& path);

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
// A name as a user types it: "~" alone or at the start of "~/..." stands for home (when
// home is known); any other name is left as it is.
std::string expandHome(std::string_view name, std::string_view home);

// The name path leads to through symbolic links: path itself when it is no link, else
// the last name of the chain, a relative link taken in its own link's directory. A link
// to a name that does not exist yet leads to that name. A loop is LinkLoop.
FileError resolveLinks(const std::string& path, std::string& target);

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
  Date date;          // of the last modification, local time (dayOfWeek filled in)
  TimeOfDay time;     // hundredths are 0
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

// --- Faults on purpose, for tests: the system calls behind File and the functions
// above fail the way a full disk, a file-size limit or a failing disk makes them fail.
// Sync is a file's flush and a directory's alike.
enum class FileOp : uint8_t { Create, Write, Sync, Close, Rename, Link };
// The next call of op after `after` more successful ones fails with error, and so do
// the times - 1 calls after it (kEveryCall: all of them, until cleared); for Write,
// the write that reaches `after` more bytes stops there and fails, as a write to a disk
// that runs full does. One fault per op at a time.
inline constexpr uint64_t kEveryCall = UINT64_MAX;
void injectFileFault(FileOp op, FileError error, uint64_t after = 0, uint64_t times = 1);
void clearFileFaults();

}  // namespace platform
