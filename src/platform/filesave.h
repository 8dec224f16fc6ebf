#pragma once
// Saving a text over a file so that no moment of the save can lose either version.
//
// replaceFile writes the new text to a temporary file beside the old one, flushes it
// to the disk and renames it over the old name, so that a crash, a full disk or a write
// error at any point leaves the old file or the new one whole, never a mixture. The
// replacement gets the old file's permission bits and, as far as the process may set
// them, its owner and group. With a backup name, the old version ends up under it (a
// hard link made before the rename; where the file system has none, the old file is
// renamed to it just before the new one takes its place).
//
// A file with several hard links, or in a directory where no new file can be made, is
// written in place instead, so that every name keeps seeing it: its old text first goes
// under the backup name (or, without one, into a temporary copy), and should writing
// fail, the old text is written back from there.
//
// Links: replaceFile works on the file itself; resolveLinks (files.h) finds the file a
// symbolic link leads to, so that the link stays a link and its target gets the text.

#include <functional>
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
           // and no temporary file is left behind
};

struct SaveResult {
  SaveFailure failure = SaveFailure::None;
  FileError error = FileError::None;
  FileStamp stamp;  // the saved file's, when it succeeded
};

// A text handed to a save in pieces, so that no whole copy of it need be made: each call
// sets piece to the next one and answers true, or answers false once all of them have
// been handed over. A save asks for the pieces once, in order; a piece stays valid until
// the next call.
using TextPieces = std::function<bool(std::string_view& piece)>;

// Gives the file at path (a regular file or a free name, not a link) the content text.
// backup, when not empty, is the name the old version is to keep (only a file that
// exists has one); failing to make it does not stop the save.
SaveResult replaceFile(const std::string& path, const TextPieces& text, const std::string& backup);
// The same for a text in one piece.
SaveResult replaceFile(const std::string& path, std::string_view text, const std::string& backup);

}  // namespace platform
