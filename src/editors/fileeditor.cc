#include "editors/fileeditor.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "buffers/buffers.h"
#include "editors/dialoghook.h"
#include "framework/group.h"
#include "platform/filesave.h"
#include "platform/platform.h"

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

bool holdsCrLf(std::string_view text) { return text.find("\r\n") != std::string_view::npos; }

void reportFileError(int dialog, std::string_view name, platform::FileError reason) {
  TFileErrorInfo info{name, reason};
  editorDialog(dialog, &info);
}

// Why the editor cannot hold a name, or None: it must be absolute (a relative one stays
// relative when the current directory is gone) and within the system's limits.
platform::FileError pathProblem(const std::string& name) {
  if (name.empty() || name[0] != '/') return platform::FileError::PathNotFound;
  return platform::checkPath(name);
}

}  // namespace

std::string backupName(const std::string& path) {
  platform::PathParts parts = platform::fSplit(path);
  return parts.dir + parts.name + ".BAK";
}

TFileEditor::TFileEditor(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                         TIndicator* aIndicator, std::string_view aFileName)
    : TEditor(bounds, aHScrollBar, aVScrollBar, aIndicator, 0, deferredBuffer) {
  createBuffer();
  if (!aFileName.empty()) openFile(aFileName);
}

void TFileEditor::openFile(std::string_view name) {
  fileName = platform::fExpand(name);
  // A name too long could only be opened under a shortened one, and a relative name
  // that stays relative (the current directory is gone) under a guessed one: both are
  // refused whole.
  if (const platform::FileError problem = pathProblem(fileName); problem != platform::FileError::None) {
    if (isValid) reportFileError(edReadError, fileName, problem);
    isValid = false;
    return;
  }
  if (isValid) isValid = loadFile();
}

TFileEditor::~TFileEditor() { releaseBuffer(); }

void TFileEditor::initBuffer() { newBuffer(buffer); }

void TFileEditor::doneBuffer() {
  disposeBuffer(buffer);
  // A second dispose would take the block that has moved into its place.
  buffer = nullptr;
}

bool TFileEditor::setBufSize(uint16_t newSize) {
  // Never below what the buffer holds: the text and the undo store.
  const uint32_t wanted = std::max<uint32_t>(newSize, static_cast<uint32_t>(bufLen) + delCount);
  const auto rounded = static_cast<uint16_t>(wanted > 61440 ? maxBufSize : (wanted + 4095) & ~4095u);
  if (rounded == bufSize) return true;
  if (rounded > bufSize && !setBufferSize(buffer, rounded)) return false;
  const size_t tail = static_cast<size_t>(bufLen - curPtr) + delCount;
  std::memmove(buffer + rounded - tail, buffer + bufSize - tail, tail);
  if (rounded < bufSize) setBufferSize(buffer, rounded);
  bufSize = rounded;
  gapLen = static_cast<uint16_t>(bufSize - bufLen);
  return true;
}

bool TFileEditor::loadFailed(int dialog, platform::FileError reason) {
  if (dialog == edOutOfMemory)
    editorDialog(dialog, nullptr);
  else
    reportFileError(dialog, fileName, reason);
  diskStamp = {};
  setBufLen(0);
  return false;
}

bool TFileEditor::loadFile() {
  lineEnds = LineEnds::Unix;
  diskStamp = {};
  // A loop is refused by the open below.
  if (platform::resolveLinks(fileName, diskTarget) != platform::FileError::None) diskTarget = fileName;
  platform::File file;
  const platform::FileError opened = file.openRead(fileName);
  // Only a file that is not there is a new one; any other failure keeps the editor
  // from showing an existing file as empty.
  if (opened == platform::FileError::NotFound || opened == platform::FileError::PathNotFound) {
    setBufLen(0);
    return true;
  }
  if (opened != platform::FileError::None) return loadFailed(edReadError, opened);
  if (const platform::FileError e = file.stamp(diskStamp); e != platform::FileError::None)
    return loadFailed(edReadError, e);

  // Read to the end rather than trust the size: one byte more than the largest text is
  // enough to tell a file that is too large.
  std::string bytes(maxBufSize + 1u, '\0');
  size_t got = 0;
  if (const platform::FileError e = file.read(bytes.data(), bytes.size(), got);
      e != platform::FileError::None)
    return loadFailed(edReadError, e);
  bytes.resize(got);
  lineEnds = holdsCrLf(bytes) ? LineEnds::Dos : LineEnds::Unix;
  size_t length = bytes.size();
  if (lineEnds == LineEnds::Unix) length += static_cast<size_t>(std::count(bytes.begin(), bytes.end(), LF));
  if (length > maxBufSize || !setBufSize(static_cast<uint16_t>(length))) return loadFailed(edOutOfMemory);

  // The text goes behind the gap, where setBufLen expects it; in a Unix file each LF
  // gets a CR before it.
  char* out = buffer + bufSize - length;
  size_t from = 0;
  if (lineEnds == LineEnds::Unix) {
    for (size_t at; (at = bytes.find(LF, from)) != std::string::npos; from = at + 1) {
      out = std::copy(bytes.data() + from, bytes.data() + at, out);
      *out++ = CR;
      *out++ = LF;
    }
  }
  std::copy(bytes.data() + from, bytes.data() + bytes.size(), out);
  setBufLen(static_cast<uint16_t>(length));
  return true;
}

std::string TFileEditor::fileText() const {
  std::string text(buffer, curPtr);
  text.append(buffer + curPtr + gapLen, bufLen - curPtr);
  if (lineEnds == LineEnds::Unix) {
    // Each CR LF loses its CR.
    std::string lf;
    lf.reserve(text.size());
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 1)
      lf.append(text, from, at - from);
    lf.append(text, from);
    return lf;
  }
  return text;
}

bool TFileEditor::save() { return fileName.empty() ? saveAs() : saveFile(); }

bool TFileEditor::saveAs() {
  std::string name = fileName;
  if (editorDialog(edSaveAs, &name) == cmCancel) return false;
  name = platform::fExpand(name);
  if (const platform::FileError problem = pathProblem(name); problem != platform::FileError::None) {
    reportFileError(edCreateError, name, problem);
    return false;
  }
  // The new name is the editor's only once the text is saved under it; it names the
  // file in the reports of the save meanwhile.
  std::string oldName = std::exchange(fileName, name);
  platform::FileStamp oldStamp = diskStamp;
  std::string oldTarget = diskTarget;
  // A name newly chosen has no version of its own yet: what is there is asked about,
  // and so is a link there, with where it leads.
  if (fileName != oldName) {
    diskStamp = {};
    diskTarget = fileName;
  }
  const bool saved = saveFile();
  if (!saved || isClipboard()) {
    fileName = std::move(oldName);
    diskStamp = oldStamp;
    diskTarget = std::move(oldTarget);
  }
  if (saved && !isClipboard()) message(owner, evBroadcast, cmUpdateTitle, nullptr);
  return saved;
}

bool TFileEditor::saveFile() {
  // The file the name leads to (a link stays a link), and what it is now.
  std::string target;
  platform::FileStamp onDisk;
  platform::FileError e = platform::resolveLinks(fileName, target);
  if (e == platform::FileError::None) {
    e = platform::fileStamp(target, onDisk);
    if (e == platform::FileError::NotFound || e == platform::FileError::PathNotFound)
      e = platform::FileError::None;
  }
  // What may not be written is refused before anything is touched.
  if (e == platform::FileError::None) e = platform::mayReplace(target, onDisk);
  if (e != platform::FileError::None) {
    reportFileError(edCreateError, fileName, e);
    return false;
  }
  // The name leads through a link made or changed since: nothing is written through it
  // unasked, and the question says where it leads. Else another program's version is
  // not overwritten unasked.
  if (target != fileName && target != diskTarget) {
    std::string names[2] = {fileName, target};
    if (editorDialog(edLinkChanged, names) != cmYes) return false;
  } else if (!onDisk.sameContent(diskStamp) && editorDialog(edFileChanged, &fileName) != cmYes) {
    return false;
  }

  const std::string backup =
      (editorFlags & efBackupFiles) && onDisk.exists ? backupName(target) : std::string();
  const platform::SaveResult result = platform::replaceFile(target, fileText(), backup);
  // A save whose last step failed may still have put the new text under the name.
  if (result.stamp.exists) diskStamp = result.stamp;
  if (result.failure != platform::SaveFailure::None) {
    reportFileError(result.failure == platform::SaveFailure::Create ? edCreateError : edWriteError, fileName,
                    result.error);
    return false;
  }
  diskTarget = target;
  modified = false;
  update(ufUpdate);
  if (result.backupError != platform::FileError::None) {
    std::string report[2] = {fileName, platform::fileErrorText(result.backupError)};
    editorDialog(edBackupFailed, report);
  }
  return true;
}

std::string rescueName(std::string_view leaf, int n) {
  const std::string suffix = n == 0 ? std::string(".save") : ".save" + std::to_string(n);
  if (leaf.size() + suffix.size() <= platform::kMaxNameLength) return std::string(leaf) + suffix;
  // Too long for a name: the middle goes, never a character cut in two.
  constexpr std::string_view gap = "...";
  const size_t room = platform::kMaxNameLength - suffix.size() - gap.size();
  auto continuation = [&leaf](size_t at) { return (static_cast<unsigned char>(leaf[at]) & 0xC0) == 0x80; };
  size_t head = room / 2;
  while (head > 0 && continuation(head)) --head;
  size_t tail = leaf.size() - (room - room / 2);
  while (tail < leaf.size() && continuation(tail)) ++tail;
  return std::string(leaf.substr(0, head)) + std::string(gap) + std::string(leaf.substr(tail)) + suffix;
}

std::string TFileEditor::saveRescueCopy() {
  platform::Platform& host = platform::host();
  const platform::PathParts parts = platform::fSplit(fileName);
  const std::string leaf = fileName.empty() ? "quill" : parts.name + parts.ext;
  auto withSlash = [](std::string dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; };
  // Beside the file, the current directory (unless it is gone), home, and last the
  // temporary directory, so that some place takes it.
  std::vector<std::string> places;
  if (!fileName.empty()) places.push_back(parts.dir);
  if (std::string cwd; platform::currentDirectory(cwd) == platform::FileError::None)
    places.push_back(withSlash(cwd));
  if (auto home = host.getEnv("HOME"); home && !home->empty() && (*home)[0] == '/')
    places.push_back(withSlash(*home));
  const auto tmp = host.getEnv("TMPDIR");
  const std::string tmpDir = withSlash(tmp && !tmp->empty() && (*tmp)[0] == '/' ? *tmp : "/tmp");
  places.push_back(tmpDir);

  const std::string text = fileText();
  // A private file stays as private as it was, and nothing is left readable by others
  // in the temporary directory.
  const std::optional<unsigned> mode =
      diskStamp.exists ? std::optional<unsigned>(diskStamp.mode & 0777) : std::nullopt;
  std::vector<std::string> tried;
  for (const std::string& place : places) {
    if (std::find(tried.begin(), tried.end(), place) != tried.end()) continue;
    tried.push_back(place);
    std::string written;
    if (platform::writeNewFile(
            place, [&leaf](int n) { return rescueName(leaf, n); }, text,
            place == tmpDir ? std::optional<unsigned>(mode.value_or(0600) & 0700) : mode,
            written) == platform::FileError::None)
      return written;
  }
  return {};
}

void TFileEditor::handleEvent(TEvent& event) {
  TEditor::handleEvent(event);
  if (event.what != evCommand) return;
  switch (event.command) {
    case cmSave: save(); break;
    case cmSaveAs: saveAs(); break;
    default: return;
  }
  clearEvent(event);
}

void TFileEditor::updateCommands() {
  TEditor::updateCommands();
  setCmdState(cmSave, true);
  setCmdState(cmSaveAs, true);
}

bool TFileEditor::valid(uint16_t command) {
  if (command == cmValid) return isValid;
  if (!modified) return true;
  switch (editorDialog(fileName.empty() ? edSaveUntitled : edSaveModify, &fileName)) {
    case cmYes: return save();
    case cmCancel: return false;
    default:
      // No: the changes go with the editor. The text stays marked until then, so that a
      // quit cancelled at a later question asks about it again.
      return true;
  }
}
