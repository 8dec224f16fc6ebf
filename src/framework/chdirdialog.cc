#include "framework/chdirdialog.h"

#include "framework/button.h"
#include "framework/dirlistbox.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "framework/label.h"
#include "framework/msgbox.h"
#include "framework/scrollbar.h"
#include "platform/files.h"

namespace {

// Dialog layout: the line on row 3, the tree from row 6 with its bar on the right, the
// buttons in a column beside the tree.
constexpr int kWidth = 50, kHeight = 17;
constexpr int kLineLeft = 3, kLineRight = 43;
constexpr int kTreeTop = 6, kTreeBottom = 16, kTreeRight = 32;
constexpr int kButtonLeft = 35, kButtonRight = 47;

// The process's current directory, ending in "/"; empty should it be unknown (gone).
std::string currentDir() {
  std::string dir;
  if (platform::currentDirectory(dir) != platform::FileError::None || dir.empty()) return {};
  if (dir.back() != '/') dir += '/';
  return dir;
}

// The way from the directory from to to, both absolute and ending in "/", when one lies
// inside the other: "sub/dir/" down, "../../" up, "." for the same one.
std::string relativeWay(const std::string& from, const std::string& to) {
  if (to.size() >= from.size() && to.compare(0, from.size(), from) == 0)
    return to.size() == from.size() ? std::string(".") : to.substr(from.size());
  std::string up;
  if (from.compare(0, to.size(), to) == 0)
    for (size_t at = to.size(); at < from.size(); ++at)
      if (from[at] == '/') up += "../";
  return up;
}

}  // namespace

TChDirDialog::TChDirDialog(uint16_t aOptions, uint8_t histId)
    : TDialog(TRect(0, 0, kWidth, kHeight), "Change Directory") {
  options |= ofCentered;

  dirInput = new TInputLine(TRect(kLineLeft, 3, kLineRight, 4), static_cast<int>(platform::kMaxNameLength));
  insert(dirInput);
  insert(new TLabel(TRect(kLineLeft - 1, 2, kLineLeft + 15, 3), "Directory ~n~ame", dirInput));
  insert(new THistory(TRect(kLineRight, 3, kLineRight + 3, 4), dirInput, histId));

  auto* bar = new TScrollBar(TRect(kTreeRight, kTreeTop, kTreeRight + 1, kTreeBottom - 1));
  insert(bar);
  dirList = new TDirListBox(TRect(kLineLeft, kTreeTop, kTreeRight, kTreeBottom - 1), bar);
  insert(dirList);
  insert(
      new TLabel(TRect(kLineLeft - 1, kTreeTop - 1, kLineLeft + 15, kTreeTop), "Directory ~t~ree", dirList));

  insert(new TButton(TRect(kButtonLeft, 6, kButtonRight, 8), "O~K~", cmOK, bfDefault));
  insert(new TButton(TRect(kButtonLeft, 9, kButtonRight, 11), "~C~hdir", cmDirChange, bfNormal));
  insert(new TButton(TRect(kButtonLeft, 12, kButtonRight, 14), "~R~evert", cmDirRevert, bfNormal));
  if (aOptions & cdHelpButton)
    insert(new TButton(TRect(kButtonLeft, 14, kButtonRight, 16), "Help", cmHelp, bfNormal));

  startDir = currentDir();
  if (!startDir.empty()) showDirectory(startDir);
}

std::string TChDirDialog::lineDirectory() const {
  const std::string home = platform::host().getEnv("HOME").value_or("");
  // With no directory shown (the current one is gone) a relative name stays relative.
  return platform::fExpand(platform::expandHome(dirInput->data, home), dirList->dir);
}

void TChDirDialog::showInLine(const std::string& dir) {
  // A path longer than the line holds shows as the way there from the directory shown,
  // which leads to the same place: never cut to another directory.
  dirInput->setText(dir.size() <= static_cast<size_t>(dirInput->maxLen) ? dir
                                                                        : relativeWay(dirList->dir, dir));
}

bool TChDirDialog::usable(const std::string& dir) {
  if (dir.empty() || dir[0] != '/') {
    std::string cwd;
    const platform::FileError error = platform::currentDirectory(cwd);
    messageBox(std::string("Cannot read the current directory: ") +
                   platform::fileErrorText(
                       error == platform::FileError::None ? platform::FileError::PathNotFound : error) +
                   ".",
               mfError | mfOKButton);
    return false;
  }
  if (!platform::isDirectory(dir)) {
    messageBox("The directory %s does not exist.", mfError | mfOKButton, {dir});
    return false;
  }
  return true;
}

bool TChDirDialog::showDirectory(const std::string& dir) {
  if (!usable(dir)) return false;
  dirList->newDirectory(dir);
  showInLine(dirList->dir);
  return true;
}

void TChDirDialog::handleEvent(TEvent& event) {
  TDialog::handleEvent(event);
  switch (event.what) {
    case evCommand:
      if (event.command == cmDirChange) {
        showDirectory(current == dirList ? dirList->path(dirList->focused) : lineDirectory());
        clearEvent(event);
      } else if (event.command == cmDirRevert) {
        showDirectory(startDir);
        clearEvent(event);
      }
      break;
    case evBroadcast:
      if (event.command == cmListItemSelected && event.infoPtr == dirList) {
        showDirectory(dirList->path(dirList->focused));
        clearEvent(event);
      } else if (event.command == cmDirFocused && (dirList->state & sfSelected)) {
        showInLine(dirList->path(dirList->focused));
      }
      break;
    default: break;
  }
}

bool TChDirDialog::valid(uint16_t command) {
  if (!TDialog::valid(command)) return false;
  if (command != cmOK) return true;
  std::string dir = lineDirectory();
  if (!usable(dir)) {
    dirInput->select();
    return false;
  }
  platform::FileError error = platform::changeDirectory(dir);
  if (error != platform::FileError::None) {
    messageBox(std::string("Cannot change to %s: ") + platform::fileErrorText(error) + ".",
               mfError | mfOKButton, {dir});
    return false;
  }
  return true;
}
