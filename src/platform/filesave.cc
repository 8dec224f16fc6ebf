#include "platform/filesave.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace platform {
namespace {

SaveResult failed(SaveFailure failure, FileError error) { return {failure, error, {}}; }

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

// A new file at path holding a copy of source, on the disk.
FileError writeCopy(const std::string& source, File& copy) {
  FileStamp ignored;
  FileError e = copyContent(source, copy);
  if (e == FileError::None) return finish(copy, ignored);
  copy.close();
  return e;
}

// The temporary file goes where the old one is; the new text reaches the disk under
// it, the old version is linked to the backup name, and the rename puts the new text
// in place in one step.
SaveResult replaceByRename(File& temp, const std::string& tempPath, const std::string& path,
                           const TextPieces& text, const std::string& backup, const FileStamp& old) {
  if (old.exists) temp.setOwner(old.owner, old.group);  // as far as the process may
  FileStamp stamp;
  uint64_t total = 0;
  FileError e = writeText(temp, text, total);
  if (e == FileError::None) {
    e = finish(temp, stamp);
  } else {
    temp.close();
  }
  if (e != FileError::None) {
    deleteFile(tempPath);
    return failed(SaveFailure::Write, e);
  }
  bool movedToBackup = false;
  if (!backup.empty()) {
    deleteFile(backup);
    if (linkFile(path, backup) != FileError::None)
      movedToBackup = renameFile(path, backup) == FileError::None;
  }
  e = renameFile(tempPath, path);
  if (e != FileError::None) {
    if (movedToBackup) renameFile(backup, path);
    deleteFile(tempPath);
    return failed(SaveFailure::Write, e);
  }
  syncDirectory(fSplit(path).dir.empty() ? "." : fSplit(path).dir);
  return {SaveFailure::None, FileError::None, stamp};
}

// Where the old text of a file written in place is kept meanwhile: the backup name, or a
// private temporary copy beside the file or in the temporary directory. Answers the
// copy's name, or an empty one when no copy could be made.
std::string keepOldText(const std::string& path, const std::string& backup, const FileStamp& old,
                        bool& isBackup) {
  isBackup = false;
  if (!backup.empty()) {
    deleteFile(backup);
    File copy;
    if (copy.createNew(backup, old.mode) == FileError::None) {
      if (writeCopy(path, copy) == FileError::None) {
        isBackup = true;
        return backup;
      }
      deleteFile(backup);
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
    deleteFile(copyPath);
  }
  return {};
}

SaveResult replaceInPlace(const std::string& path, const TextPieces& text, const std::string& backup,
                          const FileStamp& old) {
  bool isBackup = false;
  const std::string kept = keepOldText(path, backup, old, isBackup);
  if (kept.empty()) return failed(SaveFailure::Create, FileError::AccessDenied);
  auto dropCopy = [&] {
    if (!isBackup) deleteFile(kept);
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
    file.close();
  }
  if (e == FileError::None) {
    dropCopy();
    return {SaveFailure::None, FileError::None, stamp};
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
  // Only an existing file has a version to keep, and never under its own name.
  const std::string oldBackup = old.exists && backup != path ? backup : std::string();

  if (old.exists && old.links > 1) return replaceInPlace(path, text, oldBackup, old);
  File temp;
  std::string tempPath;
  e = temp.createTemp(path, old.exists ? std::optional<unsigned>(old.mode) : std::nullopt, tempPath);
  if (e == FileError::None) return replaceByRename(temp, tempPath, path, text, oldBackup, old);
  // The directory takes no new file: the old one is written over.
  if (old.exists && e == FileError::AccessDenied) return replaceInPlace(path, text, oldBackup, old);
  return failed(SaveFailure::Create, e);
}

}  // namespace platform
