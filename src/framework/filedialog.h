#pragma once
// TFileDialog: asks for a file name, with a list of the files of a directory to pick
// from.
//
// It holds a file-name input line, the list of one directory's files that match a wild
// card and its subdirectories (TFileList), an information pane about the focused entry,
// the buttons its options ask for and Cancel. directory (absolute, ending in "/") and
// wildCard are what the list shows; relative names in the line are taken in directory.
// Should the process's current directory be gone, the dialog starts with no directory
// (empty) and an empty list: a relative name or a wild card is then refused with the
// path error until an absolute name lists a directory.
//
// Accepting (Enter, or the OK, Open or Replace button) looks at the name in the line:
// - a name with "*" or "?" in its last part makes that the wild card and lists its
//   directory ("*.*" lists every file);
// - the name of a directory ("..", "docs", "/usr/") lists that directory;
// - a name in a directory that does not exist, or one whose full path is longer than
//   fileNameLen (or holds a name longer than 255 bytes), is refused with a message box;
// - any other name ends the dialog, whether the file exists or not.
// Choosing a directory in the list goes there; choosing a file accepts it. While the
// list has the focus the line shows its focused entry ("name/" and the wild card for a
// directory), so that accepting takes what the list shows.
//
// The data record (TFileDialogRec) is a file name of up to fileNameLen bytes after a
// length word. setData shows it in the line (a wild card or a directory is applied at
// once; a name in another directory lists that directory, and one longer than the line
// holds shows there by its last part); getData gives back the full path of the name in
// the line. A name typed with "~/" in front is taken in $HOME. The line holds one name
// of the longest the system allows (255 bytes): longer paths are reached through the
// list or the directory shown.
// The dialog ends with the command of the button: cmOK, cmFileOpen, cmFileReplace or
// cmFileClear (Clear and Cancel ask nothing of the name).

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/dialog.h"
#include "framework/filelist.h"
#include "platform/files.h"

class TInputLine;

// Options: the buttons beside Cancel. The first one asked for is the default.
inline constexpr uint16_t fdOKButton = 0x0001;
inline constexpr uint16_t fdOpenButton = 0x0002;
inline constexpr uint16_t fdReplaceButton = 0x0004;
inline constexpr uint16_t fdClearButton = 0x0008;
inline constexpr uint16_t fdHelpButton = 0x0010;

// The commands of the Open, Replace and Clear buttons, which end the dialog.
inline constexpr uint16_t cmFileOpen = 800;
inline constexpr uint16_t cmFileReplace = 801;
inline constexpr uint16_t cmFileClear = 802;

// The longest file name of the data record: a whole path as the system allows it, the
// most a name may hold anywhere in Quill (a longer one is refused, never shortened).
inline constexpr int fileNameLen = static_cast<int>(platform::kMaxPathLength);

// The file dialog's data record: the length, then the name (and one byte to spare, so
// that the record has no padding).
struct TFileDialogRec {
  uint16_t length = 0;
  char text[fileNameLen + 1] = {};

  std::string_view view() const { return std::string_view(text, std::min<size_t>(length, fileNameLen)); }
  // Holds name if it fits; a longer one is refused whole (false, the record emptied).
  bool assign(std::string_view name) {
    if (name.size() > static_cast<size_t>(fileNameLen)) {
      length = 0;
      return false;
    }
    length = static_cast<uint16_t>(name.size());
    std::copy(name.begin(), name.end(), text);
    return true;
  }
};
static_assert(sizeof(TFileDialogRec) == fileNameLen + 3);

class TFileDialog : public TDialog {
 public:
  TFileDialog(std::string_view aWildCard, std::string_view aTitle, std::string_view inputName,
              uint16_t aOptions, uint8_t histId);

  void handleEvent(TEvent& event) override;
  bool valid(uint16_t command) override;

  size_t dataSize() override;
  void getData(void* rec) override;
  void setData(const void* rec) override;

  // The full path of the name in the input line, taken in directory.
  std::string getFileName() const;

  TInputLine* fileName = nullptr;
  TFileList* fileList = nullptr;
  TFileInfoPane* infoPane = nullptr;
  std::string directory;
  std::string wildCard;

 private:
  // Lists dir by wild (the wild card kept when wild is empty); reports what went wrong
  // and changes nothing when dir cannot be listed.
  bool changeTo(const std::string& dir, const std::string& wild, bool report);
  // What accepting does with the name in the line: false when it listed a directory
  // instead or refused the name.
  bool acceptName(bool report);
  // Whether path is absolute; a relative one (the current directory is gone) is
  // refused with the path error.
  bool isAbsolute(const std::string& path, bool report);
  void refuse(std::string_view msg, const std::string& param, bool report);

  uint16_t defaultCommand = cmOK;
};
