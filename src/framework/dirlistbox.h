#pragma once
// TDirListBox: a directory tree, from the root down to one directory, with that
// directory's subdirectories under it.
//
//   /
//   └─home
//     └─ann
//       ├─docs
//       └─src
//
// dir is the directory shown (absolute, ending in "/"); its row is focused after
// newDirectory. path(i) is the directory of row i. A directory that cannot be read
// shows no subdirectories. Moving the focus, or gaining it, broadcasts cmDirFocused to
// the owner (infoPtr = the list); choosing a row (Enter, Space, a double click)
// broadcasts cmListItemSelected as any list does; the change-directory dialog goes there.

#include <string>
#include <vector>

#include "framework/listviewer.h"

inline constexpr uint16_t cmDirFocused = 812;

class TDirListBox : public TListBox {
 public:
  TDirListBox(const TRect& bounds, TScrollBar* aScrollBar);

  // Shows the tree down to directory (an absolute path).
  void newDirectory(const std::string& directory);
  // The directory of row item (absolute, ending in "/"), or empty past the list.
  std::string path(int item) const;

  void focusItem(int item) override;
  void setState(uint16_t aState, bool enable) override;

  // The dialog hands out no record of the tree.
  size_t dataSize() override { return 0; }
  void getData(void*) override {}
  void setData(const void*) override {}

  std::string dir;

 private:
  std::vector<std::string> paths;
};
