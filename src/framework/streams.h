#pragma once
// Typed object streams: views written to bytes and read back.
//
// Encoding. Bytes are written as they are, words as 16 bits and longs as 32 bits,
// little-endian; a string is a length byte and that many characters, a long string a
// length word and that many characters. An object is its type number (a word, 0 for
// nil) followed by whatever its type's store method writes; get() reads the number,
// finds the registered type and runs its load constructor, which reads the same fields
// in the same order. A type's stream form is the inherited form followed by its own
// fields.
//
// References between views. A view that points at another view of the same group (a
// label's link, a list's scroll bars) writes a peer reference: the other view's index
// in the group being stored (TGroup::indexOf, 1-based from the back; 0 is nil). Loading
// such a reference only notes where the pointer goes; the group fills it in once all
// its subviews are loaded, so a view may refer to one stored after it. A group's own
// pointers to its subviews (its current view, a window's frame) are subview
// references, read after the subviews and resolved at once. A reference is checked
// against the type of the pointer it fills: a list's scroll bar is a TScrollBar, or the
// stream is refused. A reference to a view outside the group being stored, or from a
// view stored on its own, is written as nil.
//
// Errors. The first error sets status and errorInfo and sticks until reset(): reads
// then answer zeros, writes are dropped and get() answers nil. A load constructor may
// therefore read on regardless; get() destroys whatever it built when the stream
// failed on the way, so a cut or corrupt stream gives nil, sets an error and leaks
// nothing. Nothing is read or written outside the stream's data: a read past its end
// is an error, counts and lengths from the stream are checked before they are used.
//
// Type numbers of the framework's own types (the editors use 70 to 74, the ASCII
// chart 10030 to 10032; 0 is nil). Each registration also makes the ones it builds on.
//   registerObjects:  1 TView, 2 TGroup
//   registerViews:    3 TFrame, 4 TScrollBar, 5 TWindow, 6 TBackground, 7 TDesktop,
//                     8 TListViewer
//   registerDialogs:  20 TDialog, 21 TButton, 22 TStaticText, 23 TParamText,
//                     24 TLabel, 25 TInputLine, 26 THistory, 27 TCheckBoxes,
//                     28 TRadioButtons, 29 TListBox
//   registerMenus:    40 TMenuBar, 41 TStatusLine

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "framework/group.h"
#include "platform/files.h"

// Stream states (TStream::status).
inline constexpr int stOk = 0;
inline constexpr int stError = -1;       // the stream cannot be used as asked (a read on a write-only file)
inline constexpr int stInitError = -2;   // the file could not be opened; errorInfo is the FileError
inline constexpr int stReadError = -3;   // a read or a position past the end, or a failed read
inline constexpr int stWriteError = -4;  // a failed write, or a string too long for its length byte
inline constexpr int stGetError = -5;    // get() met a type number that is not registered (errorInfo)
inline constexpr int stPutError = -6;    // put() was given an object of a type that is not registered
inline constexpr int stBadData = -7;     // the data contradicts itself: a reference to no view or to a
                                         // view of the wrong type, a length beyond its bound, objects
                                         // nested deeper than maxStreamNesting

// Objects nested deeper than this (groups within groups) are refused as bad data, so a
// corrupt stream cannot exhaust the stack.
inline constexpr int maxStreamNesting = 64;

// The registration record of a stream-storable type: its number, the type itself
// (vmtLink, matched against the dynamic type of what put() is given), the load
// constructor and the store method. streamRec<T>() makes one.
struct TStreamRec {
  uint16_t objType = 0;
  const std::type_info* vmtLink = nullptr;
  TView* (*load)(TStream& s) = nullptr;
  void (*store)(TStream& s, const TView& v) = nullptr;
  TStreamRec* next = nullptr;
};

// The record of T: loads with T's stream constructor T(TStream&), stores with
// StoreAs::store (T's own by default; a type that adds no stored fields names its base).
// A constant expression, so that records can be constinit and registered from anywhere.
template <class T, class StoreAs = T>
constexpr TStreamRec streamRec(uint16_t objType) {
  TStreamRec rec;
  rec.objType = objType;
  rec.vmtLink = &typeid(T);
  rec.load = [](TStream& s) -> TView* { return new T(s); };
  rec.store = [](TStream& s, const TView& v) { static_cast<const T&>(v).StoreAs::store(s); };
  return rec;
}

// Adds a record to the list of registered types (it must live as long as the program).
// A record with type number 0, without a type or entry points, or whose number or type
// is already registered, is refused: false.
bool registerType(TStreamRec& rec);
const TStreamRec* findStreamRec(uint16_t objType);
const TStreamRec* findStreamRec(const std::type_info& type);

// The framework's own registrations (numbers above). Each may be called more than once.
void registerObjects();
void registerViews();
void registerDialogs();
void registerMenus();

extern TStreamRec rView, rGroup, rFrame, rScrollBar, rWindow, rBackground, rDesktop, rListViewer;
extern TStreamRec rDialog, rButton, rStaticText, rParamText, rLabel, rInputLine, rHistory, rCheckBoxes,
    rRadioButtons, rListBox;
extern TStreamRec rMenuBar, rStatusLine;

class TStream {
 public:
  TStream() = default;
  virtual ~TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Records the first error; later ones are dropped so that the cause stays visible.
  virtual void error(int code, int info);
  void reset() {
    status = stOk;
    errorInfo = 0;
  }
  bool ok() const { return status == stOk; }

  // --- Position, in bytes from the start.
  size_t getPos();
  size_t getSize();
  size_t remaining();
  // Moves to pos, which may be the end but not past it.
  void setPos(size_t pos);
  // Moves by delta bytes from the current position (skips forward when positive).
  void seek(int64_t delta);

  // --- Raw bytes. A read that cannot be satisfied whole fills buf with zeros.
  void read(void* buf, size_t count);
  void write(const void* buf, size_t count);

  uint8_t readByte();
  uint16_t readWord();
  uint32_t readLong();
  int16_t readInt() { return static_cast<int16_t>(readWord()); }
  // A length byte and the characters; a string longer than maxLength is bad data.
  std::string readString(size_t maxLength = 255);
  // A length word and the characters; longer than maxLength is bad data.
  std::string readLongString(size_t maxLength = 0xFFFF);
  void writeByte(uint8_t b);
  void writeWord(uint16_t w);
  void writeLong(uint32_t l);
  void writeInt(int v) { writeWord(static_cast<uint16_t>(v)); }
  // Strings longer than their length field can count are refused with stWriteError.
  void writeString(std::string_view str);
  void writeLongString(std::string_view str);

  // --- Objects by type number.
  TView* get();
  // get() of an object that must be a T: any other type is bad data.
  template <class T>
  T* getAs() {
    TView* p = get();
    T* t = dynamic_cast<T*>(p);
    if (p && !t) refuse(p);
    return t;
  }
  void put(const TView* p);

  int status = stOk;
  int errorInfo = 0;

 protected:
  // The primitives of a kind of stream. doRead and doWrite answer false when they
  // could not move count bytes, after calling error() with the reason.
  virtual bool doRead(void* buf, size_t count) = 0;
  virtual bool doWrite(const void* buf, size_t count) = 0;
  virtual size_t doGetPos() = 0;
  virtual size_t doGetSize() = 0;
  virtual bool doSetPos(size_t pos) = 0;

 private:
  friend class TView;
  friend class TGroup;
  // --- View references, for TView's and TGroup's reference methods.
  // How a loaded reference fills its pointer: false when the view has the wrong type.
  using PeerFill = bool (*)(void* slot, TView* view);
  void putPeerRef(const TView* p);
  void getPeerRef(void* slot, PeerFill fill);

  // While a group loads or stores its subviews, it is the owner that peer references
  // count in. The scope also fills in the noted peer references when it closes.
  class OwnerScope {
   public:
    OwnerScope(TStream& s, const TGroup* group, bool loading);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

   private:
    TStream& s_;
    bool loading_;
  };

  struct Fixup {
    void* slot;
    PeerFill fill;
    uint16_t index;
  };
  struct Owner {
    const TGroup* group;
    bool loading;
    std::vector<Fixup> fixups;
  };
  void refuse(TView* p);
  void resolveFixups(Owner& o);

  std::vector<Owner> owners_;
  int nesting_ = 0;
};

// A stream over bytes in memory, which grows as it is written. A new stream is empty;
// one made from bytes reads a copy of them from the start.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  TMemoryStream(const void* data, size_t size);
  explicit TMemoryStream(std::string_view bytes) : TMemoryStream(bytes.data(), bytes.size()) {}

  const std::vector<uint8_t>& bytes() const { return data_; }
  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size());
  }

 protected:
  bool doRead(void* buf, size_t count) override;
  bool doWrite(const void* buf, size_t count) override;
  size_t doGetPos() override { return pos_; }
  size_t doGetSize() override { return data_.size(); }
  bool doSetPos(size_t pos) override;

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};

// File stream modes.
inline constexpr uint16_t stCreate = 1;    // a new file (an existing one is emptied), written
inline constexpr uint16_t stOpenRead = 2;  // an existing file, read

// A stream over a file, buffered. A file that cannot be opened leaves the stream in
// stInitError with the FileError in errorInfo. The buffered bytes reach the file when
// the position moves, on flush() and close(), and when the stream is destroyed; only
// close() reports whether the file was written whole.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& path, uint16_t mode);
  ~TFileStream() override;

  void flush();
  // Flushes and closes the file; any failure shows in status.
  void close();

 protected:
  bool doRead(void* buf, size_t count) override;
  bool doWrite(const void* buf, size_t count) override;
  size_t doGetPos() override { return pos_; }
  size_t doGetSize() override;
  bool doSetPos(size_t pos) override;

 private:
  static constexpr size_t bufferSize = 4096;
  bool fill();
  bool flushBuffer();

  platform::File file_;
  uint16_t mode_;
  uint64_t fileSize_ = 0;        // read mode: the file's size when opened
  size_t pos_ = 0;               // the stream's position
  size_t bufStart_ = 0;          // file position of buffer_[0]
  std::vector<uint8_t> buffer_;  // read: bytes read ahead; write: bytes not yet written
};

// --- View references (declared in view.h and group.h).

template <class T>
void TView::getPeerViewPtr(TStream& s, T*& p) {
  s.getPeerRef(&p, [](void* slot, TView* view) {
    T* t = dynamic_cast<T*>(view);
    *static_cast<T**>(slot) = t;
    return t || !view;
  });
}

template <class T>
void TGroup::getSubViewPtr(TStream& s, T*& p) const {
  p = nullptr;
  uint16_t index = s.readWord();
  if (!s.ok() || index == 0) return;
  p = dynamic_cast<T*>(at(index));
  if (!p) s.error(stBadData, index);
}
