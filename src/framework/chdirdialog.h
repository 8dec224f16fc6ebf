#pragma once
// TChDirDialog: changes the process's current directory.
//
// It holds a directory input line, the directory tree (TDirListBox) from the root down
// to the directory it shows, and the buttons OK, Chdir and Revert (and Help with
// cdHelpButton). It opens on the current directory. Chdir, or choosing a row of the
// tree, shows the chosen directory (the tree's focused row while the tree has the
// focus, else the line's text, relative names taken in the directory shown); Revert
// shows the directory the dialog began in again. Neither touches the process: only OK
// changes its current directory, to the one in the line, and Cancel leaves it as it
// was. While the tree has the focus the line shows its focused row (a path longer than
// the line's 255 bytes as the way there from the directory shown, "../.." or "sub/").
// A directory that does not exist, or that the process cannot enter, is refused with a
// message box and nothing changes. Should the current directory be gone, the dialog
// opens with an empty tree, and a relative name is refused with the path error.
//
// It exchanges no data record.

#include <cstdint>
#include <string>

#include "framework/dialog.h"

class TDirListBox;
class TInputLine;

inline constexpr uint16_t cdNormal = 0x0000;
inline constexpr uint16_t cdHelpButton = 0x0002;

// The commands of the Chdir and Revert buttons.
inline constexpr uint16_t cmDirChange = 805;
inline constexpr uint16_t cmDirRevert = 806;

class TChDirDialog : public TDialog {
 public:
  TChDirDialog(uint16_t aOptions, uint8_t histId);

  void handleEvent(TEvent& event) override;
  bool valid(uint16_t command) override;

  size_t dataSize() override { return 0; }
  void getData(void*) override {}
  void setData(const void*) override {}

  TInputLine* dirInput = nullptr;
  TDirListBox* dirList = nullptr;
  std::string startDir;  // where the dialog began, ending in "/"; empty when it was gone

 private:
  // Shows dir in the tree and the line; refuses one that does not exist.
  bool showDirectory(const std::string& dir);
  // Whether dir is an absolute path of a directory; else says why not: a relative one
  // (the current directory is gone) with the path error.
  bool usable(const std::string& dir);
  // Puts dir in the line, as the way there from the directory shown when it is longer
  // than the line holds.
  void showInLine(const std::string& dir);
  // The directory the line names, taken in the directory shown.
  std::string lineDirectory() const;
};
