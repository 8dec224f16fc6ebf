#include "platform/filesave.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace platform {
namespace {

SaveResult failed(SaveFailure failure, FileError error) { return {failure, error, {}, FileError::None}; }

// Removes a file that only this save made. Should that fail, the file is left as it
// is: it holds a copy of a text, and the save's outcome does not depend on it.
void dropTemp(const std::string& path) { (void)deleteFile(path); }

std::string directoryOf(const std::string& path) {
  const std::string dir = fSplit(path).dir;
  return dir.empty() ? "." : dir;
}

FileError writeText(File& file, std::string_view text) {
  size_t written = 0;
  return file.write(text.data(), text.size(), written);
}

// Writes every piece of text; total counts the bytes.
FileError writeText(File& file, const TextPieces& text, uint64_t& total) {
  total = 0;
  for (std::string_view piece; text(piece);) {
    if (FileError e = writeText(file, piece); e != FileError::None) return e;
    total += piece.size();
  }
  return FileError::None;
}

// Everything written reaches the disk, and the file's stamp is taken before it closes.
FileError finish(File& file, FileStamp& stamp) {
  FileError e = file.sync();
  if (e == FileError::None) e = file.stamp(stamp);
  FileError closed = file.close();
  return e != FileError::None ? e : closed;
}

// Copies the content of the file named from over the start of to, and cuts to there.
FileError copyContent(const std::string& from, File& to) {
  File in;
  if (FileError e = in.openRead(from); e != FileError::None) return e;
  char buffer[16384];
  uint64_t total = 0;
  for (;;) {
    size_t got = 0;
    if (FileError e = in.read(buffer, sizeof buffer, got); e != FileError::None) return e;
    if (got == 0) break;
    if (FileError e = writeText(to, std::string_view(buffer, got)); e != FileError::None) return e;
    total += got;
  }
  return to.truncate(total);
}

// A new file holding a copy of source, on the disk.
FileError writeCopy(const std::string& source, File& copy) {
  FileStamp ignored;
  FileError e = copyContent(source, copy);
  if (e == FileError::None) return finish(copy, ignored);
  copy.abandon();
  return e;
}

// Whether a file that exists may not be replaced by another of this user's even though
// the directory takes new files: in a sticky directory (the system's temporary one) only
// the owners of the file or the directory may, so another user's file there is
// written in place.
bool keptByItsOwner(const std::string& path, const FileStamp& old) {
  FileStamp dir;
  const unsigned user = processUser();
  return user != 0 && old.owner != user && fileStamp(directoryOf(path), dir) == FileError::None &&
         (dir.mode & 01000) != 0 && dir.owner != user;
}

// The old version of a file that keeps its name until the rename: a second name for
// it, made under a temporary name and put in place in one step, so that the previous
// backup stays until the new one replaces it.
FileError linkBackup(const std::string& path, const std::string& backup) {
  std::string temp;
  if (FileError e = linkTemp(path, temp); e != FileError::None) return e;
  FileError e = renameFile(temp, backup);
  if (e != FileError::None) dropTemp(temp);
  return e;
}

// The temporary file goes where the old one is; the new text reaches the disk under
// it, the old version is linked to the backup name, and the rename puts the new text
// in place in one step.
SaveResult replaceByRename(File& temp, const std::string& tempPath, const std::string& path,
                           const TextPieces& text, const std::string& backup, const FileStamp& old) {
  // As far as the process may: a user cannot give a file away, and the text is saved
  // all the same, owned by the user.
  if (old.exists) (void)temp.setOwner(old.owner, old.group);
  FileStamp stamp;
  uint64_t total = 0;
  FileError e = writeText(temp, text, total);
  if (e == FileError::None) {
    e = finish(temp, stamp);
  } else {
    temp.abandon();
  }
  if (e != FileError::None) {
    dropTemp(tempPath);
    return failed(SaveFailure::Write, e);
  }
  FileError backupError = FileError::None;
  bool movedToBackup = false;
  if (!backup.empty() && (backupError = linkBackup(path, backup)) != FileError::None) {
    // Where the file system has no hard links, the old file itself takes the backup name.
    movedToBackup = renameFile(path, backup) == FileError::None;
    if (movedToBackup) backupError = FileError::None;
  }
  e = renameFile(tempPath, path);
  if (e != FileError::None) {
    // Should the old file not go back, it is whole under the backup name.
    if (movedToBackup) (void)renameFile(backup, path);
    dropTemp(tempPath);
    return failed(SaveFailure::Write, e);
  }
  // The new name reaches the disk only with its directory.
  if (e = syncDirectory(directoryOf(path)); e != FileError::None)
    return {SaveFailure::Write, e, stamp, backupError};
  return {SaveFailure::None, FileError::None, stamp, backupError};
}

// A copy of the old text of a file about to be written in place, made under a temporary
// name beside backup and then given the backup name, so that a backup that cannot be
// made leaves the previous one as it was.
FileError copyToBackup(const std::string& path, const std::string& backup, const FileStamp& old) {
  File copy;
  std::string copyPath;
  FileError e = copy.createTemp(backup, old.mode, copyPath);
  if (e != FileError::None) return e;
  e = writeCopy(path, copy);
  if (e == FileError::None) e = renameFile(copyPath, backup);
  if (e != FileError::None) dropTemp(copyPath);
  return e;
}

// Where the old text of a file written in place is kept meanwhile: the backup name, or a
// private temporary copy beside the file or in the temporary directory. Answers the
// copy's name, or an empty one when no copy could be made; backupError says why a
// backup asked for was not made.
std::string keepOldText(const std::string& path, const std::string& backup, const FileStamp& old,
                        bool& isBackup, FileError& backupError) {
  isBackup = false;
  backupError = FileError::None;
  if (!backup.empty()) {
    backupError = copyToBackup(path, backup, old);
    if (backupError == FileError::None) {
      isBackup = true;
      return backup;
    }
  }
  const char* tmp = std::getenv("TMPDIR");
  const PathParts parts = fSplit(path);
  const std::string leaf = parts.name + parts.ext;
  for (const std::string& beside : {path, std::string(tmp && *tmp ? tmp : "/tmp") + "/" + leaf}) {
    File copy;
    std::string copyPath;
    if (copy.createTemp(beside, 0600, copyPath) != FileError::None) continue;
    if (writeCopy(path, copy) == FileError::None) return copyPath;
    dropTemp(copyPath);
  }
  return {};
}

SaveResult replaceInPlace(const std::string& path, const TextPieces& text, const std::string& backup,
                          const FileStamp& old) {
  bool isBackup = false;
  FileError backupError = FileError::None;
  const std::string kept = keepOldText(path, backup, old, isBackup, backupError);
  // Nothing is written over a text that has no copy.
  if (kept.empty())
    return failed(SaveFailure::Create,
                  backupError != FileError::None ? backupError : FileError::AccessDenied);
  auto dropCopy = [&] {
    if (!isBackup) dropTemp(kept);
  };

  File file;
  if (FileError e = file.openWrite(path); e != FileError::None) {
    dropCopy();
    return failed(SaveFailure::Create, e);
  }
  FileStamp stamp;
  uint64_t total = 0;
  FileError e = writeText(file, text, total);
  if (e == FileError::None) e = file.truncate(total);
  if (e == FileError::None) {
    e = finish(file, stamp);
  } else {
    file.abandon();
  }
  if (e == FileError::None) {
    dropCopy();
    return {SaveFailure::None, FileError::None, stamp, backupError};
  }
  // The old text goes back; should even that fail, its copy stays where it is.
  File restore;
  FileStamp ignored;
  if (restore.openWrite(path) == FileError::None && copyContent(kept, restore) == FileError::None &&
      finish(restore, ignored) == FileError::None)
    dropCopy();
  return failed(SaveFailure::Write, e);
}

}  // namespace

FileError mayReplace(const std::string& path, const FileStamp& stamp) {
  if (!stamp.exists) return FileError::None;
  if (!stamp.regular) return isDirectory(path) ? FileError::IsDirectory : FileError::NotRegularFile;
  return writeAccess(path);
}

SaveResult replaceFile(const std::string& path, std::string_view text, const std::string& backup) {
  return replaceFile(
      path,
      [text, given = false](std::string_view& piece) mutable {
        piece = text;
        return !std::exchange(given, true);
      },
      backup);
}

SaveResult replaceFile(const std::string& path, const TextPieces& text, const std::string& backup) {
  FileStamp old;
  FileError e = fileStamp(path, old);
  if (e != FileError::None && e != FileError::NotFound) return failed(SaveFailure::Create, e);
  if (e = mayReplace(path, old); e != FileError::None) return failed(SaveFailure::Create, e);
  // What earlier saves of this file left when they were killed goes first.
  removeLeftoverTemps(path);
  // Only an existing file has a version to keep, and never under its own name.
  const std::string oldBackup = old.exists && backup != path ? backup : std::string();

  if (old.exists && (old.links > 1 || keptByItsOwner(path, old)))
    return replaceInPlace(path, text, oldBackup, old);
  File temp;
  std::string tempPath;
  e = temp.createTemp(path, old.exists ? std::optional<unsigned>(old.mode) : std::nullopt, tempPath);
  if (e == FileError::None) return replaceByRename(temp, tempPath, path, text, oldBackup, old);
  // The directory takes no new file: the old one is written over.
  if (old.exists && e == FileError::AccessDenied) return replaceInPlace(path, text, oldBackup, old);
  return failed(SaveFailure::Create, e);
}

FileError writeNewFile(const std::string& dir, const std::function<std::string(int)>& nameFor,
                       const TextPieces& text, std::optional<unsigned> mode, std::string& path) {
  const std::string first = dir + nameFor(0);
  if (FileError e = checkPath(first); e != FileError::None) return e;
  // What an earlier write of the same name left when it was killed goes first.
  removeLeftoverTemps(first);
  File temp;
  std::string tempPath;
  FileStamp ignored;
  if (FileError e = temp.createTemp(first, mode, tempPath); e != FileError::None) return e;
  uint64_t total = 0;
  FileError e = writeText(temp, text, total);
  if (e == FileError::None) {
    e = finish(temp, ignored);
  } else {
    temp.abandon();
  }
  for (int n = 0; e == FileError::None && n < 1000; ++n) {
    const std::string name = nameFor(n);
    if (name.empty()) break;
    e = renameNoReplace(tempPath, dir + name);
    if (e == FileError::Exists) {
      e = FileError::None;
      continue;
    }
    if (e != FileError::None) break;
    path = dir + name;
    // The name is in place; a directory that does not confirm it has no surer place.
    (void)syncDirectory(directoryOf(path));
    return FileError::None;
  }
  dropTemp(tempPath);
  return e == FileError::None ? FileError::Exists : e;
}

}  // namespace platform
