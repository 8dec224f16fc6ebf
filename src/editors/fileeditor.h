#pragma once
// TFileEditor: the editor bound to a disk file. Its text lives in a block of the buffer
// heap that grows and shrinks with it: in steps of 4096 bytes up to 65520, and beyond
// that with an eighth more than the text and its undo store need, so that a growth is
// rare and costs in proportion to what was typed since the last one. A small text's
// block is in the heap's region while the region has room; a large one, or one the
// region cannot take, has memory of its own. The text holds up to maxTextSize bytes
// (1 GiB), as far as memory allows; the heap rewrites the buffer field when the block
// moves.
//
// fileName is empty (untitled) or the full path of the file, as the user named it (a
// symbolic link stays the link's name), within the system's limits (files.h: up to
// 4095 bytes, each name in it up to 255). The editor
// loads the whole file when it is made and saves it on cmSave and cmSaveAs; every
// question and every failure goes to the user through editorDialog.
//
// Line ends: the editor's lines end at CR, and Enter inserts CR LF. A file that holds no
// CR LF pair is a Unix file: loading turns each LF into CR LF and saving turns each CR
// LF back into LF. Any other file, and every other byte, is kept byte for byte, so a
// file opened and saved unchanged is written back identical. A new text is a Unix one.
//
// Loading: a name that does not exist opens an empty text under that name; a file that
// exists is never shown empty: a read-only file shows its text, and one that cannot be
// read (a directory, a device, a pipe, no permission) is refused with the read error.
// A file over maxTextSize bytes, or one memory cannot take, is refused with edTooLarge
// before it is read (one whose text, counted with its LFs made CR LF, passes the
// ceiling is refused once the reading gets there). The file is read, its line ends
// converted and its lines counted in one pass, straight into the buffer.
//
// Saving (saveFile): the file the name leads to gets the text through replaceFile
// (platform/filesave.h), so a failure at any moment leaves the old file whole and the
// text modified. What may not be written is refused with the create error before
// anything on disk is touched; a file another program changed or replaced since it was
// loaded or saved is overwritten only when the user says so, and a name that has since
// become a symbolic link (or one that leads elsewhere now) is written through only when
// the user says so to a question naming where it leads; with efBackupFiles the version
// on disk before the save ends up under the backup name, and a backup that could not be
// made is reported once the text is saved. The text stops being modified only once the
// save succeeded.

#include <string>
#include <string_view>

#include "editors/editor.h"
#include "platform/files.h"
#include "platform/filesave.h"

class TFileEditor : public TEditor {
 public:
  TFileEditor(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator* aIndicator,
              std::string_view aFileName);
  // Reloads the stored file through the same path as construction, then takes the
  // stored selection when it still fits the text (editorstreams.h).
  explicit TFileEditor(TStream& s);
  ~TFileEditor() override;
  void store(TStream& s) const override;

  void initBuffer() override;
  void doneBuffer() override;
  // Rounds the size up to a multiple of 4096 (65520 above 61440), or above 65520 gives
  // an eighth more and shrinks only when the buffer is a quarter larger than needed,
  // and resizes the block, moving the text behind the gap and the undo store to the
  // buffer's new end. Growth into memory beyond the heap's region is refused while
  // memory is low.
  bool setBufSize(TextPos newSize) override;
  void handleEvent(TEvent& event) override;
  void updateCommands() override;
  // cmValid: whether the editor got its buffer and its file. Any other command (a close,
  // the quit) asks to save a modified text first: Yes saves, No drops the changes
  // (the text stays modified until the editor goes), Cancel keeps the editor.
  bool valid(uint16_t command) override;

  bool loadFile();
  // saveAs when untitled, else saveFile.
  bool save();
  // Asks for a name (edSaveAs) and saves under it; the editor takes the new name only
  // once the save succeeded. The clipboard writes its text and stays untitled.
  bool saveAs();
  bool saveFile();
  // After a hang-up: writes the text, in the file's line ends, to a new file named
  // after the file's with ".save" (".save1", ".save2"... when that is taken; an
  // untitled text "quill.save"), whole or not at all, never over another file. The
  // places, in order, until one takes it: beside the file, the current directory, $HOME,
  // the temporary directory ($TMPDIR or /tmp, readable by the user alone). Nothing is
  // asked. Answers the name written, or "" when no place took the text.
  std::string saveRescueCopy();

  // The whole text as the file holds it: CR LF made LF again in a Unix file.
  std::string fileText() const;
  // The same in pieces, for a save: no whole copy of the text is made.
  platform::TextPieces filePieces() const;

  std::string fileName;
  enum class LineEnds : uint8_t { Unix, Dos };
  LineEnds lineEnds = LineEnds::Unix;
  // The file as it was when loaded or last saved (exists false: there was none), and
  // the name the editor's name led to then through symbolic links (the name itself when
  // it is no link).
  platform::FileStamp diskStamp;
  std::string diskTarget;

 private:
  // Takes the full path of name and loads that file; a name whose full path is past
  // the system's limits, or that cannot be made a full path (the current directory is
  // gone), is refused with the read error.
  void openFile(std::string_view name);
  // Reads the open file into the buffer; expected is its size as measured.
  bool readText(platform::File& file, TextPos expected);
  // Moves the text read to `front` of the block (room bytes) behind the gap and makes
  // it the editor's.
  bool placeText(TextPos front, size_t room, TextPos length, int lines);
  // Reports the failure (with the system's reason for a file error) and leaves the
  // editor empty with the block as it was.
  bool loadFailed(int dialog, platform::FileError reason = platform::FileError::None);
  // Gives the block room for bytes: in the region while it has room for a small text,
  // else in memory of its own, which is refused while memory is low.
  bool growBlock(size_t bytes);
};

// The name of a rescue copy of the file named leaf: leaf and ".save", then ".save1",
// ".save2"... for n = 1, 2...; a name too long for the system loses the middle of leaf
// (to "..."), between whole characters.
std::string rescueName(std::string_view leaf, int n);

// The name that keeps the previous version of a file: the name up to the last "." of its
// last part, plus ".BAK" (".profile" gives ".profile.BAK").
std::string backupName(const std::string& path);
