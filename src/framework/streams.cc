/*
 * Turns numbers, strings and trees of views into bytes and back, low byte first. put writes a type
 * number and lets the registered record store the fields; get reads the number, finds the record
 * and lets it load them, and groups may nest through the same calls. References between sibling
 * views are noted during a group's load and filled in when its OwnerScope ends. The first error
 * sticks: later reads give zeros and later writes do nothing, so a caller can check once at the
 * end. The memory and file streams supply the raw transfer and the position.
 */
#include "framework/streams.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/group.h"

// --- Registration --------------------------------------------------------------------

namespace {
// The list is threaded through the registered records themselves, so each must outlive its use
// here.
TStreamRec* streamTypes = nullptr;
}

bool registerType(TStreamRec& rec) {
  // Number 0 is refused because it stands for a null view in the stream.
  if (rec.objType == 0 || !rec.vmtLink || !rec.load || !rec.store) return false;
  // Number and class must both be unique, since lookups go either way. Linking the same record
  // twice could also close the list into a ring.
  for (TStreamRec* r = streamTypes; r; r = r->next)
    if (r == &rec || r->objType == rec.objType || *r->vmtLink == *rec.vmtLink) return false;
  rec.next = streamTypes;
  streamTypes = &rec;
  return true;
}

const TStreamRec* findStreamRec(uint16_t objType) {
  for (TStreamRec* r = streamTypes; r; r = r->next)
    if (r->objType == objType) return r;
  return nullptr;
}

const TStreamRec* findStreamRec(const std::type_info& type) {
  // The match is on the exact class: an object of an unregistered derived class is not found
  // through its base.
  for (TStreamRec* r = streamTypes; r; r = r->next)
    if (*r->vmtLink == type) return r;
  return nullptr;
}

// --- TStream -------------------------------------------------------------------------

void TStream::error(int code, int info) {
  if (status != stOk) return;
  status = code;
  errorInfo = info;
}

size_t TStream::getPos() { return doGetPos(); }
size_t TStream::getSize() { return doGetSize(); }

size_t TStream::remaining() {
  size_t pos = getPos(), size = getSize();
  return size > pos ? size - pos : 0;
}

void TStream::setPos(size_t pos) {
  if (!ok()) return;
  // A position equal to the size is allowed; it is the end, where a write appends.
  if (pos > getSize()) {
    error(stReadError, 0);
    return;
  }
  doSetPos(pos);
}

void TStream::seek(int64_t delta) {
  if (!ok()) return;
  size_t pos = getPos();
  if (delta < 0) {
    // Negating delta directly would overflow for the lowest int64_t. Adding 1 first avoids that:
    // -1 gives -(0) + 1 = 1.
    uint64_t back = static_cast<uint64_t>(-(delta + 1)) + 1;
    if (back > pos) {
      error(stReadError, 0);
      return;
    }
    setPos(pos - static_cast<size_t>(back));
  } else {
    // Comparing with what remains, rather than adding first, keeps the sum below from wrapping.
    if (static_cast<uint64_t>(delta) > remaining()) {
      error(stReadError, 0);
      return;
    }
    setPos(pos + static_cast<size_t>(delta));
  }
}

void TStream::read(void* buf, size_t count) {
  if (count == 0) return;
  // A failed read clears the whole buffer, so callers such as readByte never return uninitialised
  // bytes.
  if (!ok() || !doRead(buf, count)) std::memset(buf, 0, count);
}

void TStream::write(const void* buf, size_t count) {
  if (count == 0 || !ok()) return;
  doWrite(buf, count);
}

uint8_t TStream::readByte() {
  uint8_t b;
  read(&b, 1);
  return b;
}

uint16_t TStream::readWord() {
  uint8_t b[2];
  read(b, 2);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t TStream::readLong() {
  uint8_t b[4];
  read(b, 4);
  // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would not fit
  // after shifting by 24.
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

namespace {

// The characters of a string whose length was just read, checked before anything is
// allocated for them.
std::string readChars(TStream& s, size_t length, size_t maxLength) {
  if (!s.ok() || length == 0) return {};
  if (length > maxLength) {
    s.error(stBadData, static_cast<int>(length));
    return {};
  }
  if (length > s.remaining()) {
    s.error(stReadError, static_cast<int>(length));
    return {};
  }
  std::string str(length, '\0');
  s.read(str.data(), length);
  return s.ok() ? str : std::string();
}

}  // namespace

std::string TStream::readString(size_t maxLength) { return readChars(*this, readByte(), maxLength); }

std::string TStream::readLongString(size_t maxLength) { return readChars(*this, readWord(), maxLength); }

void TStream::writeByte(uint8_t b) { write(&b, 1); }

void TStream::writeWord(uint16_t w) {
  uint8_t b[2] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)};
  write(b, 2);
}

void TStream::writeLong(uint32_t l) {
  uint8_t b[4] = {static_cast<uint8_t>(l), static_cast<uint8_t>(l >> 8), static_cast<uint8_t>(l >> 16),
                  static_cast<uint8_t>(l >> 24)};
  write(b, 4);
}

void TStream::writeString(std::string_view str) {
  // Checked before the length is written, so a string that is too long leaves no partial record.
  if (str.size() > 255) {
    error(stWriteError, static_cast<int>(std::min<size_t>(str.size(), INT32_MAX)));
    return;
  }
  writeByte(static_cast<uint8_t>(str.size()));
  write(str.data(), str.size());
}

void TStream::writeLongString(std::string_view str) {
  if (str.size() > 0xFFFF) {
    error(stWriteError, static_cast<int>(std::min<size_t>(str.size(), INT32_MAX)));
    return;
  }
  writeWord(static_cast<uint16_t>(str.size()));
  write(str.data(), str.size());
}

// --- Objects -------------------------------------------------------------------------

TView* TStream::get() {
  uint16_t type = readWord();
  // A null answer can mean a stored null view or a failure; ok() tells them apart.
  if (!ok() || type == 0) return nullptr;
  const TStreamRec* rec = findStreamRec(type);
  if (!rec) {
    error(stGetError, type);
    return nullptr;
  }
  // Loading a group can come back into get for its subviews, so this bounds the recursion however
  // deep the data nests.
  if (nesting_ >= maxStreamNesting) {
    error(stBadData, type);
    return nullptr;
  }
  ++nesting_;
  TView* p = rec->load(*this);
  --nesting_;
  // An object whose load ran into an error is destroyed here, so the caller never receives a
  // half-read view.
  if (!ok()) {
    delete p;
    return nullptr;
  }
  return p;
}

void TStream::refuse(TView* p) {
  delete p;
  error(stBadData, 0);
}

void TStream::put(const TView* p) {
  if (!ok()) return;
  if (!p) {
    writeWord(0);
    return;
  }
  // typeid on the dereferenced pointer gives the object's own class, not TView.
  const TStreamRec* rec = findStreamRec(typeid(*p));
  if (!rec) {
    error(stPutError, 0);
    return;
  }
  writeWord(rec->objType);
  rec->store(*this, *p);
}

// --- View references -----------------------------------------------------------------

void TStream::putPeerRef(const TView* p) {
  int index = 0;
  // Only the innermost group being stored counts; without one the reference is written as 0, which
  // loads as null.
  if (p && !owners_.empty() && !owners_.back().loading) index = owners_.back().group->indexOf(p);
  writeWord(static_cast<uint16_t>(index));
}

void TStream::getPeerRef(void* slot, PeerFill fill) {
  // The slot is nulled first, so it holds a defined value if the reference is absent or cannot be
  // resolved.
  fill(slot, nullptr);
  uint16_t index = readWord();
  if (!ok() || index == 0) return;
  if (owners_.empty() || !owners_.back().loading) {
    // A view loaded on its own has no group for the reference to count in.
    error(stBadData, index);
    return;
  }
  // The sibling may not be loaded yet, so only its index is kept. The slot must stay at the same
  // address until the group's scope ends.
  owners_.back().fixups.push_back({slot, fill, index});
}

void TStream::resolveFixups(Owner& o) {
  if (o.fixups.empty()) return;
  // The subviews by index: first() has the highest, last has 1.
  std::vector<TView*> byIndex;
  // The subviews form a ring in which last->next is the first. Of three views the first has index
  // 3 and the last index 1, so after the reversal index i sits at i - 1.
  if (TView* last = o.group->last) {
    for (TView* p = last->next;; p = p->next) {
      byIndex.push_back(p);
      if (p == last) break;
    }
    std::reverse(byIndex.begin(), byIndex.end());
  }
  for (const Fixup& f : o.fixups) {
    // The index is at least 1 here because getPeerRef drops 0. A fill that answers false rejects
    // the view and makes the data bad.
    if (f.index > byIndex.size() || !f.fill(f.slot, byIndex[f.index - 1])) {
      error(stBadData, f.index);
      return;
    }
  }
}

TStream::OwnerScope::OwnerScope(TStream& s, const TGroup* group, bool loading) : s_(s), loading_(loading) {
  s_.owners_.push_back({group, loading, {}});
}

TStream::OwnerScope::~OwnerScope() {
  // The subviews must be in the group before the scope ends, or their indexes find nothing. After
  // a failed load the slots keep their nulls.
  if (loading_ && s_.ok()) s_.resolveFixups(s_.owners_.back());
  s_.owners_.pop_back();
}

// --- TMemoryStream -------------------------------------------------------------------

TMemoryStream::TMemoryStream(const void* data, size_t size)
    : data_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

bool TMemoryStream::doRead(void* buf, size_t count) {
  // setPos never moves past the end, so this subtraction cannot wrap. A read that asks for too
  // much takes nothing.
  if (count > data_.size() - pos_) {
    error(stReadError, static_cast<int>(std::min<size_t>(pos_, INT32_MAX)));
    return false;
  }
  std::memcpy(buf, data_.data() + pos_, count);
  pos_ += count;
  return true;
}

bool TMemoryStream::doWrite(const void* buf, size_t count) {
  if (count > data_.max_size() - pos_) {
    error(stWriteError, 0);
    return false;
  }
  // Writing inside the data overwrites it and grows only by the excess: 4 bytes at position 8 of
  // 10 make the size 12.
  if (pos_ + count > data_.size()) data_.resize(pos_ + count);
  std::memcpy(data_.data() + pos_, buf, count);
  pos_ += count;
  return true;
}

bool TMemoryStream::doSetPos(size_t pos) {
  pos_ = pos;
  return true;
}

// --- TFileStream ---------------------------------------------------------------------

TFileStream::TFileStream(const std::string& path, uint16_t mode) : mode_(mode) {
  // This stands as the result for any mode other than the two below.
  platform::FileError e = platform::FileError::InvalidName;
  if (mode == stCreate) {
    e = file_.create(path);
  } else if (mode == stOpenRead) {
    e = file_.openRead(path);
    if (e == platform::FileError::None) e = file_.size(fileSize_);
  }
  if (e != platform::FileError::None) {
    file_.abandon();
    error(stInitError, static_cast<int>(e));
  }
}

// An error met while closing here is lost with the object; call close first and check status when
// the outcome matters.
TFileStream::~TFileStream() { close(); }

size_t TFileStream::doGetSize() {
  // Bytes still in the buffer count towards the size, so positions among them can be reached
  // before a flush.
  if (mode_ == stCreate) return std::max<size_t>(fileSize_, bufStart_ + buffer_.size());
  return fileSize_;
}

bool TFileStream::flushBuffer() {
  // When reading, the buffer holds bytes that came from the file, and there is nothing to write
  // back.
  if (mode_ != stCreate || buffer_.empty()) return true;
  size_t written = 0;
  platform::FileError e = file_.seek(bufStart_);
  if (e == platform::FileError::None) e = file_.write(buffer_.data(), buffer_.size(), written);
  size_t end = bufStart_ + buffer_.size();
  buffer_.clear();
  if (e != platform::FileError::None) {
    error(stWriteError, static_cast<int>(e));
    return false;
  }
  fileSize_ = std::max<size_t>(fileSize_, end);
  return true;
}

void TFileStream::flush() {
  if (ok()) flushBuffer();
}

void TFileStream::close() {
  if (!file_.isOpen()) return;
  flush();
  platform::FileError e = file_.close();
  if (e != platform::FileError::None) error(mode_ == stCreate ? stWriteError : stError, static_cast<int>(e));
}

bool TFileStream::fill() {
  // doRead has checked the count against the size, so pos_ lies before the end and at least one
  // byte is wanted.
  size_t want = static_cast<size_t>(std::min<uint64_t>(bufferSize, fileSize_ - pos_));
  buffer_.resize(want);
  bufStart_ = pos_;
  size_t got = 0;
  platform::FileError e = file_.seek(pos_);
  if (e == platform::FileError::None) e = file_.read(buffer_.data(), want, got);
  buffer_.resize(got);
  if (e != platform::FileError::None || got < want) {
    // The file shrank since it was opened, or the disk failed.
    error(stReadError, static_cast<int>(e));
    return false;
  }
  return true;
}

bool TFileStream::doRead(void* buf, size_t count) {
  if (mode_ != stOpenRead || !file_.isOpen()) {
    error(stError, 0);
    return false;
  }
  if (count > fileSize_ - pos_) {
    error(stReadError, static_cast<int>(std::min<size_t>(pos_, INT32_MAX)));
    return false;
  }
  auto* out = static_cast<uint8_t*>(buf);
  while (count > 0) {
    // The buffer covers bufStart_ up to its size; a move within that span costs no new disk read.
    if (pos_ < bufStart_ || pos_ >= bufStart_ + buffer_.size()) {
      if (!fill()) return false;
    }
    size_t at = pos_ - bufStart_;
    size_t n = std::min(count, buffer_.size() - at);
    std::memcpy(out, buffer_.data() + at, n);
    out += n;
    pos_ += n;
    count -= n;
  }
  return true;
}

bool TFileStream::doWrite(const void* buf, size_t count) {
  if (mode_ != stCreate || !file_.isOpen()) {
    error(stError, 0);
    return false;
  }
  // The buffer holds one unbroken run. With bytes 0 to 99 waiting and the position set back to 10,
  // they are written out first and a new run starts at 10.
  if (!buffer_.empty() && pos_ != bufStart_ + buffer_.size() && !flushBuffer()) return false;
  if (buffer_.empty()) bufStart_ = pos_;
  const auto* in = static_cast<const uint8_t*>(buf);
  buffer_.insert(buffer_.end(), in, in + count);
  pos_ += count;
  // One large write may take the buffer past bufferSize; it is then written out whole.
  return buffer_.size() < bufferSize || flushBuffer();
}

bool TFileStream::doSetPos(size_t pos) {
  // The buffer is left as it is; the next read or write compares the position with it.
  pos_ = pos;
  return true;
}
