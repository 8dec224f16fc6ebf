/*
 * Wraps the Linux calls for files, paths and directories, and answers failures as FileError values
 * instead of errno. A File owns one descriptor, -1 meaning none; opening drops the one held
 * before, and a move hands it over. createTemp and linkTemp get their names from tryTempNames, and
 * removeLeftoverTemps recognises such names later, telling a save in progress by the lock
 * createTemp takes. The fault table is shared by the whole process: injectFileFault arms it, and
 * the create, write, sync, close, rename and link paths consult it.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>

namespace platform {
namespace {

FileError fromErrno(int e) {
  switch (e) {
    case 0: return FileError::None;
    case ENOENT: return FileError::NotFound;
    // Here a file stands where the path needs a directory. dirError looks closer, because for it
    // the file may be the last part itself.
    case ENOTDIR: return FileError::PathNotFound;
    case ELOOP: return FileError::LinkLoop;
    case EACCES:
    case EPERM: return FileError::AccessDenied;
    case EROFS: return FileError::ReadOnlyDisk;
    case ENAMETOOLONG: return FileError::NameTooLong;
    case EISDIR: return FileError::IsDirectory;
    case EEXIST: return FileError::Exists;
    case ENOTEMPTY: return FileError::NotEmpty;
    case ENOSPC: return FileError::DiskFull;
    case EFBIG: return FileError::FileTooLarge;
    case EDQUOT: return FileError::QuotaExceeded;
    case EMFILE:
    case ENFILE: return FileError::TooManyFiles;
    case EXDEV: return FileError::CrossDevice;
    // Opening a pipe for writing without blocking gives ENXIO when nobody reads from it, so this
    // is how such a pipe is refused.
    case ENXIO:
    case ENODEV: return FileError::NotRegularFile;
    default: return FileError::IoError;
  }
}

bool statOk(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

// lstat does not follow a link, so a link that leads nowhere still exists here, unlike with
// statOk.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The directory a path lies in, for telling a missing file from a missing directory.
std::string parentOf(const std::string& path) {
  std::string dir = fSplit(path).dir;
  // "notes.txt" has no directory part and lies in the current directory.
  return dir.empty() ? "." : dir;
}

// An error about a file: a missing file in a missing directory is a missing path.
FileError fileError(int e, const std::string& path) {
  // The errno comes in as e because isDirectory calls stat, which may set errno anew. For
  // "/a/b.txt", ENOENT means PathNotFound when /a is missing and NotFound when only the file is.
  if (e == ENOENT && !isDirectory(parentOf(path))) return FileError::PathNotFound;
  return fromErrno(e);
}

// An error about a directory: a missing one is a missing path, a file in its place
// is not a directory.
FileError dirError(int e, const std::string& path) {
  if (e == ENOENT) return FileError::PathNotFound;
  // ENOTDIR has two causes. If "/a/f" is a file, "/a/f" itself is NotDirectory, while "/a/f/x"
  // cannot be reached at all and is PathNotFound.
  if (e == ENOTDIR)
    return exists(path) && !isDirectory(path) ? FileError::NotDirectory : FileError::PathNotFound;
  return fromErrno(e);
}

// A descriptor opened non-blocking, made blocking when it is a regular file (st then
// holds its status); anything else is closed and the reason answered.
FileError keepRegular(int fd, struct stat& st) {
  FileError result = FileError::None;
  if (::fstat(fd, &st) != 0)
    result = fromErrno(errno);
  else if (S_ISDIR(st.st_mode))
    result = FileError::IsDirectory;
  else if (!S_ISREG(st.st_mode))
    result = FileError::NotRegularFile;
  // After a refusal the descriptor is closed already, so callers just return the error and must
  // not use or close fd.
  if (result != FileError::None) {
    ::close(fd);
    return result;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return FileError::None;
}

bool globMatch(std::string_view pattern, std::string_view name) {
  // Greedy match that backs up to the last "*" on a mismatch: linear in practice and
  // never exponential, whatever the user types.
  size_t p = 0, n = 0;
  // star is the place of the last "*" in the pattern, mark the end of what it covers in the name
  // so far. For "a*b" and "acbb" the star first covers nothing, then "c", then "cb", after which
  // the last "b" ends both strings.
  size_t star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    // Tested before the plain comparison, so that "*" stays a wildcard even where the name has a
    // "*" too.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // The star takes one more byte and the rest of the pattern starts over. Going back to
      // earlier stars is never needed: what they could take, the last one can take as well.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over other than stars is a mismatch: "a?" does not match "a".
  return p == pattern.size();
}

void setDateTime(time_t t, Date& date, TimeOfDay& time) {
  struct tm tm {};
  // On failure date and time keep what the caller had in them.
  if (!localtime_r(&t, &tm)) return;
  // struct tm counts years from 1900 and months from 0.
  date = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
  time = {tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

void fillStamp(const struct stat& st, FileStamp& stamp) {
  stamp.exists = true;
  stamp.regular = S_ISREG(st.st_mode);
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<uint64_t>(st.st_size);
  stamp.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file type.
  stamp.mode = st.st_mode & 07777;
  stamp.links = static_cast<unsigned>(st.st_nlink);
  stamp.owner = st.st_uid;
  stamp.group = st.st_gid;
}

// A file-size limit is met with EFBIG from write instead of a signal that ends the
// program; set up the first time a file is opened for writing.
void ignoreFileSizeSignal() {
  // A local static is initialised once, so later calls cost nothing. The setting holds for the
  // whole process, and programs it starts by exec inherit an ignored signal.
  static const bool done = [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    return true;
  }();
  (void)done;
}

// --- Temporary names

constexpr char kTempMark[] = ".quill-";
// Six characters out of 62 make about 56.8 billion names. tempStem reserves this length and
// isTempNameOf expects it, so all three go together.
constexpr size_t kTempTail = 6;  // random letters and digits after the mark

// The start of the temporary names beside a file: ".notes.txt.quill-" says whose it is,
// should a crash leave it behind; a name too long for that gets ".quill-" alone. Empty
// when not even that fits in the path.
std::string tempStem(const PathParts& parts) {
  const std::string leaf = parts.name + parts.ext;
  // The 1 is the leading dot, and sizeof counts the closing zero byte, which is taken off again.
  // "notes.txt" comes to 1 + 9 + 7 + 6 = 23.
  const size_t full = 1 + leaf.size() + sizeof kTempMark - 1 + kTempTail;
  std::string stem = full <= kMaxNameLength && parts.dir.size() + full <= kMaxPathLength
                         ? "." + leaf + kTempMark
                         : std::string(kTempMark);
  if (parts.dir.size() + stem.size() + kTempTail > kMaxPathLength) stem.clear();
  return stem;
}

// Offers unused-looking names beside the file to make until make answers something
// (nullopt: the name was taken, try another); tempPath gets the name that worked.
template <class Make>
FileError tryTempNames(const std::string& beside, std::string& tempPath, Make make) {
  if (FileError e = checkPath(beside); e != FileError::None) return e;
  const PathParts parts = fSplit(beside);
  const std::string stem = tempStem(parts);
  if (stem.empty()) return FileError::NameTooLong;
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static uint64_t counter = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Time and process id make different runs start apart, and the counter does so for two calls
  // within one clock tick. The names need only be unlikely to be taken: make has to refuse an
  // existing one itself, as O_EXCL and link do.
  uint64_t seed = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(::getpid()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL + ++counter;
    std::string name = parts.dir + stem;
    // The low bits of such a generator repeat after short periods, so 16 are dropped. The 48 left
    // are ample for six letters, which use less than 36.
    uint64_t bits = seed >> 16;
    for (size_t i = 0; i < kTempTail; ++i, bits /= 62) name += letters[bits % 62];
    // Any answer ends the search, an error too; only nullopt tries another name. tempPath is left
    // alone unless a name worked.
    if (std::optional<FileError> e = make(name)) {
      if (*e == FileError::None) tempPath = std::move(name);
      return *e;
    }
  }
  return FileError::Exists;
}

// Whether name is one of tryTempNames' names for the file named leaf.
bool isTempNameOf(std::string_view name, const std::string& leaf) {
  // Only the long form, with the file's name in it, is recognised. A bare ".quill-" name does not
  // say which file it belongs to, so it never matches here.
  const std::string stem = "." + leaf + kTempMark;
  if (name.size() != stem.size() + kTempTail || name.compare(0, stem.size(), stem) != 0) return false;
  // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// --- Faults on purpose

struct Fault {
  bool armed = false;
  FileError error = FileError::None;
  // For writes this counts bytes that still pass, for the other operations whole calls.
  uint64_t after = 0;
  uint64_t times = 1;  // calls in a row that fail, once they start
};
// Indexed by the value of FileOp, so the size has to cover every operation.
Fault faults[6];

Fault& faultFor(FileOp op) { return faults[static_cast<size_t>(op)]; }

// Whether this call of op is the one to fail; counts it otherwise.
bool failsNow(FileOp op, FileError& error) {
  Fault& f = faultFor(op);
  if (!f.armed) return false;
  // With after 2 and times 1, two calls pass, the third fails and the fault is disarmed.
  if (f.after > 0) {
    --f.after;
    return false;
  }
  if (--f.times == 0) f.armed = false;
  // error is set only when the answer is true; callers pass an uninitialised variable and read it
  // only then.
  error = f.error;
  return true;
}

// How many of count bytes a write may pass before an injected fault stops it
// (count when none is armed).
size_t writeAllowance(size_t count) {
  Fault& f = faultFor(FileOp::Write);
  if (!f.armed) return count;
  // With 30 bytes left before the fault, a write of 100 may pass 30.
  return static_cast<size_t>(std::min<uint64_t>(count, f.after));
}

}  // namespace

void injectFileFault(FileOp op, FileError error, uint64_t after, uint64_t times) {
  // times must be at least 1, because it is decremented before it is compared with 0, and an
  // unsigned 0 would wrap round.
  faultFor(op) = Fault{true, error, after, times == 0 ? 1 : times};
}

void clearFileFaults() {
  for (Fault& f : faults) f = Fault{};
}

bool FileStamp::sameContent(const FileStamp& other) const {
  // Two missing files count as the same, a missing and an existing one as different.
  if (!exists || !other.exists) return exists == other.exists;
  // Mode, owner and link count are not compared, so a chmod is no change of content. A file put in
  // place by a rename is one, since its inode differs.
  return device == other.device && inode == other.inode && size == other.size &&
         modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

FileError checkPath(const std::string& path) {
  // A zero byte inside the string would end the path early in c_str(), and the system would act on
  // another name.
  if (path.empty() || path.find('\0') != std::string::npos) return FileError::InvalidName;
  if (path.size() > kMaxPathLength) return FileError::NameTooLong;
  for (size_t start = 0; start < path.size();) {
    // Without a further slash find answers npos, which min turns into the end of the path. "/ab/c"
    // is measured as parts of 0, 2 and 1 bytes.
    size_t end = std::min(path.find('/', start), path.size());
    if (end - start > kMaxNameLength) return FileError::NameTooLong;
    start = end + 1;
  }
  return FileError::None;
}

FileError fileStamp(const std::string& path, FileStamp& stamp) {
  // Cleared first, so that after an error the stamp does not show an earlier file.
  stamp = FileStamp{};
  if (FileError e = checkPath(path); e != FileError::None) return e;
  struct stat st;
  if (!statOk(path, st)) return fileError(errno, path);
  fillStamp(st, stamp);
  return FileError::None;
}

const char* fileErrorText(FileError error) {
  // There is no default case, so that a compiler can warn when a new FileError has no text. The
  // return below serves values outside the enumeration.
  switch (error) {
    case FileError::None: return "No error";
    case FileError::NotFound: return "File not found";
    case FileError::PathNotFound: return "Path not found";
    case FileError::AccessDenied: return "Permission denied";
    case FileError::ReadOnlyDisk: return "Read-only file system";
    case FileError::NameTooLong: return "File name too long";
    case FileError::InvalidName: return "Invalid file name";
    case FileError::IsDirectory: return "Is a directory";
    case FileError::NotDirectory: return "Not a directory";
    case FileError::NotRegularFile: return "Not a regular file";
    case FileError::Exists: return "File already exists";
    case FileError::NotEmpty: return "Directory not empty";
    case FileError::DiskFull: return "No space left on device";
    case FileError::FileTooLarge: return "File too large";
    case FileError::QuotaExceeded: return "Disk quota exceeded";
    case FileError::TooManyFiles: return "Too many open files";
    case FileError::CrossDevice: return "Not on the same disk";
    case FileError::LinkLoop: return "Symbolic links in a loop";
    case FileError::IoError: return "Disk read or write error";
  }
  return "Unknown error";
}

// --- File

File::~File() { abandon(); }

void File::abandon() {
  // fd_ is -1 before the close runs, so no descriptor is closed twice. The result of close is
  // dropped; whoever has written data calls close() to learn of an error.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  // Moving a file onto itself would otherwise close the descriptor it is meant to keep.
  if (this != &other) {
    abandon();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileError File::openRead(const std::string& path) {
  // The file held before is closed even if the new one then fails to open.
  abandon();
  if (FileError e = checkPath(path); e != FileError::None) return e;
  // Non-blocking so that opening a pipe cannot hang; it is refused just below.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fileError(errno, path);
  struct stat st;
  if (FileError e = keepRegular(fd, st); e != FileError::None) return e;
  fd_ = fd;
  return FileError::None;
}

FileError File::create(const std::string& path, std::optional<unsigned> mode) {
  // O_TRUNC empties an existing file as it is opened, before anything new is written.
  return openForWriting(path, O_CREAT | O_TRUNC, mode);
}

FileError File::createNew(const std::string& path, std::optional<unsigned> mode) {
  // O_EXCL makes the open fail with Exists if the name is taken.
  return openForWriting(path, O_CREAT | O_EXCL, mode);
}

// Without O_CREAT the file must exist. Its content stays, and writing starts at offset 0.
FileError File::openWrite(const std::string& path) { return openForWriting(path, 0, std::nullopt); }

FileError File::openForWriting(const std::string& path, int flags, std::optional<unsigned> mode) {
  abandon();
  if (FileError e = checkPath(path); e != FileError::None) return e;
  ignoreFileSizeSignal();
  if (FileError e; (flags & O_CREAT) && failsNow(FileOp::Create, e)) return e;
  // Non-blocking so that a pipe without a reader fails at once instead of hanging. A new
  // file is never made through a symbolic link left in its place.
  if (flags & O_EXCL) flags |= O_NOFOLLOW;
  int fd =
      ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | flags, mode.value_or(0666) & 07777);
  if (fd < 0) return fileError(errno, path);
  struct stat st;
  if (FileError e = keepRegular(fd, st); e != FileError::None) return e;
  // The umask narrowed the bits of a new file. Failing to widen them again (a file of
  // another owner) is no reason to refuse the save: the text still gets written.
  if (mode && (st.st_mode & 07777) != (*mode & 07777)) ::fchmod(fd, *mode & 07777);
  // Set only here, so a failed open leaves the File without a descriptor.
  fd_ = fd;
  return FileError::None;
}

FileError File::createTemp(const std::string& beside, std::optional<unsigned> mode, std::string& tempPath) {
  return tryTempNames(beside, tempPath, [this, mode](const std::string& name) {
    abandon();
    ignoreFileSizeSignal();
    if (FileError e; failsNow(FileOp::Create, e)) return std::optional<FileError>(e);
    // O_EXCL means that a file opened here is a new regular one, so neither O_NONBLOCK nor
    // keepRegular is needed.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    mode.value_or(0666) & 07777);
    // A taken name answers nullopt and makes tryTempNames go on; any other error would meet the
    // next name too.
    if (fd < 0) return errno == EEXIST ? std::nullopt : std::optional<FileError>(fileError(errno, name));
    // open applied the umask to the mode; this sets the bits exactly as asked.
    if (mode) ::fchmod(fd, *mode & 07777);
    // Held until the file is closed: a save in progress, never a leftover.
    ::flock(fd, LOCK_EX);
    fd_ = fd;
    return std::optional<FileError>(FileError::None);
  });
}

FileError File::size(uint64_t& bytes) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return fromErrno(errno);
  bytes = static_cast<uint64_t>(st.st_size);
  return FileError::None;
}

FileError File::read(void* buffer, size_t count, size_t& got) {
  got = 0;
  auto* p = static_cast<char*>(buffer);
  // One read may deliver less than asked, so it goes on until count bytes are there or the file
  // ends. Success with got below count therefore means the end of the file; after an error got
  // still tells how much arrived.
  while (got < count) {
    ssize_t n = ::read(fd_, p + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fromErrno(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return FileError::None;
}

FileError File::write(const void* buffer, size_t count, size_t& written) {
  written = 0;
  const auto* p = static_cast<const char*>(buffer);
  const size_t allowed = writeAllowance(count);
  while (written < allowed) {
    ssize_t n = ::write(fd_, p + written, allowed - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fromErrno(errno);
    }
    // Nothing written and no error would otherwise repeat for ever.
    if (n == 0) return FileError::DiskFull;
    written += static_cast<size_t>(n);
  }
  // An injected fault leaves a partial write behind: of 100 bytes with 30 allowed, 30 are in the
  // file, written says 30 and the fault's error is answered.
  if (allowed < count) {
    Fault& f = faultFor(FileOp::Write);
    f.after = 0;  // the next one of times fails at once
    if (--f.times == 0) f.armed = false;
    return f.error;
  }
  // An armed fault uses up the bytes just passed. Without one, after is 0, and the min keeps the
  // unsigned value from wrapping. A fault reached exactly by this write strikes at the next one
  // that has bytes to write.
  faultFor(FileOp::Write).after -= std::min<uint64_t>(faultFor(FileOp::Write).after, count);
  return FileError::None;
}

FileError File::seek(uint64_t offset) {
  // off_t is signed, so a larger offset would turn negative.
  if (offset > static_cast<uint64_t>(INT64_MAX)) return FileError::IoError;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return fromErrno(errno);
  return FileError::None;
}

FileError File::truncate(uint64_t size) {
  if (size > static_cast<uint64_t>(INT64_MAX)) return FileError::IoError;
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return fromErrno(errno);
  return FileError::None;
}

FileError File::sync() {
  if (FileError e; failsNow(FileOp::Sync, e)) return e;
  while (::fsync(fd_) != 0) {
    if (errno != EINTR) return fromErrno(errno);
  }
  return FileError::None;
}

FileError File::setOwner(unsigned owner, unsigned group) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return fromErrno(errno);
  // Returning early also spares the setuid and setgid bits, which a change of owner may clear.
  if (st.st_uid == owner && st.st_gid == group) return FileError::None;
  FileError result = FileError::None;
  if (::fchown(fd_, owner, group) != 0) {
    // Another owner is for the privileged; a group the user belongs to is not.
    result = fromErrno(errno);
    // An owner of -1 leaves the owner as it is and tries the group alone. If user 1000 asks for
    // owner 0 and a group of their own, the group changes but the first error is still answered,
    // because the owner is not the one wanted.
    if (::fchown(fd_, static_cast<uid_t>(-1), group) == 0 && st.st_uid == owner) result = FileError::None;
  }
  // fchown may have cleared these bits; they come back from the status read before it.
  if (st.st_mode & (S_ISUID | S_ISGID)) ::fchmod(fd_, st.st_mode & 07777);
  return result;
}

FileError File::stamp(FileStamp& stamp) const {
  stamp = FileStamp{};
  struct stat st;
  // Asks the open descriptor, so the stamp is of this file even if its name has since gone to
  // another.
  if (::fstat(fd_, &st) != 0) return fromErrno(errno);
  fillStamp(st, stamp);
  return FileError::None;
}

FileError File::close() {
  if (fd_ < 0) return FileError::None;
  int r = ::close(std::exchange(fd_, -1));
  // Checked after the real close, so that an injected failure does not leak the descriptor.
  if (FileError e; failsNow(FileOp::Close, e)) return e;
  // After EINTR the descriptor is gone all the same on Linux; nothing to retry.
  return r != 0 && errno != EINTR ? fromErrno(errno) : FileError::None;
}

// --- Files by name

FileError deleteFile(const std::string& path) {
  if (FileError e = checkPath(path); e != FileError::None) return e;
  if (::unlink(path.c_str()) != 0) return fileError(errno, path);
  return FileError::None;
}

FileError renameFile(const std::string& from, const std::string& to) {
  if (FileError e = checkPath(from); e != FileError::None) return e;
  if (FileError e = checkPath(to); e != FileError::None) return e;
  if (FileError e; failsNow(FileOp::Rename, e)) return e;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    // Saved first, since the lstat in exists may change errno.
    int e = errno;
    // rename answers ENOENT for either side; if the source is there, it is the target's directory
    // that is missing.
    if (e == ENOENT && exists(from)) return FileError::PathNotFound;  // the target's directory
    return fileError(e, from);
  }
  return FileError::None;
}

FileError linkFile(const std::string& existing, const std::string& newName) {
  if (FileError e = checkPath(existing); e != FileError::None) return e;
  if (FileError e = checkPath(newName); e != FileError::None) return e;
  if (FileError e; failsNow(FileOp::Link, e)) return e;
  if (::link(existing.c_str(), newName.c_str()) != 0) return fileError(errno, newName);
  return FileError::None;
}

FileError renameNoReplace(const std::string& from, const std::string& to) {
  if (FileError e = checkPath(from); e != FileError::None) return e;
  if (FileError e = checkPath(to); e != FileError::None) return e;
  if (FileError e; failsNow(FileOp::Rename, e)) return e;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return FileError::None;
  // EINVAL and ENOSYS are the answers of a file system or kernel without this kind of rename. Only
  // then is the second way tried; every other error is final.
  if (errno != EINVAL && errno != ENOSYS) return errno == EEXIST ? FileError::Exists : fileError(errno, to);
  // link refuses a name that exists, so this way does not replace a file either. It needs two
  // steps, and between them the file has both names.
  if (::link(from.c_str(), to.c_str()) != 0)
    return errno == EEXIST ? FileError::Exists : fileError(errno, to);
  // The text is under both names now; the temporary one going is only tidiness.
  (void)::unlink(from.c_str());
  return FileError::None;
}

FileError linkTemp(const std::string& existing, std::string& tempPath) {
  if (FileError e = checkPath(existing); e != FileError::None) return e;
  return tryTempNames(existing, tempPath, [&existing](const std::string& name) {
    if (FileError e; failsNow(FileOp::Link, e)) return std::optional<FileError>(e);
    // The new name is a hard link: both names lead to the same inode, and nothing is copied.
    if (::link(existing.c_str(), name.c_str()) == 0) return std::optional<FileError>(FileError::None);
    return errno == EEXIST ? std::nullopt : std::optional<FileError>(fileError(errno, name));
  });
}

void removeLeftoverTemps(const std::string& beside) {
  if (checkPath(beside) != FileError::None) return;
  const PathParts parts = fSplit(beside);
  const std::string leaf = parts.name + parts.ext;
  DIR* dir = ::opendir(parts.dir.empty() ? "." : parts.dir.c_str());
  if (!dir) return;
  // Names are looked up relative to the directory already open, so all steps below work in the
  // same one even if its path changes meanwhile.
  const int dirFd = ::dirfd(dir);
  const uid_t user = ::geteuid();
  while (struct dirent* d = ::readdir(dir)) {
    if (!isTempNameOf(d->d_name, leaf)) continue;
    // Only a plain file of this user's that no save holds: a save in progress keeps
    // its file locked, and one that cannot be opened to tell is left alone.
    const int fd = ::openat(dirFd, d->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat open {
    }, named{};
    // The order matters. Once the lock is held, no save using createTemp has the file open, and
    // only then is the name looked up again: it may have been given to another file since the
    // openat, and that one must stay. LOCK_NB makes a held lock fail at once instead of waiting.
    if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && open.st_uid == user &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, d->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == open.st_dev &&
        named.st_ino == open.st_ino)
      ::unlinkat(dirFd, d->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

unsigned processUser() { return ::geteuid(); }

FileError syncDirectory(const std::string& dir) {
  if (FileError e = checkPath(dir); e != FileError::None) return e;
  if (FileError e; failsNow(FileOp::Sync, e)) return e;
  // A new or renamed name is an entry of the directory, and syncing the file alone need not put
  // that entry on disk.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dirError(errno, dir);
  FileError result = FileError::None;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems cannot sync a directory; their renames are as safe as they get.
    if (errno != EINVAL && errno != EROFS) result = fromErrno(errno);
    break;
  }
  ::close(fd);
  return result;
}

FileError writeAccess(const std::string& path) {
  if (FileError e = checkPath(path); e != FileError::None) return e;
  // AT_EACCESS checks with the effective user and group, as open does; plain access would take the
  // real ones.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return fileError(errno, path);
  return FileError::None;
}

FileError fileMode(const std::string& path, unsigned& mode) {
  if (FileError e = checkPath(path); e != FileError::None) return e;
  struct stat st;
  if (!statOk(path, st)) return fileError(errno, path);
  mode = st.st_mode & 07777;
  return FileError::None;
}

FileError setFileMode(const std::string& path, unsigned mode) {
  if (FileError e = checkPath(path); e != FileError::None) return e;
  if (::chmod(path.c_str(), mode & 07777) != 0) return fileError(errno, path);
  return FileError::None;
}

// --- Paths

std::string fExpand(std::string_view path) {
  std::string base;
  // Without a current directory the base is empty and a relative path stays relative.
  if (currentDirectory(base) != FileError::None) base.clear();
  return fExpand(path, base);
}

// Works on the text alone and asks nothing of the file system, so links are not followed.
// "../x//y/./z/" from "/home/me" becomes "/home/x/y/z/".
std::string fExpand(std::string_view path, std::string_view base) {
  std::string full;
  if ((path.empty() || path[0] != '/') && !base.empty()) {
    full = base;
    full += '/';
  }
  full += path;
  const bool absolute = !full.empty() && full[0] == '/';
  const bool trailingSlash = !path.empty() && path.back() == '/';

  // These are views into full, which must not change until result is built.
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." takes away the part before it unless that is itself a ".." that was kept. "a/../../b"
      // becomes "../b", while "/../b" becomes "/b".
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);  // a relative path cannot climb above its start
      continue;                 // and the root has no parent
    }
    parts.push_back(part);
  }

  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '/';
    result += parts[i];
  }
  // Without parts the result is "/" already or stays relative, so no slash is added.
  if (trailingSlash && !parts.empty()) result += '/';
  // "a/.." leaves nothing, which is the starting directory.
  if (result.empty()) result = ".";
  return result;
}

FileError resolveLinks(const std::string& path, std::string& target) {
  if (FileError e = checkPath(path); e != FileError::None) return e;
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    // A name that does not exist ends the search as well, so a link to a file not made yet gives
    // the name that file would have. Only the last part of the path is followed; links among its
    // directories stay.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      // Joining a directory and a link's text can make a path too long, so the result is checked
      // again.
      if (FileError e = checkPath(p); e != FileError::None) return e;
      target = std::move(p);
      return FileError::None;
    }
    char buf[4096];
    ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
    if (n < 0) return fileError(errno, p);
    // readlink cuts a long target without saying so, so a full buffer is taken as too long.
    if (static_cast<size_t>(n) >= sizeof buf) return FileError::NameTooLong;
    std::string link(buf, static_cast<size_t>(n));
    // A relative target counts from the directory of the link: "/a/b" pointing to "c/d" leads to
    // "/a/c/d".
    p = !link.empty() && link[0] == '/' ? link : fSplit(p).dir + link;
  }
  return FileError::LinkLoop;
}

std::string expandHome(std::string_view name, std::string_view home) {
  // Only "~" alone or before a slash is replaced; "~name" stays as it is.
  if (home.empty() || name.empty() || name[0] != '~' || (name.size() > 1 && name[1] != '/'))
    return std::string(name);
  std::string result(home);
  if (name.size() > 1) {
    // Avoids a double slash: with the home "/" the name "~/x" becomes "/x".
    if (result.back() == '/') result.pop_back();
    result += name.substr(1);
  }
  return result;
}

// dir keeps its slash and ext its dot, so the three parts joined give the path back. "/a/b.tar.gz"
// splits into "/a/", "b.tar" and ".gz".
PathParts fSplit(std::string_view path) {
  PathParts parts;
  size_t slash = path.rfind('/');
  size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  parts.dir = path.substr(0, start);
  std::string_view file = path.substr(start);
  // Leading dots do not start an extension: ".profile" is all name, and so are "." and "..".
  size_t firstNonDot = file.find_first_not_of('.');
  size_t dot = file.rfind('.');
  if (firstNonDot == std::string_view::npos || dot == std::string_view::npos || dot < firstNonDot)
    dot = file.size();
  parts.name = file.substr(0, dot);
  parts.ext = file.substr(dot);
  return parts;
}

// --- Directories

FileError currentDirectory(std::string& dir) {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) {
      buffer.resize(buffer.find('\0'));
      dir = std::move(buffer);
      return FileError::None;
    }
    // ERANGE means the buffer is too small; it is doubled and the call repeated.
    if (errno != ERANGE) return dirError(errno, ".");
    buffer.resize(buffer.size() * 2);
  }
}

FileError changeDirectory(const std::string& path) {
  if (FileError e = checkPath(path); e != FileError::None) return e;
  // Changes the directory of the whole process, and with it the meaning of every relative path.
  if (::chdir(path.c_str()) != 0) return dirError(errno, path);
  return FileError::None;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  // A path that cannot be checked or reached answers false, the same as one that is something
  // else.
  return checkPath(path) == FileError::None && statOk(path, st) && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
  struct stat st;
  return checkPath(path) == FileError::None && statOk(path, st) && S_ISREG(st.st_mode);
}

FileError listDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  entries.clear();
  if (FileError e = checkPath(path); e != FileError::None) return e;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return dirError(errno, path);

  struct stat self, parent;
  // In the root ".." is the root itself, with the same device and inode; there the entry is left
  // out below.
  const bool atRoot = ::fstat(::dirfd(dir), &self) == 0 && ::fstatat(::dirfd(dir), "..", &parent, 0) == 0 &&
                      self.st_dev == parent.st_dev && self.st_ino == parent.st_ino;

  FileError result = FileError::None;
  for (;;) {
    // readdir answers null both at the end and on an error, and only errno tells them apart. It is
    // cleared in each round because the fstatat calls below may set it.
    errno = 0;
    struct dirent* d = ::readdir(dir);
    if (!d) {
      // At a normal end errno is 0, which gives None. After an error the entries read so far stay
      // in the list.
      result = fromErrno(errno);
      break;
    }
    std::string_view name = d->d_name;
    if (name == "." || (name == ".." && atRoot)) continue;
    DirEntry entry;
    entry.name = name;
    struct stat st;
    // Links are followed, so a link to a directory is listed as a directory.
    if (::fstatat(::dirfd(dir), d->d_name, &st, 0) == 0) {
      entry.directory = S_ISDIR(st.st_mode);
      entry.size = entry.directory ? 0 : static_cast<uint64_t>(st.st_size);
      setDateTime(st.st_mtime, entry.date, entry.time);
    } else if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      setDateTime(st.st_mtime, entry.date, entry.time);  // a link that leads nowhere
    } else {
      continue;  // removed since readdir saw it
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // readdir has no set order. Names are compared by bytes, which puts "Z" before "a".
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return result;
}

bool matchWildcard(std::string_view pattern, std::string_view name) {
  if (globMatch(pattern, name)) return true;
  // A final ".*" may also match nothing, so "*.*" takes in "Makefile", which has no dot.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         globMatch(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace platform
