/*
 * Fills a list box from one directory and shows details of the focused entry in a pane. The two
 * classes never call each other: the list broadcasts a pointer to an entry through its owner, and
 * the pane copies the entry on arrival. Lookups go by item number into entries, so entries and the
 * texts given to newList must be built together, in the same order.
 */
#include "framework/filelist.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "framework/group.h"
#include "platform/textcells.h"

namespace {

// Orders names ignoring case, then by their bytes, so that the order is total.
bool nameBefore(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  // "README" and "readme" tie up to here; the byte order then puts "README" first.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Files first, then "..", then the other directories.
bool entryBefore(const platform::DirEntry& a, const platform::DirEntry& b) {
  if (a.directory != b.directory) return !a.directory;
  bool upA = a.name == "..", upB = b.name == "..";
  if (upA != upB) return upA;
  return nameBefore(a.name, b.name);
}

std::string shownName(const platform::DirEntry& e) { return e.directory ? e.name + "/" : e.name; }

}  // namespace

// --- File list -----------------------------------------------------------------------

TFileList::TFileList(const TRect& bounds, TScrollBar* aScrollBar) : TListBox(bounds, 2, aScrollBar) {}

platform::FileError TFileList::readDirectory(const std::string& directory, std::string_view wildCard) {
  std::vector<platform::DirEntry> found;
  platform::FileError error = platform::listDirectory(directory, found);
  if (error != platform::FileError::None) return error;
  std::vector<platform::DirEntry> kept;
  kept.reserve(found.size());
  for (platform::DirEntry& e : found)
    if (e.directory || platform::matchWildcard(wildCard, e.name)) kept.push_back(std::move(e));
  std::sort(kept.begin(), kept.end(), entryBefore);
  // From here the pointers sent in earlier broadcasts are dead. entries changes before newList
  // because a focus change during the refill goes through focusItem to tellFocused, which looks
  // the item up in entries.
  entries = std::move(kept);
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const platform::DirEntry& e : entries) names.push_back(shownName(e));
  newList(std::move(names));
  // An empty list focuses nothing, so say so: the pane clears its second row.
  if (entries.empty()) tellFocused();
  return platform::FileError::None;
}

const platform::DirEntry* TFileList::entry(int item) const {
  if (item < 0 || item >= static_cast<int>(entries.size())) return nullptr;
  return &entries[static_cast<size_t>(item)];
}

void TFileList::tellFocused() {
  message(owner, evBroadcast, cmFileFocused, const_cast<platform::DirEntry*>(entry(focused)));
}

void TFileList::focusItem(int item) {
  TListBox::focusItem(item);
  tellFocused();
}

// The owner may list another directory while it handles this broadcast, which destroys the entry,
// so e must not be used after message returns.
void TFileList::selectItem(int item) {
  if (const platform::DirEntry* e = entry(item))
    message(owner, evBroadcast, cmFileDoubleClicked, const_cast<platform::DirEntry*>(e));
}

// The dialog ignores focus broadcasts while the list is not selected, so the entry is told again
// when the focus arrives; otherwise the name line would keep its old text.
void TFileList::setState(uint16_t aState, bool enable) {
  TListBox::setState(aState, enable);
  if (aState == sfFocused && enable) tellFocused();
}

// --- Information pane ----------------------------------------------------------------

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The size column and the date and time after it: "      1234  Dec 20, 2026  3:05pm".
std::string details(const platform::DirEntry& e) {
  char size[24];
  if (e.directory)
    std::snprintf(size, sizeof size, "%10s", "Directory");
  else
    std::snprintf(size, sizeof size, "%10llu", static_cast<unsigned long long>(e.size));
  const char* month = e.date.month >= 1 && e.date.month <= 12 ? kMonths[e.date.month - 1] : "???";
  // Twelve-hour clock: 0 gives 12 (am), 12 gives 12 (pm) and 15 gives 3 (pm).
  int hour = e.time.hour % 12 == 0 ? 12 : e.time.hour % 12;
  char out[80];
  std::snprintf(out, sizeof out, "%s  %s %2d, %4d  %2d:%02d%s", size, month, e.date.day, e.date.year, hour,
                e.time.minute, e.time.hour < 12 ? "am" : "pm");
  return out;
}

}  // namespace

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) { eventMask |= evBroadcast; }

TPalette& TFileInfoPane::getPalette() const {
  static TPalette palette("\x1E");
  return palette;
}

void TFileInfoPane::setPath(std::string_view directory, std::string_view wildCard) {
  path.assign(directory);
  path.append(wildCard);
  drawView();
}

void TFileInfoPane::draw() {
  uint8_t color = mapColor(1);
  // One blank column stays free at each side. With size.x 58, width is 56: a wider path shows
  // "..." in columns 1 to 3 and its last 53 columns from column 4.
  int width = size.x - 2;
  TDrawBuffer b;
  b.moveChar(0, ' ', color, size.x);
  // A long path keeps its end, where the wild card and the nearest directories are.
  // Paths and names are the user's, in UTF-8.
  if (width > 3 && platform::textWidth(path) > width) {
    b.moveStr(1, "...", color);
    b.moveUtf8(4, std::string_view(path).substr(platform::textSuffix(path, width - 3)), color, width - 3);
  } else if (width > 0) {
    b.moveUtf8(1, path, color, width);
  }
  writeLine(0, 0, size.x, 1, b);

  b.moveChar(0, ' ', color, size.x);
  if (file) {
    std::string right = details(*file);
    // The details, 33 characters long, end one column before the right edge. In a 58-column pane
    // they start at 24 and the name gets columns 1 to 22; in a narrow pane the name gives way.
    int rightX = std::max(size.x - 1 - static_cast<int>(right.size()), 1);
    int nameWidth = std::max(rightX - 2, 0);
    b.moveUtf8(1, file->name, color, nameWidth);
    b.moveStr(rightX, right, color);
  }
  writeLine(0, 1, size.x, 1, b);
  if (size.y > 2) {
    b.moveChar(0, ' ', color, size.x);
    writeLine(0, 2, size.x, size.y - 2, b);
  }
}

void TFileInfoPane::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evBroadcast && event.command == cmFileFocused) {
    // A copy, since the list's entry is gone once a directory is read again, while the pane may be
    // redrawn later.
    if (event.infoPtr)
      file = *static_cast<const platform::DirEntry*>(event.infoPtr);
    else
      file.reset();
    drawView();
  }
}
