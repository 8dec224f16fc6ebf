#pragma once
// TFileList: the files and subdirectories of one directory, as the file dialog lists
// them. TFileInfoPane: the two rows under the list that tell where the list is and what
// its focused entry is.
//
// The list shows the files that match its wild card, then ".." (except at the root)
// and every subdirectory whatever the wild card; each group is sorted by name, ignoring
// case first. Directories carry a trailing "/". Its entries and its shown texts stay in
// step: entry(i) is the item getText(i) shows. Typing searches by name as in any list
// box.
//
// The list tells its owner what happens by broadcasts whose infoPtr is the entry (a
// platform::DirEntry, valid until the list is read again): cmFileFocused when the focus
// moves to an entry or the list gains the focus (nullptr when the list is empty), and
// cmFileDoubleClicked when an entry is chosen (Enter, Space or a double click).
//
// The pane shows on its first row the directory and wild card, cut at the left when
// too long, and on its second the focused entry's name, its size ("Directory" for a
// directory), and the date and time of its last change. Colour: 1 (dialog entry 30).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/listviewer.h"
#include "platform/files.h"

// Broadcasts of the file list.
inline constexpr uint16_t cmFileFocused = 810;
inline constexpr uint16_t cmFileDoubleClicked = 811;

class TFileList : public TListBox {
 public:
  // The scroll bar may be horizontal: it then follows the focus across the columns.
  TFileList(const TRect& bounds, TScrollBar* aScrollBar);

  // Lists directory (an absolute path) by wildCard. When the directory cannot be read
  // the list is left as it was and the error is answered.
  platform::FileError readDirectory(const std::string& directory, std::string_view wildCard);
  // The entry shown as item, or nullptr past the list.
  const platform::DirEntry* entry(int item) const;

  void focusItem(int item) override;
  void selectItem(int item) override;
  void setState(uint16_t aState, bool enable) override;

  // The dialog hands out the file name, not the list.
  size_t dataSize() override { return 0; }
  void getData(void*) override {}
  void setData(const void*) override {}

 private:
  void tellFocused();

  std::vector<platform::DirEntry> entries;
};

class TFileInfoPane : public TView {
 public:
  explicit TFileInfoPane(const TRect& bounds);

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  // The directory (ending in "/") and the wild card of the first row.
  void setPath(std::string_view directory, std::string_view wildCard);

  std::string path;
  std::optional<platform::DirEntry> file;
};
