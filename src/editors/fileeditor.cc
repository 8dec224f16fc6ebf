#include "editors/fileeditor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "buffers/buffers.h"
#include "editors/dialoghook.h"
#include "editors/lineends.h"
#include "framework/group.h"
#include "framework/memory.h"
#include "platform/filesave.h"
#include "platform/platform.h"

namespace {

constexpr char CR = '\r';

// The buffer for a text and undo store of `wanted` bytes. A small one goes in steps of
// 4096 bytes, 65520 at the top; a larger one gets an eighth more, in whole pages, so
// that it grows seldom and each growth costs in proportion to what was typed since.
TextPos grownSize(uint64_t wanted) {
  if (wanted <= 61440) return static_cast<TextPos>((wanted + 4095) & ~uint64_t{4095});
  if (wanted <= maxBufSize) return maxBufSize;
  return static_cast<TextPos>((wanted + wanted / 8 + 4095) & ~uint64_t{4095});
}

// Bytes read from a file at a time.
constexpr size_t readChunk = 262144;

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
  keepHistory();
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

bool TFileEditor::setBufSize(TextPos newSize) {
  // Never below what the buffer holds: the text and the undo store.
  const uint64_t wanted = std::max<uint64_t>(newSize, uint64_t{bufLen} + delCount);
  // A buffer grows when it must. A small one follows the text down in its steps too; a
  // large one gives memory back only once it is well past its slack, so that text
  // deleted and typed again never makes it shrink and grow back and forth.
  const bool small = wanted <= maxBufSize && bufSize <= maxBufSize;
  if (wanted <= bufSize && !small && wanted + wanted / 4 >= bufSize) return true;
  const TextPos capacity = grownSize(wanted);
  if (capacity == bufSize) return true;
  if (capacity > bufSize && !growBlock(capacity)) return false;
  const size_t tail = static_cast<size_t>(bufLen - curPtr) + delCount;
  std::memmove(buffer + capacity - tail, buffer + bufSize - tail, tail);
  if (capacity < bufSize) setBufferSize(buffer, capacity);
  bufSize = capacity;
  gapLen = bufSize - bufLen;
  return true;
}

bool TFileEditor::growBlock(size_t bytes) {
  // A small text stays in the region while the region has room for it. Beyond it (a
  // large text, or a region that is full) the memory comes from the system, which low
  // memory refuses.
  if (bytes < kLargeBlock && !isLargeBuffer(buffer) && setBufferSize(buffer, bytes)) return true;
  return !memoryLow() && setLargeBufferSize(buffer, bytes);
}

bool TFileEditor::loadFailed(int dialog, platform::FileError reason) {
  setBulkFill(buffer, false);
  if (dialog == edOutOfMemory)
    editorDialog(dialog, nullptr);
  else if (dialog == edTooLarge)
    editorDialog(dialog, &fileName);
  else
    reportFileError(dialog, fileName, reason);
  diskStamp = {};
  // The block gives back what the reading took.
  setBufferSize(buffer, bufSize);
  setBufLen(0);
  return false;
}

bool TFileEditor::loadFile() {
  lineEnds = LineEnds::Unix;
  encoding = Encoding::Utf8;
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
  if (diskStamp.size > maxTextSize) return loadFailed(edTooLarge);
  return readText(file, static_cast<TextPos>(diskStamp.size));
}

bool TFileEditor::readText(platform::File& file, TextPos expected) {
  // The text is built at `front` in the block, in one pass over the file: a Unix file's
  // bytes arrive in a chunk of their own and go on with a CR before each LF, a DOS
  // file's go straight to their place. Below the text lies the gap a large text starts
  // with, never written, so it takes no memory until it is typed into.
  const bool large = expected > maxBufSize;
  const TextPos front = large ? grownSize(expected) - expected : 0;
  // Room for the file as large as it was measured (a large one with an eighth more for
  // LFs made CR LF) and a byte more, where the read that finds the end goes. The file
  // is read to its end, whatever its size was, and the room grows when it must.
  size_t room =
      large ? front + size_t{expected} + expected / 8 + 1 : std::max(expected + 1, grownSize(expected));
  if (!growBlock(room)) return loadFailed(edTooLarge);
  setBulkFill(buffer, true);
  auto grow = [&](size_t need) {
    const size_t more = need <= maxBufSize ? need : std::max(need, room + room / 4);
    if (need > size_t{front} + maxTextSize || !growBlock(more)) return false;
    room = more;
    return true;
  };
  const size_t step = std::min<size_t>(readChunk, size_t{expected} + 1);
  std::unique_ptr<char[]> chunk;
  bool dos = false;
  TextPos length = 0;
  int lines = 0;
  for (;;) {
    size_t got = 0;
    if (dos) {
      if (room == front + length && !grow(room + 1)) return loadFailed(edTooLarge);
      const size_t ask = std::min(step, room - front - length);
      char* const at = buffer + front + length;
      if (const platform::FileError e = file.read(at, ask, got); e != platform::FileError::None)
        return loadFailed(edReadError, e);
      lines += countLines(at, got);
      length += static_cast<TextPos>(got);
      if (got < ask) break;
      continue;
    }
    if (!chunk) chunk = std::make_unique_for_overwrite<char[]>(step);
    if (const platform::FileError e = file.read(chunk.get(), step, got); e != platform::FileError::None)
      return loadFailed(edReadError, e);
    const LineBreaks breaks =
        scanLineBreaks(chunk.get(), got, length > 0 && buffer[front + length - 1] == CR);
    if (breaks.crLf) {
      // A CR LF pair: a DOS file, read again from its start byte for byte.
      if (const platform::FileError e = file.seek(0); e != platform::FileError::None)
        return loadFailed(edReadError, e);
      dos = true;
      length = 0;
      lines = 0;
      continue;
    }
    const size_t need = front + size_t{length} + got + breaks.lfs;
    if (need > room && !grow(need)) return loadFailed(edTooLarge);
    const char* end = putCrBeforeEachLf(chunk.get(), got, buffer + front + length);
    lines += static_cast<int>(breaks.crs + breaks.lfs);
    length = static_cast<TextPos>(end - (buffer + front));
    if (got < step) break;
  }
  if (length > maxTextSize) return loadFailed(edTooLarge);
  lineEnds = dos ? LineEnds::Dos : LineEnds::Unix;
  return placeText(front, room, length, lines);
}

bool TFileEditor::placeText(TextPos front, size_t room, TextPos length, int lines) {
  // The text goes behind the gap, where setBufLen expects it: a small one to the end of
  // its 4096-byte step, a large one stays where it is, after its gap.
  const TextPos capacity = front == 0 || length <= maxBufSize ? grownSize(length) : front + length;
  if (capacity > room && !growBlock(capacity)) return loadFailed(edTooLarge);
  if (capacity - length != front) std::memmove(buffer + capacity - length, buffer + front, length);
  if (capacity < room) setBufferSize(buffer, capacity);
  setBulkFill(buffer, false);
  bufSize = capacity;
  setBufLen(length, lines);
  // A CR put before an LF leaves UTF-8 as it was, and any other text as it was too.
  detectEncoding();
  return true;
}

std::string TFileEditor::fileText() const {
  std::string text;
  text.reserve(bufLen);
  const platform::TextPieces pieces = filePieces();
  for (std::string_view piece; pieces(piece);) text += piece;
  return text;
}

platform::TextPieces TFileEditor::filePieces() const {
  // The two runs around the gap; no CR LF pair straddles it, as the cursor never
  // stands inside one.
  return [pieces = FilePieces(
              std::string_view(buffer, curPtr), std::string_view(buffer + curPtr + gapLen, bufLen - curPtr),
              lineEnds == LineEnds::Unix)](std::string_view& piece) mutable { return pieces.next(piece); };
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
  const platform::SaveResult result = platform::replaceFile(target, filePieces(), backup);
  // A save whose last step failed may still have put the new text under the name.
  if (result.stamp.exists) diskStamp = result.stamp;
  if (result.failure != platform::SaveFailure::None) {
    reportFileError(result.failure == platform::SaveFailure::Create ? edCreateError : edWriteError, fileName,
                    result.error);
    return false;
  }
  diskTarget = target;
  textSaved();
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
            place, [&leaf](int n) { return rescueName(leaf, n); }, filePieces(),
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
