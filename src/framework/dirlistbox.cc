/*
 * Builds the rows of a directory tree and, in the same order, a list of full paths, so that a row
 * number is enough to find its directory. newDirectory fills both lists together and then focuses
 * the row of the directory itself. The two lists must stay in step, because path looks only at the
 * second.
 */
#include "framework/dirlistbox.h"

#include <string_view>

#include "framework/group.h"
#include "platform/files.h"

namespace {

// The tree's lines, in UTF-8 as the names beside them.
constexpr std::string_view kCorner = "\u2514";  // └
constexpr std::string_view kTee = "\u251C";     // ├
constexpr std::string_view kBar = "\u2500";     // ─

}  // namespace

TDirListBox::TDirListBox(const TRect& bounds, TScrollBar* aScrollBar) : TListBox(bounds, 1, aScrollBar) {}

std::string TDirListBox::path(int item) const {
  if (item < 0 || item >= static_cast<int>(paths.size())) return {};
  return paths[static_cast<size_t>(item)];
}

void TDirListBox::newDirectory(const std::string& directory) {
  dir = directory;
  if (dir.empty() || dir.back() != '/') dir += '/';
  std::vector<std::string> rows{"/"};
  paths.assign(1, "/");

  // One row per directory on the way down, each one step further in.
  std::string indent;
  // Starts past the root's slash. For "/home/ann/" the turns add home with the path "/home/", then
  // ann with "/home/ann/"; the slash at the end of dir makes every find succeed.
  size_t from = 1;
  while (from < dir.size()) {
    size_t slash = dir.find('/', from);
    std::string name = dir.substr(from, slash - from);
    std::string row = indent;
    row.append(kCorner).append(kBar).append(name);
    rows.push_back(std::move(row));
    paths.push_back(dir.substr(0, slash + 1));
    indent += "  ";
    from = slash + 1;
  }
  // Taken before the subdirectories are added, while the last row is still the directory itself.
  int current = static_cast<int>(rows.size()) - 1;

  std::vector<platform::DirEntry> entries;
  std::vector<std::string> subdirs;
  if (platform::listDirectory(dir, entries) == platform::FileError::None)
    for (const platform::DirEntry& e : entries)
      if (e.directory && e.name != "..") subdirs.push_back(e.name);
  for (size_t i = 0; i < subdirs.size(); ++i) {
    std::string row = indent;
    row.append(i + 1 == subdirs.size() ? kCorner : kTee).append(kBar).append(subdirs[i]);
    rows.push_back(std::move(row));
    paths.push_back(dir + subdirs[i] + "/");
  }
  newList(std::move(rows));
  focusItemNum(current);
}

void TDirListBox::focusItem(int item) {
  TListBox::focusItem(item);
  message(owner, evBroadcast, cmDirFocused, this);
}

void TDirListBox::setState(uint16_t aState, bool enable) {
  TListBox::setState(aState, enable);
  // aState is compared whole, so a call that combines sfFocused with other bits sends nothing.
  if (aState == sfFocused && enable) message(owner, evBroadcast, cmDirFocused, this);
}
