#include "framework/filedialog.h"

#include <algorithm>
#include <cstring>

#include "framework/button.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "framework/label.h"
#include "framework/msgbox.h"
#include "framework/scrollbar.h"

namespace {

// Dialog layout: the name line and its label on rows 2 and 3, the list from row 6 with
// its bar below, the buttons in a column on the right, the pane on the last two rows.
constexpr int kWidth = 60, kHeight = 20;
constexpr int kLineLeft = 3, kLineRight = 43;
constexpr int kListTop = 6, kListBottom = 15, kListRight = 46;
constexpr int kButtonLeft = 47, kButtonRight = 58, kButtonTop = 3;

bool hasWild(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// A directory as the dialog keeps it, ending in "/"; an unknown one stays empty.
std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

TFileDialog::TFileDialog(std::string_view aWildCard, std::string_view aTitle, std::string_view inputName,
                         uint16_t aOptions, uint8_t histId)
    : TDialog(TRect(0, 0, kWidth, kHeight), aTitle) {
  options |= ofCentered;

  // The line holds any one name the system allows, so that a name picked from the list
  // is never cut down to another name.
  fileName = new TInputLine(TRect(kLineLeft, 3, kLineRight, 4), static_cast<int>(platform::kMaxNameLength));
  insert(fileName);
  insert(new TLabel(TRect(kLineLeft - 1, 2, kLineLeft + cstrLen(inputName) + 1, 3), inputName, fileName));
  insert(new THistory(TRect(kLineRight, 3, kLineRight + 3, 4), fileName, histId));

  auto* bar = new TScrollBar(TRect(kLineLeft, kListBottom, kListRight, kListBottom + 1));
  insert(bar);
  fileList = new TFileList(TRect(kLineLeft, kListTop, kListRight, kListBottom), bar);
  insert(fileList);
  insert(new TLabel(TRect(kLineLeft - 1, kListTop - 1, kLineLeft + 6, kListTop), "~F~iles", fileList));

  struct Choice {
    uint16_t option;
    const char* title;
    uint16_t command;
  };
  const Choice choices[] = {
      {fdOKButton, "~O~K", cmOK},
      {fdOpenButton, "~O~pen", cmFileOpen},
      {fdReplaceButton, "~R~eplace", cmFileReplace},
      {fdClearButton, "~C~lear", cmFileClear},
      {0, "Cancel", cmCancel},
      {fdHelpButton, "Help", cmHelp},
  };
  int count = 0;
  for (const Choice& c : choices)
    if (c.option == 0 || (aOptions & c.option)) ++count;
  // Three rows a button while they fit above the pane, else two.
  int step = count <= 4 ? 3 : 2;
  int y = kButtonTop;
  bool first = true;
  for (const Choice& c : choices) {
    if (c.option != 0 && !(aOptions & c.option)) continue;
    bool isDefault = first && c.command != cmCancel;
    if (isDefault) defaultCommand = c.command;
    insert(new TButton(TRect(kButtonLeft, y, kButtonRight, y + 2), c.title, c.command,
                       isDefault ? bfDefault : bfNormal));
    first = false;
    y += step;
  }

  infoPane = new TFileInfoPane(TRect(1, kHeight - 3, kWidth - 1, kHeight - 1));
  insert(infoPane);

  std::string cwd;
  if (platform::currentDirectory(cwd) == platform::FileError::None) directory = withSlash(cwd);
  wildCard = "*.*";
  fileName->setText(wildCard);
  // The wild card may carry a directory of its own.
  platform::PathParts parts = platform::fSplit(platform::fExpand(aWildCard, directory));
  std::string leaf = parts.name + parts.ext;
  if (!changeTo(parts.dir, leaf.empty() ? wildCard : leaf, false) && !directory.empty())
    changeTo(directory, leaf, false);
}

bool TFileDialog::isAbsolute(const std::string& path, bool report) {
  if (!path.empty() && path[0] == '/') return true;
  std::string cwd;
  const platform::FileError error = platform::currentDirectory(cwd);
  refuse(std::string("Cannot read the current directory: ") +
             platform::fileErrorText(error == platform::FileError::None ? platform::FileError::PathNotFound
                                                                        : error) +
             ".",
         "", report);
  return false;
}

std::string TFileDialog::getFileName() const {
  const std::string home = platform::host().getEnv("HOME").value_or("");
  return platform::fExpand(platform::expandHome(fileName->data, home), directory);
}

void TFileDialog::refuse(std::string_view msg, const std::string& param, bool report) {
  if (!report) return;
  messageBox(msg, mfError | mfOKButton, {param});
  fileName->select();
}

bool TFileDialog::changeTo(const std::string& dir, const std::string& wild, bool report) {
  std::string d = withSlash(dir);
  std::string w = wild.empty() ? wildCard : wild;
  if (!isAbsolute(d, report)) return false;
  if (!platform::isDirectory(d)) {
    refuse("The directory %s does not exist.", d, report);
    return false;
  }
  platform::FileError error = fileList->readDirectory(d, w);
  if (error != platform::FileError::None) {
    refuse(std::string("Cannot read the directory %s: ") + platform::fileErrorText(error) + ".", d, report);
    return false;
  }
  directory = std::move(d);
  wildCard = std::move(w);
  infoPane->setPath(directory, wildCard);
  // While the list has the focus the line already shows its focused entry.
  if (!(fileList->state & sfSelected) || fileList->range == 0) fileName->setText(wildCard);
  return true;
}

bool TFileDialog::acceptName(bool report) {
  std::string path = getFileName();
  if (!isAbsolute(path, report)) return false;
  platform::PathParts parts = platform::fSplit(path);
  std::string leaf = parts.name + parts.ext;
  if (hasWild(leaf)) {
    changeTo(parts.dir, leaf, report);
    return false;
  }
  if (platform::isDirectory(path)) {
    changeTo(path, "", report);
    return false;
  }
  if (!platform::isDirectory(parts.dir)) {
    refuse("The directory %s does not exist.", parts.dir, report);
    return false;
  }
  if (platform::checkPath(path) != platform::FileError::None) {
    // The reason first: a name this long may not show whole.
    refuse(
        formatStr("The file name is too long (a full path holds at most %d bytes, each name in it %d): %%s",
                  {fileNameLen, static_cast<int>(platform::kMaxNameLength)}),
        path, report);
    return false;
  }
  return true;
}

void TFileDialog::handleEvent(TEvent& event) {
  TDialog::handleEvent(event);
  if (event.what == evCommand) {
    switch (event.command) {
      case cmFileOpen:
      case cmFileReplace:
      case cmFileClear:
        if (state & sfModal) {
          endModal(event.command);
          clearEvent(event);
        }
        break;
      default: break;
    }
  } else if (event.what == evBroadcast && event.infoPtr) {
    const auto* entry = static_cast<const platform::DirEntry*>(event.infoPtr);
    if (event.command == cmFileFocused && (fileList->state & sfSelected)) {
      std::string shown = entry->directory ? entry->name + "/" + wildCard : entry->name;
      if (shown.size() > platform::kMaxNameLength) shown = entry->name + "/";
      fileName->setText(shown);
    } else if (event.command == cmFileDoubleClicked) {
      if (entry->directory) {
        // The entry goes with the old list, so the path is made first.
        std::string dir = platform::fExpand(entry->name, directory);
        changeTo(dir, "", true);
      } else {
        // As the default button would: the line remembers the name, then accepting.
        fileName->setText(entry->name);
        message(this, evBroadcast, cmRecordHistory, nullptr);
        putCommand(defaultCommand);
      }
      clearEvent(event);
    }
  }
}

bool TFileDialog::valid(uint16_t command) {
  if (!TDialog::valid(command)) return false;
  switch (command) {
    case cmOK:
    case cmFileOpen:
    case cmFileReplace: return acceptName(true);
    default: return true;
  }
}

size_t TFileDialog::dataSize() { return sizeof(TFileDialogRec); }

void TFileDialog::getData(void* rec) {
  auto* r = static_cast<TFileDialogRec*>(rec);
  *r = TFileDialogRec{};
  // valid refuses a name whose full path does not fit; should one come here all the
  // same, no name goes back rather than a shortened one.
  r->assign(getFileName());
}

void TFileDialog::setData(const void* rec) {
  const std::string text(static_cast<const TFileDialogRec*>(rec)->view());
  const std::string home = platform::host().getEnv("HOME").value_or("");
  const std::string path = platform::fExpand(platform::expandHome(text, home), directory);
  const platform::PathParts parts = platform::fSplit(path);
  const std::string leaf = parts.name + parts.ext;
  const bool inOtherDirectory = withSlash(parts.dir) != directory;
  if (text.size() > static_cast<size_t>(fileName->maxLen)) {
    // A name the line cannot hold whole shows there by its last part once its own
    // directory is listed, and not at all otherwise: never as another name.
    const bool listed = !inOtherDirectory || changeTo(parts.dir, "", false);
    fileName->setText(listed ? leaf : std::string());
    return;
  }
  fileName->setText(text);
  if (hasWild(leaf) || platform::isDirectory(path)) {
    acceptName(false);
  } else if (inOtherDirectory && changeTo(parts.dir, "", false)) {
    // A name in another directory lists that directory, and the name stays as given.
    fileName->setText(text);
  }
}
