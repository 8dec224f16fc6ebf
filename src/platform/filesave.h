#pragma once
// Saving a text over a file so that no moment of the save can lose either version.
//
// replaceFile writes the new text to a temporary file beside the old one, flushes it
// to the disk and renames it over the old name, so that a crash, a full disk or a write
// error at any point leaves the old file or the new one whole, never a mixture. The
// replacement gets the old file's permission bits and, as far as the process may set
// them, its owner and group. With a backup name, the old version ends up under it (a
// hard link made before the rename, put in place over the previous backup in one step;
// where the file system has none, the old file is renamed to it just before the new one
// takes its place). A backup that cannot be made does not stop the save, and the result
// says so.
//
// A file with several hard links, in a directory where no new file can be made, or of
// another user in a sticky directory (the system's temporary one, where only the owner
// may replace it) is written in place instead, so that every name keeps seeing it. That
// happens only once its old text is safe: under the backup name, or else in a private
// temporary copy beside it or in the temporary directory; should no copy be made, the
// save fails and the file is untouched. Should writing fail, the old text is written
// back from the copy.
//
// Each save first removes what earlier saves of the same file left behind when they
// were killed on the way (removeLeftoverTemps, files.h).
//
// Links: replaceFile works on the file itself; resolveLinks (files.h) finds the file a
// symbolic link leads to, so that the link stays a link and its target gets the text.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

// Whether a save may go over what path names now (stamp, from fileStamp): a name that
// does not exist may be made; an existing file must be a regular one that this process
// may write. Anything else is refused before a save touches the disk.
FileError mayReplace(const std::string& path, const FileStamp& stamp);

// How a save went.
enum class SaveFailure : uint8_t {
  None,
  Create,  // refused or no file could be made: nothing on disk changed
  Write,   // writing, flushing or renaming failed: the old file and the backup are whole
           // and no temporary file is left behind; or the directory did not confirm the
           // new name on the disk, with the new text already under it (stamp says so)
};

struct SaveResult {
  SaveFailure failure = SaveFailure::None;
  FileError error = FileError::None;
  FileStamp stamp;  // what the name now holds when the new text took it (exists: it did)
  // A backup was asked for and not made: why (None otherwise). The save went on.
  FileError backupError = FileError::None;
};

// A text handed to a save in pieces, so that no whole copy of it need be made: each call
// sets piece to the next one and answers true, or answers false once all of them have
// been handed over. A save asks for the pieces once, in order; a piece stays valid until
// the next call.
using TextPieces = std::function<bool(std::string_view& piece)>;

// Writes text to a new file in dir (ending in "/") under the first of the names
// nameFor(0), nameFor(1)... (up to 1000) that is free, whole or not at all: a temporary
// file beside it reaches the disk first and then takes the name, never replacing a
// file. With a mode, the file has exactly those permission bits. path gets the name
// written; an empty name from nameFor, or a directory that takes no file, ends the
// tries with the error.
FileError writeNewFile(const std::string& dir, const std::function<std::string(int)>& nameFor,
                       const TextPieces& text, std::optional<unsigned> mode, std::string& path);

// Gives the file at path (a regular file or a free name, not a link) the content text.
// backup, when not empty, is the name the old version is to keep (only a file that
// exists has one); failing to make it does not stop the save (backupError).
SaveResult replaceFile(const std::string& path, const TextPieces& text, const std::string& backup);
// The same for a text in one piece.
SaveResult replaceFile(const std::string& path, std::string_view text, const std::string& backup);

}  // namespace platform
