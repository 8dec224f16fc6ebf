// Typed streams: the encoding of numbers and strings, positions, registration, objects
// by type number, groups with peer and subview references, cut and corrupt streams,
// and file streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/button.h"
#include "framework/cluster.h"
#include "framework/desktop.h"
#include "framework/dialog.h"
#include "framework/frame.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "framework/label.h"
#include "framework/listviewer.h"
#include "framework/menus.h"
#include "framework/scrollbar.h"
#include "framework/statictext.h"
#include "framework/statusline.h"
#include "framework/streams.h"
#include "framework/window.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"
#include "support/platform/tempdir.h"

namespace {

// A view with two peer references (one to any view, one to a scroll bar) and a count
// of live instances, so that a test can tell that a refused stream leaked nothing.
class Linked : public TView {
 public:
  // Raises the count that the destructor lowers, so Linked::live is the number of instances that
  // still exist.
  explicit Linked(const TRect& r) : TView(r) { ++live; }
  // Reads the fields in the order in which store writes them: the TView form, the two references,
  // then the tag. A peer may be stored after this view and so not exist yet, which means the
  // pointers can only be relied on once the whole group has been loaded, not inside this
  // constructor.
  explicit Linked(TStream& s) : TView(s) {
    // Counted before the reads, so an object that is given up because a later read failed is still
    // balanced by its destructor.
    ++live;
    getPeerViewPtr(s, peer);
    getPeerViewPtr(s, bar);
    tag = s.readString();
  }
  ~Linked() override { --live; }
  // The base form has to go first because the loading constructor hands the stream to TView before
  // it reads anything of its own. The tests that patch bytes rely on this layout: the peer
  // reference is the word right after the view form and the bar reference is the word after that.
  void store(TStream& s) const override {
    TView::store(s);
    putPeerViewPtr(s, peer);
    putPeerViewPtr(s, bar);
    s.writeString(tag);
  }

  // Both references start as nil, and store writes whatever they point at as an index in the
  // owner. They do not own the view: the group frees its subviews.
  TView* peer = nullptr;
  TScrollBar* bar = nullptr;
  std::string tag;
  static int live;
};
int Linked::live = 0;

// A type that is never registered.
class Unregistered : public TView {
 public:
  using TView::TView;
};

// The number goes out as the first word of a stored Linked. Lookup answers with the address of
// this very record, so it must live as long as the registration does, hence the static storage.
TStreamRec rLinked = streamRec<Linked>(9001);

// The size of the TView form: six words of geometry, two bytes, four words.
constexpr size_t viewForm = 22;

// Runs before each test although registrations outlast a test. From the second call on,
// registering rLinked answers false because it is already there, and that answer is ignored on
// purpose.
void registerAll() {
  registerDialogs();
  registerMenus();
  registerType(rLinked);
}

// The helpers turn a view into bytes and back, so a test can compare, cut or patch the stored
// form. The instance count is set to zero before a test and checked after it, which makes a Linked
// view that was not freed fail the test that left it.
class Streams : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAll();
    Linked::live = 0;
  }
  void TearDown() override { EXPECT_EQ(Linked::live, 0) << "a Linked view leaked"; }

  // The result begins with the two bytes of the type number, so offsets into it are written as 2
  // plus the offset in the object's own form. It is a copy, because the stream and its buffer end
  // with this function. The view stays with the caller.
  static std::string stored(const TView* p) {
    TMemoryStream s;
    s.put(p);
    EXPECT_EQ(s.status, stOk);
    return std::string(s.view());
  }
  template <class T>
  static T* loaded(std::string_view bytes) {
    // The object belongs to the caller, who must check it for null first, since the expectations
    // here do not stop the test. Nothing may remain in the stream: a load that reads fewer bytes
    // than store wrote would otherwise pass unnoticed.
    TMemoryStream s(bytes);
    T* p = s.getAs<T>();
    EXPECT_EQ(s.status, stOk) << "errorInfo " << s.errorInfo;
    EXPECT_EQ(s.remaining(), 0u);
    return p;
  }
  // Loading bytes must fail with code, answer nil and leave nothing behind.
  static void refused(std::string_view bytes, int code) {
    // Callers must have deleted their own Linked views before this, because the count has to be
    // zero at the end. The delete does nothing when the load was refused as expected, and frees
    // the object when the expectation failed.
    TMemoryStream s(bytes);
    TView* p = s.get();
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(s.status, code);
    delete p;
    EXPECT_EQ(Linked::live, 0);
  }
  // Overwrites two bytes, low byte first, as the streams store a word; at + 1 must lie inside the
  // string. Writing 9 gives 09 00, and -1 cast to a word gives FF FF.
  static void setWord(std::string& bytes, size_t at, uint16_t w) {
    bytes[at] = static_cast<char>(w & 0xFF);
    bytes[at + 1] = static_cast<char>(w >> 8);
  }
};

TEST_F(Streams, NumbersAndStringsAreLittleEndianWithLengthPrefixes) {
  TMemoryStream s;
  s.writeByte(0x12);
  s.writeWord(0x3456);
  s.writeLong(0x789ABCDE);
  s.writeInt(-2);
  s.writeString("abc");
  s.writeString("");
  // The long form has a length of two bytes: 300 is 0x012C and so appears as 2C 01 in the expected
  // bytes. The short form has a single length byte and could not hold it.
  s.writeLongString(std::string(300, 'x'));
  char raw[2] = {'\0', '\xFF'};
  s.write(raw, 2);
  ASSERT_EQ(s.status, stOk);
  // The literal is split after \x03 because a hex escape takes in all hex digits that follow, and
  // a, b and c are hex digits.
  const char numbers[] =
      "\x12\x56\x34\xDE\xBC\x9A\x78\xFE\xFF\x03"
      "abc\x00\x2C\x01";
  // The length 16 is given because the bytes contain a zero, at which a plain C string would end.
  // It is 1 + 2 + 4 + 2 for the numbers, 4 for "abc" with its length, 1 for the empty string and 2
  // for the long length.
  std::string expected = std::string(numbers, 16) + std::string(300, 'x') + std::string(raw, 2);
  EXPECT_EQ(std::string(s.view()), expected);

  // Reads and writes share one position, so the stream has to go back to the start before the
  // values are read in the order they were written.
  s.setPos(0);
  EXPECT_EQ(s.readByte(), 0x12);
  EXPECT_EQ(s.readWord(), 0x3456);
  EXPECT_EQ(s.readLong(), 0x789ABCDEu);
  EXPECT_EQ(s.readInt(), -2);
  EXPECT_EQ(s.readString(), "abc");
  EXPECT_EQ(s.readString(), "");
  EXPECT_EQ(s.readLongString(), std::string(300, 'x'));
  // Filled with a value that neither raw byte has, so the comparison fails if read leaves the
  // buffer untouched.
  char back[2] = {1, 1};
  s.read(back, 2);
  EXPECT_EQ(std::memcmp(back, raw, 2), 0);
  EXPECT_EQ(s.status, stOk);
  EXPECT_EQ(s.remaining(), 0u);
}

TEST_F(Streams, ReadingPastTheEndFailsAndTheErrorSticks) {
  TMemoryStream s(std::string_view("\x01\x02\x03", 3));
  EXPECT_EQ(s.readWord(), 0x0201);
  // The word needs two bytes and only the third is left, so the read answers zero and the position
  // stays at 2 instead of moving to the end.
  EXPECT_EQ(s.readWord(), 0);  // one byte left: not half a word
  EXPECT_EQ(s.status, stReadError);
  EXPECT_EQ(s.getPos(), 2u);
  // Once failed, even a byte that is there reads as zero and writes are dropped.
  EXPECT_EQ(s.readByte(), 0);
  // The position is 2, so a write that went through would overwrite the third byte and leave the
  // size at 3. The size alone does not prove it was dropped; reading 3 after the reset does.
  s.writeByte(9);
  EXPECT_EQ(s.getSize(), 3u);
  s.error(stBadData, 5);
  EXPECT_EQ(s.status, stReadError) << "the first error stays";
  // Clears the error but not the position, so the next read takes the third byte, which the failed
  // reads did not consume.
  s.reset();
  EXPECT_EQ(s.readByte(), 3);
  EXPECT_EQ(s.status, stOk);
}

TEST_F(Streams, StringLengthsAreCheckedAgainstTheDataAndTheirBounds) {
  // clang-format off
  struct Case {
    // The raw input, a length followed by characters. The literals are split after the length so
    // that the letters are not taken into the hex escape.
    std::string bytes;
    // The bound is inclusive: the last case has length 3 with bound 3 and loads. A length above
    // the bound is bad data even when the characters are all there, while a length within the
    // bound but beyond the data is a read error.
    size_t maxLength;
    bool longForm;
    int status;
  } cases[] = {
      {std::string("\x05" "ab", 3), 255, false, stReadError},       // claims more than there is
      {std::string("\xFF\xFF" "ab", 4), 0xFFFF, true, stReadError},  // a huge long string
      {std::string("\x04" "abcd", 5), 3, false, stBadData},           // longer than its bound
      {std::string("\x03\x00" "abc", 5), 3, true, stOk},
  };
  // clang-format on
  for (const Case& c : cases) {
    TMemoryStream s(c.bytes);
    std::string str = c.longForm ? s.readLongString(c.maxLength) : s.readString(c.maxLength);
    EXPECT_EQ(s.status, c.status) << testing::PrintToString(c.bytes);
    // A refused string comes back empty, not as the part that could have been read.
    EXPECT_EQ(str, c.status == stOk ? "abc" : "");
  }

  TMemoryStream w;
  // One more than the length byte can hold, since 255 is its highest value.
  w.writeString(std::string(256, 'a'));
  EXPECT_EQ(w.status, stWriteError);
  EXPECT_EQ(w.getSize(), 0u) << "nothing of a refused string is written";
}

TEST_F(Streams, PositionsMoveWithinTheDataOnly) {
  TMemoryStream s(std::string_view("abcdef"));
  EXPECT_EQ(s.getSize(), 6u);
  // seek is relative to the current position and setPos is absolute. From 0 it goes to 4, reading
  // 'e' leaves 5, and seeking by -3 lands on 2, which is 'c'.
  s.seek(4);
  EXPECT_EQ(s.readByte(), 'e');
  s.seek(-3);
  EXPECT_EQ(s.readByte(), 'c');
  s.setPos(6);  // the end itself is a position
  EXPECT_EQ(s.status, stOk);
  EXPECT_EQ(s.remaining(), 0u);

  // From position 6 these aim at 7, at -1 and far outside on both sides. 6 + INT64_MAX does not
  // fit in an int64_t, so the range test behind seek cannot depend on a plain sum. A refused move
  // leaves the position where it was.
  for (int64_t delta : {int64_t{1}, int64_t{-7}, INT64_MIN, INT64_MAX}) {
    TMemoryStream t(std::string_view("abcdef"));
    t.setPos(6);
    t.seek(delta);
    EXPECT_EQ(t.status, stReadError) << delta;
    EXPECT_EQ(t.getPos(), 6u);
  }
  TMemoryStream t(std::string_view("abc"));
  t.setPos(4);
  EXPECT_EQ(t.status, stReadError);

  // Writing after a move back overwrites; writing at the end grows.
  TMemoryStream w;
  // Four zero bytes come first. 0x4241 written at 1 puts 'A' and then 'B' over the two in the
  // middle, and 'C' at 4 is the one byte that lengthens the data, giving five.
  w.writeLong(0);
  w.setPos(1);
  w.writeWord(0x4241);
  w.setPos(4);
  w.writeByte('C');
  EXPECT_EQ(std::string(w.view()), std::string("\0AB\0C", 5));
}

TEST_F(Streams, RegistrationRefusesDuplicatesAndIncompleteRecords) {
  // Four records, each with one reason to be refused: a number already taken, a type already
  // registered, the number zero that stands for nil in a stream, and no load function. They are
  // static so that their addresses would stay good if one were accepted.
  static TStreamRec sameNumber = streamRec<Unregistered>(9001);
  static TStreamRec sameType = streamRec<Linked>(9002);
  static TStreamRec zero = streamRec<Unregistered>(0);
  static TStreamRec noLoad = [] {
    TStreamRec r = streamRec<Unregistered>(9003);
    r.load = nullptr;
    return r;
  }();
  // SetUp has registered this record already, so the second attempt is a duplicate in both number
  // and type.
  EXPECT_FALSE(registerType(rLinked)) << "already registered";
  EXPECT_FALSE(registerType(sameNumber));
  EXPECT_FALSE(registerType(sameType));
  EXPECT_FALSE(registerType(zero));
  EXPECT_FALSE(registerType(noLoad));
  EXPECT_EQ(findStreamRec(9001), &rLinked);
  EXPECT_EQ(findStreamRec(typeid(Linked)), &rLinked);
  // Three of the refused records were for this type, so finding nothing shows that a refusal
  // leaves no half-made entry behind, whether looked up by type or by number.
  EXPECT_EQ(findStreamRec(typeid(Unregistered)), nullptr);
  EXPECT_EQ(findStreamRec(9003), nullptr);
  // The framework's own numbers.
  EXPECT_EQ(findStreamRec(1), &rView);
  EXPECT_EQ(findStreamRec(2), &rGroup);
  EXPECT_EQ(findStreamRec(typeid(TScrollBar)), &rScrollBar);
}

TEST_F(Streams, ObjectsGoByTypeNumberAndNilIsZero) {
  TMemoryStream s;
  TView v(TRect(1, 2, 3, 4));
  s.put(&v);
  s.put(nullptr);
  // A type number and the view form make 24 bytes, and nil adds just its zero word, so the total
  // is 26.
  EXPECT_EQ(s.getSize(), 2 + viewForm + 2);
  EXPECT_EQ(s.view().substr(0, 2), std::string_view("\x01\x00", 2));
  EXPECT_EQ(s.view().substr(2 + viewForm), std::string_view("\x00\x00", 2));
  s.setPos(0);
  TView* p = s.get();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(typeid(*p), typeid(TView));
  EXPECT_EQ(p->getBounds(), TRect(1, 2, 3, 4));
  delete p;
  // A stored nil and a failed load both give a null pointer; the status is what tells them apart.
  EXPECT_EQ(s.get(), nullptr);
  EXPECT_EQ(s.status, stOk);

  // An unknown number is refused and told.
  refused(std::string("\x39\x30", 2) + std::string(viewForm, '\0'), stGetError);
  // 39 30 is 0x3039, or 12345. The stream holds nothing but the number, so the refusal comes from
  // the lookup and not from missing view data, and errorInfo carries the number that was not
  // found.
  TMemoryStream u(std::string_view("\x39\x30", 2));
  EXPECT_EQ(u.get(), nullptr);
  EXPECT_EQ(u.errorInfo, 12345);
  // A type that was never registered cannot be written.
  Unregistered x(TRect(0, 0, 1, 1));
  TMemoryStream w;
  // The type is looked up before anything is written, so not even a type number is left in the
  // stream.
  w.put(&x);
  EXPECT_EQ(w.status, stPutError);
  EXPECT_EQ(w.getSize(), 0u);
  // getAs refuses an object of another type.
  TMemoryStream a(stored(&v));
  // The stream itself holds a well-formed TView. What fails is the type asked for, so the status
  // is bad data and not a read error.
  EXPECT_EQ(a.getAs<TScrollBar>(), nullptr);
  EXPECT_EQ(a.status, stBadData);
}

TEST_F(Streams, ViewFieldsRoundTripAndOnlyLastingStateIsKept) {
  TView v(TRect(-3, 4, 20, 9));
  v.cursor = {5, 2};
  v.growMode = gfGrowHiX | gfGrowRel;
  v.dragMode = dmDragMove | dmLimitAll;
  v.helpCtx = 0xBEEF;
  // Sets the lasting bits together with those that depend on the owner, the focus or a running
  // drag. The first five should come back; the other six describe a moment on the screen and must
  // be clear in the loaded view.
  v.state = sfVisible | sfCursorVis | sfCursorIns | sfShadow | sfDisabled | sfActive | sfSelected |
            sfFocused | sfModal | sfExposed | sfDragging;
  v.options = ofSelectable | ofFramed | ofCentered;
  v.eventMask = evBroadcast | evMouseWheel;
  TView* p = loaded<TView>(stored(&v));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->origin, v.origin);
  EXPECT_EQ(p->size, v.size);
  EXPECT_EQ(p->cursor, v.cursor);
  EXPECT_EQ(p->growMode, v.growMode);
  EXPECT_EQ(p->dragMode, v.dragMode);
  EXPECT_EQ(p->helpCtx, v.helpCtx);
  EXPECT_EQ(p->state, sfVisible | sfCursorVis | sfCursorIns | sfShadow | sfDisabled);
  EXPECT_EQ(p->options, v.options);
  EXPECT_EQ(p->eventMask, v.eventMask);
  // A loaded view belongs to no group until someone inserts it.
  EXPECT_EQ(p->owner, nullptr);
  delete p;

  // A negative size cannot come from a view, nor one wider or taller than a draw
  // buffer holds: drawing it would read past the buffer.
  for (size_t at : {2 + 4, 2 + 6})
    for (int bad : {-1, maxViewWidth + 1}) {
      // After the type number the form starts with the origin, so the width is at 2 + 4 and the
      // height at 2 + 6. Stored afresh on each pass, so only one field is wrong at a time.
      // maxViewWidth + 1 is the smallest size above the limit, and the height is held to the same
      // limit.
      std::string bytes = stored(&v);
      setWord(bytes, at, static_cast<uint16_t>(bad));
      refused(bytes, stBadData);
    }
}

// A group of: a Linked view whose peer is stored after it and whose bar is a scroll
// bar, the scroll bar, a plain view that is current, and a Linked view pointing back
// at the first; front to back as listed.
struct Sample {
  // Owns the four views: deleting the group frees them, and the other pointers are then dangling.
  TGroup* group;
  Linked* first;
  TScrollBar* bar;
  TView* plain;
  Linked* back;
};

// Views are inserted from back to front, because a new one goes in front of those already there.
// Streams hold them front to back, while references count from 1 at the back: back is 1, plain 2,
// bar 3 and first 4.
Sample makeSample() {
  Sample s;
  s.group = new TGroup(TRect(0, 0, 40, 12));
  s.back = new Linked(TRect(1, 1, 5, 2));
  s.plain = new TView(TRect(2, 2, 6, 3));
  // Set before setCurrent below, which needs a view that can be selected.
  s.plain->options |= ofSelectable;
  s.bar = new TScrollBar(TRect(39, 0, 40, 12));
  s.bar->setParams(7, 0, 50, 10, 1);
  s.first = new Linked(TRect(3, 3, 9, 4));
  s.group->insert(s.back);
  s.group->insert(s.plain);
  s.group->insert(s.bar);
  s.group->insert(s.first);
  // The links are made after both ends exist. A reference is written as an index in the owner, so
  // the target must be in the same group when the sample is stored, or it goes out as nil.
  s.first->peer = s.back;
  s.first->bar = s.bar;
  s.first->tag = "first";
  s.back->peer = s.first;
  s.back->tag = "back";
  // Makes a view in the middle current, so a loader that just took the first or last view would be
  // noticed.
  s.group->setCurrent(s.plain, normalSelect);
  return s;
}

TEST_F(Streams, GroupKeepsZOrderCurrentViewAndPeerLinks) {
  Sample a = makeSample();
  TGroup* g = loaded<TGroup>(stored(a.group));
  ASSERT_NE(g, nullptr);
  std::vector<TView*> views;
  // forEach goes from front to back, the reverse of the order in which makeSample inserts.
  g->forEach([&views](TView* p) { views.push_back(p); });
  ASSERT_EQ(views.size(), 4u);
  auto* first = dynamic_cast<Linked*>(views[0]);
  auto* bar = dynamic_cast<TScrollBar*>(views[1]);
  auto* back = dynamic_cast<Linked*>(views[3]);
  ASSERT_TRUE(first && bar && back);
  TView* plain = views[2];
  EXPECT_EQ(typeid(*plain), typeid(TView));
  for (TView* p : views) EXPECT_EQ(p->owner, g);
  EXPECT_EQ(g->current, views[2]);
  // The selected bit is not among the state bits that a stream keeps, so the group has to select
  // its current view again after loading.
  EXPECT_TRUE(views[2]->getState(sfSelected));
  EXPECT_FALSE(first->getState(sfSelected));
  EXPECT_EQ(first->peer, back) << "a reference to a view stored later";
  EXPECT_EQ(first->bar, bar);
  EXPECT_EQ(back->peer, first) << "a reference to a view stored earlier";
  EXPECT_EQ(back->bar, nullptr);
  EXPECT_EQ(first->tag, "first");
  EXPECT_EQ(back->tag, "back");
  EXPECT_EQ(bar->getBounds(), TRect(39, 0, 40, 12));
  EXPECT_EQ((std::vector<int>{bar->value, bar->minVal, bar->maxVal, bar->pgStep, bar->arStep}),
            (std::vector<int>{7, 0, 50, 10, 1}));
  // Storing the copy gives the same bytes: nothing was lost or added.
  EXPECT_EQ(stored(g), stored(a.group));
  // Both groups are freed before TearDown counts: the original and the copy hold two Linked views
  // each.
  delete g;
  delete a.group;
}

TEST_F(Streams, ReferencesReachOnlyViewsOfTheSameGroup) {
  // Nested groups: the inner view's peer is in the outer group, which the inner
  // group's indexes cannot name, so it is written as nil.
  auto* outer = new TGroup(TRect(0, 0, 30, 10));
  auto* inner = new TGroup(TRect(0, 0, 10, 5));
  auto* outside = new TView(TRect(0, 6, 1, 7));
  auto* l = new Linked(TRect(0, 0, 1, 1));
  auto* sibling = new Linked(TRect(1, 1, 2, 2));
  inner->insert(l);
  outer->insert(outside);
  outer->insert(inner);
  outer->insert(sibling);
  l->peer = outside;
  sibling->peer = outside;  // a sibling in the outer group is fine
  TGroup* g = loaded<TGroup>(stored(outer));
  ASSERT_NE(g, nullptr);
  // at counts from 1 at the back in insertion order, so outside is 1, inner 2 and sibling 3.
  auto* inner2 = dynamic_cast<TGroup*>(g->at(2));
  auto* sibling2 = dynamic_cast<Linked*>(g->at(3));
  ASSERT_TRUE(inner2 && sibling2);
  EXPECT_EQ(sibling2->peer, g->at(1));
  // Its index in the outer group would have named some other view, or none, among the inner
  // group's subviews, so nil is the only honest form of the link.
  EXPECT_EQ(dynamic_cast<Linked*>(inner2->at(1))->peer, nullptr);
  delete g;
  delete outer;

  // A view stored on its own keeps no references, and one that claims one is refused.
  auto* lone = new Linked(TRect(0, 0, 1, 1));
  TView other(TRect(0, 0, 1, 1));
  lone->peer = &other;
  std::string bytes = stored(lone);
  // Deleted before the refusal below, which expects no living Linked view.
  delete lone;
  Linked* l2 = loaded<Linked>(bytes);
  ASSERT_NE(l2, nullptr);
  EXPECT_EQ(l2->peer, nullptr);
  delete l2;
  // The first word after the view form is the peer reference. Index 1 would be valid inside a
  // group, but a view loaded by itself has no siblings it could name.
  setWord(bytes, 2 + viewForm, 1);
  refused(bytes, stBadData);
}

TEST_F(Streams, CorruptReferencesAndCountsAreRefused) {
  Sample a = makeSample();
  // One good copy serves all the cases, each of which patches its own copy of it. The group itself
  // must go first because refused expects a count of zero.
  const std::string good = stored(a.group);
  delete a.group;
  // Offsets in the sample: the group's form and count, then the first Linked view.
  const size_t firstPeer = 2 + viewForm + 2 + 2 + viewForm;
  const size_t firstBar = firstPeer + 2;
  // The index of the current view is the last word of a group, after all its subviews.
  const size_t current = good.size() - 2;
  const size_t count = 2 + viewForm;
  struct Case {
    const char* what;
    size_t at;
    uint16_t value;
    int status;
  } cases[] = {
      {"a peer index past the last subview", firstPeer, 5, stBadData},
      {"a scroll bar reference to a plain view", firstBar, 2, stBadData},
      {"a scroll bar reference to a Linked view", firstBar, 1, stBadData},
      {"a current index past the last subview", current, 9, stBadData},
      {"more subviews than the stream holds", count, 0xFFFF, stReadError},
  };
  // The sample has four subviews, so indexes 5 and 9 name nothing. Indexes 2 and 1 do name views,
  // but not scroll bars, so the type of the target has to be checked as well as the range.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    setWord(bytes, c.at, c.value);
    refused(bytes, c.status);
  }
  // The same places with good values load.
  std::string bytes = good;
  // Zero is the reference form of nil. The front view's peer is therefore null while the rest of
  // the group loads as before.
  setWord(bytes, firstPeer, 0);
  TGroup* g = loaded<TGroup>(bytes);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(dynamic_cast<Linked*>(g->first())->peer, nullptr);
  delete g;
}

TEST_F(Streams, EveryCutOfAStoredGroupIsRefused) {
  Sample a = makeSample();
  const std::string good = stored(a.group);
  delete a.group;
  // Stops one byte short of the full length, where the load would succeed. The cuts fall inside
  // numbers, strings and subviews, so some come when part of the group has already been built.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    TMemoryStream s(good.substr(0, cut));
    TView* p = s.get();
    EXPECT_EQ(s.status, stReadError);
    EXPECT_EQ(p, nullptr);
    delete p;
    // Checked after each cut and not just in TearDown, so the trace names the length at which a
    // half-loaded view was left behind.
    EXPECT_EQ(Linked::live, 0);
    EXPECT_LE(s.getPos(), cut);
  }
}

TEST_F(Streams, NestingIsBounded) {
  // Builds depth groups, each the single subview of the one around it; the loop starts at 1
  // because top is the first level. stored expects success at any depth used here, so the limit
  // applies to loading and not to storing.
  auto nested = [](int depth) {
    auto* top = new TGroup(TRect(0, 0, 1, 1));
    TGroup* g = top;
    for (int i = 1; i < depth; ++i) {
      auto* inner = new TGroup(TRect(0, 0, 1, 1));
      g->insert(inner);
      g = inner;
    }
    std::string bytes = stored(top);
    delete top;
    return bytes;
  };
  TGroup* g = loaded<TGroup>(nested(maxStreamNesting));
  ASSERT_NE(g, nullptr);
  int depth = 1;
  // The assignment is the loop condition: it steps into the front view and stops when that is not
  // a group. The innermost group is empty, so first gives null there and the cast passes null on.
  for (TGroup* p = g; (p = dynamic_cast<TGroup*>(p->first()));) ++depth;
  EXPECT_EQ(depth, maxStreamNesting);
  delete g;
  refused(nested(maxStreamNesting + 1), stBadData);
}

TEST_F(Streams, DesktopKeepsItsBackground) {
  TDesktop d(TRect(0, 1, 80, 24));
  // A changed pattern shows that the background came from the stream and was not simply made anew
  // with the desktop.
  d.background->pattern = '#';
  auto* v = new TView(TRect(5, 5, 10, 10));
  d.insert(v);
  TDesktop* p = loaded<TDesktop>(stored(&d));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->background, nullptr);
  // The background is both a subview and a pointer of the desktop, so the pointer has to lead to
  // the loaded subview.
  EXPECT_EQ(p->background, p->last) << "still the backmost";
  EXPECT_EQ(p->background->pattern, '#');
  // Bounds of a subview are relative to its owner: the desktop runs from row 1 to 24, which makes
  // 23 rows starting at 0.
  EXPECT_EQ(p->background->getBounds(), TRect(0, 0, 80, 23));
  EXPECT_EQ(p->first()->getBounds(), TRect(5, 5, 10, 10));
  delete p;
}

TEST_F(Streams, ScrollBarWithAValueOutsideItsRangeIsRefused) {
  TScrollBar b(TRect(0, 0, 1, 10));
  // 70000 does not fit in a word and two values are negative, so the test fails if a field is
  // stored in 16 bits or read back without its sign.
  b.setParams(-5, -10, 70000, 3, 2);
  TScrollBar* p = loaded<TScrollBar>(stored(&b));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ((std::vector<int>{p->value, p->minVal, p->maxVal, p->pgStep, p->arStep}),
            (std::vector<int>{-5, -10, 70000, 3, 2}));
  delete p;
  const size_t value = 2 + viewForm;
  // Value, minimum and maximum are three longs in a row after the view form. A value of
  // -2147483648 is below the minimum of -10, a minimum of 2147483647 is above the maximum of
  // 70000, and a maximum of -2147483648 is below the minimum.
  for (size_t at : {value, value + 4, value + 8}) {
    std::string bytes = stored(&b);
    std::string big("\x00\x00\x00\x80", 4);                         // the lowest long: below the minimum
    if (at == value + 4) big = std::string("\xFF\xFF\xFF\x7F", 4);  // minimum above maximum
    bytes.replace(at, 4, big);
    refused(bytes, stBadData);
  }
}

TEST_F(Streams, MenuBarKeepsItsTreeAndStatusLineItsDefinitions) {
  // Covers the shapes a menu can have: a submenu inside a submenu, a separator line, an item
  // without a key and items with a help context. The last argument of an item is the one that
  // follows it.
  TMenu* menu = newMenu(
      newSubMenu("~F~ile", 7,
                 newMenu(newItem("~O~pen", "F3", kbF3, 100, 8,
                                 newLine(newSubMenu("~M~ore", 9, newMenu(newItem("~D~eep", "", 0, 101, 10)),
                                                    newItem("E~x~it", "Alt-X", kbAltX, cmQuit, 11))))),
                 newItem("~H~elp", "", kbF1, cmHelp, 12)));
  // The second item, not the first, so that the position of the default must really be stored.
  menu->deflt = menu->items->next;
  TMenuBar bar(TRect(0, 0, 80, 1), menu);
  TMenuBar* m = loaded<TMenuBar>(stored(&bar));
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->menu, nullptr);
  // Every item, depth first: name, param, key, command, help context, submenu.
  auto flatten = [](TMenu* root) {
    std::vector<std::string> out;
    // A lambda cannot call itself by name, so it is passed to itself as self. The return type is
    // spelled out because it cannot be deduced while the body already calls it.
    auto walk = [&out](auto& self, TMenu* mm, int depth) -> void {
      for (TMenuItem* p = mm->items; p; p = p->next) {
        out.push_back(std::to_string(depth) + " " + p->name + "|" + p->param + "|" +
                      std::to_string(p->keyCode) + "|" + std::to_string(p->command) + "|" +
                      std::to_string(p->helpCtx) + (p == mm->deflt ? " default" : ""));
        if (p->subMenu) self(self, p->subMenu, depth + 1);
      }
    };
    walk(walk, root, 0);
    return out;
  };
  EXPECT_EQ(flatten(m->menu), flatten(menu));
  // File, Open, the line, More, Deep, Exit and Help. The count guards against two trees that
  // compare equal because both are empty.
  EXPECT_EQ(flatten(m->menu).size(), 7u);
  EXPECT_TRUE(m->horizontal());
  // Exit sits inside the File submenu, so finding it shows that the search reaches nested menus of
  // the loaded tree.
  EXPECT_EQ(m->hotKey(kbAltX)->command, cmQuit);
  delete m;

  TStatusLine line(
      TRect(0, 24, 80, 25),
      newStatusDef(0, 999, newStatusKey("~Alt-X~ Exit", kbAltX, cmQuit, newStatusKey("", kbF10, cmMenu)),
                   newStatusDef(1000, 0xFFFF, newStatusKey("~F1~ Help", kbF1, cmHelp))));
  TStatusLine* l = loaded<TStatusLine>(stored(&line));
  ASSERT_NE(l, nullptr);
  std::vector<std::string> defs;
  // Walks the definitions and their keys in list order, so the comparison also catches a changed
  // order.
  for (TStatusDef* d = l->defs; d; d = d->next) {
    defs.push_back(std::to_string(d->min) + "-" + std::to_string(d->max));
    for (TStatusItem* p = d->items; p; p = p->next)
      defs.push_back(p->text + "|" + std::to_string(p->keyCode) + "|" + std::to_string(p->command));
  }
  EXPECT_EQ(defs, (std::vector<std::string>{"0-999", "~Alt-X~ Exit|" + std::to_string(kbAltX) + "|1",
                                            "|" + std::to_string(kbF10) + "|3", "1000-65535",
                                            "~F1~ Help|" + std::to_string(kbF1) + "|9"}));
  EXPECT_EQ(l->items, l->defs->items) << "the keys of its help context";
  delete l;

  // Cuts, and a default item past the end of its menu.
  std::string bytes = stored(&bar);
  for (size_t cut = 0; cut < bytes.size(); ++cut) refused(bytes.substr(0, cut), stReadError);
  // The last word is the default item of the top menu, which has just two items, so 3 is past its
  // end.
  setWord(bytes, bytes.size() - 2, 3);
  refused(bytes, stBadData);
}

TEST_F(Streams, MenusNestedTooDeeplyAreRefused) {
  // Wraps a menu with one leaf in depth - 1 submenus, giving depth menus in all. The bar is stored
  // inside the lambda and only the bytes leave it; storing succeeds for both depths, and the limit
  // shows on loading.
  auto chain = [](int depth) {
    TMenu* m = newMenu(newItem("~L~eaf", "", 0, 100, 0));
    for (int i = 1; i < depth; ++i) m = newMenu(newSubMenu("~S~ub", 0, m));
    TMenuBar bar(TRect(0, 0, 80, 1), m);
    return stored(&bar);
  };
  // The deepest chain that loads has the bar's own menu and sixteen levels below it; one more is
  // bad data.
  TMenuBar* m = loaded<TMenuBar>(chain(17));
  EXPECT_NE(m, nullptr);
  delete m;
  refused(chain(18), stBadData);
}

TEST_F(Streams, FileStreamsWriteAndReadBack) {
  // Declared before the streams and so destroyed after them, which means the files are closed by
  // the time the directory goes.
  TempDir dir;
  Sample a = makeSample();
  {
    TFileStream out(dir / "group.stm", stCreate);
    ASSERT_EQ(out.status, stOk);
    // The group comes first and the numbers follow, so reading must stop exactly at the end of the
    // group for the first number to be right.
    out.put(a.group);
    // Enough bytes to pass through the buffer several times.
    for (int i = 0; i < 3000; ++i) out.writeLong(static_cast<uint32_t>(i));
    // Closed before the status is checked, because an error in writing out the last buffered bytes
    // could not show earlier.
    out.close();
    EXPECT_EQ(out.status, stOk);
  }
  const std::string good = stored(a.group);
  delete a.group;
  {
    TFileStream in(dir / "group.stm", stOpenRead);
    ASSERT_EQ(in.status, stOk);
    // 3000 longs of four bytes each are the 12000 bytes after the group.
    EXPECT_EQ(in.getSize(), good.size() + 12000);
    TGroup* g = in.getAs<TGroup>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(stored(g), good);
    delete g;
    bool allThere = true;
    // Collected in one flag so that a single shift in position gives one failure and not
    // thousands. The read is on the left of the comparison and happens on each pass, even after a
    // mismatch.
    for (int i = 0; i < 3000; ++i) allThere &= in.readLong() == static_cast<uint32_t>(i);
    EXPECT_TRUE(allThere);
    EXPECT_EQ(in.status, stOk);
    // Back to the start and part of the way again.
    in.setPos(0);
    // The type number of a TGroup, the first word in the file.
    EXPECT_EQ(in.readWord(), 2);
    in.setPos(in.getSize() - 4);
    // The last long ends the file, so the next byte is already past the end.
    EXPECT_EQ(in.readLong(), 2999u);
    in.readByte();
    EXPECT_EQ(in.status, stReadError);
  }
  // A cut file is refused like a cut memory stream.
  {
    // This block ends the stream before the file is opened for reading. One missing byte is
    // enough, since the last word is the group's current index.
    TFileStream out(dir / "cut.stm", stCreate);
    out.write(good.data(), good.size() - 1);
  }
  TFileStream cut(dir / "cut.stm", stOpenRead);
  EXPECT_EQ(cut.get(), nullptr);
  EXPECT_EQ(cut.status, stReadError);

  // Opening does not throw: the failure is kept in status, with the platform's reason in
  // errorInfo, and reads then answer zero as on any failed stream.
  TFileStream missing(dir / "none.stm", stOpenRead);
  EXPECT_EQ(missing.status, stInitError);
  EXPECT_EQ(missing.errorInfo, static_cast<int>(platform::FileError::NotFound));
  EXPECT_EQ(missing.readWord(), 0);

  TFileStream writeOnly(dir / "w.stm", stCreate);
  // A stream made with stCreate cannot be read. This gives the general error, which sets it apart
  // from running out of data.
  writeOnly.readByte();
  EXPECT_EQ(writeOnly.status, stError);
}

TEST_F(Streams, FileStreamWritesAfterAMoveBack) {
  TempDir dir;
  {
    TFileStream out(dir / "patch.stm", stCreate);
    // The stream holds 00 00 03 'a' 'b' 'c' after this and the string. Going back to 0 replaces
    // the first two bytes and leaves the other four as they are.
    out.writeWord(0);  // a place for a count, filled in afterwards
    out.writeString("abc");
    out.setPos(0);
    out.writeWord(3);
    // Without this the position would be 2, just after the patched word, and '!' would overwrite
    // the string's length. The size has to count bytes that are still in the buffer.
    out.setPos(out.getSize());
    out.writeByte('!');
    out.close();
    ASSERT_EQ(out.status, stOk);
  }
  TFileStream in(dir / "patch.stm", stOpenRead);
  EXPECT_EQ(in.readWord(), 3);
  EXPECT_EQ(in.readString(), "abc");
  EXPECT_EQ(in.readByte(), '!');
  EXPECT_EQ(in.remaining(), 0u);
}

// --- Windows and controls on the screen ------------------------------------------------

// The fields compared between a view and its copy, one line per view, depth first; a
// link to another view is its index in its owner, so the copy's links must point at
// the copy's views.
void describe(TView* v, std::vector<std::string>& out, int depth = 0) {
  auto rect = [](const TRect& r) {
    return std::to_string(r.a.x) + "," + std::to_string(r.a.y) + "," + std::to_string(r.b.x) + "," +
           std::to_string(r.b.y);
  };
  // A link is compared as an index because addresses differ between a view and its copy. A null
  // link and a view without an owner both give nil.
  auto link = [v](const TView* p) { return p && v->owner ? std::to_string(v->owner->indexOf(p)) : "nil"; };
  std::string d = std::string(depth, ' ') + typeid(*v).name() + " bounds " + rect(v->getBounds()) +
                  " cursor " + std::to_string(v->cursor.x) + "," + std::to_string(v->cursor.y) + " state " +
                  std::to_string(v->state) + " options " + std::to_string(v->options) + " mask " +
                  std::to_string(v->eventMask) + " grow " + std::to_string(v->growMode) + " drag " +
                  std::to_string(v->dragMode) + " help " + std::to_string(v->helpCtx);
  // The tests are independent and not an else chain, because one object can match several of them:
  // a dialog is a window and also a group. Each match adds its own fields to the same line.
  if (auto* w = dynamic_cast<TWindow*>(v))
    d += " window '" + w->title + "' " + std::to_string(w->number) + " flags " + std::to_string(w->flags) +
         " zoom " + rect(w->zoomRect) + " palette " + std::to_string(w->palette) + " frame " +
         std::to_string(w->indexOf(w->frame));
  if (auto* b = dynamic_cast<TScrollBar*>(v))
    d += " bar " + std::to_string(b->value) + " " + std::to_string(b->minVal) + " " +
         std::to_string(b->maxVal) + " " + std::to_string(b->pgStep) + " " + std::to_string(b->arStep);
  if (auto* b = dynamic_cast<TButton*>(v))
    d += " button '" + b->title + "' " + std::to_string(b->command) + " flags " + std::to_string(b->flags) +
         (b->amDefault ? " default" : "");
  if (auto* t = dynamic_cast<TStaticText*>(v)) d += " text '" + t->text + "'";
  if (auto* l = dynamic_cast<TLabel*>(v)) d += " link " + link(l->link);
  if (auto* i = dynamic_cast<TInputLine*>(v))
    d += " input '" + i->data + "' max " + std::to_string(i->maxLen) + " at " + std::to_string(i->curPos) +
         " from " + std::to_string(i->firstPos) + " sel " + std::to_string(i->selStart) + "-" +
         std::to_string(i->selEnd);
  if (auto* h = dynamic_cast<THistory*>(v))
    d += " history " + std::to_string(h->historyId) + " link " + link(h->link);
  if (auto* c = dynamic_cast<TCluster*>(v)) {
    d += " cluster " + std::to_string(c->value) + " sel " + std::to_string(c->sel);
    for (const std::string& item : c->strings) d += " '" + item + "'";
  }
  if (auto* l = dynamic_cast<TListViewer*>(v))
    d += " list h " + link(l->hScrollBar) + " v " + link(l->vScrollBar) + " cols " +
         std::to_string(l->numCols) + " top " + std::to_string(l->topItem) + " focused " +
         std::to_string(l->focused) + " range " + std::to_string(l->range);
  if (auto* l = dynamic_cast<TListBox*>(v))
    for (const std::string& item : l->list()) d += " '" + item + "'";
  if (auto* g = dynamic_cast<TGroup*>(v)) d += " current " + std::to_string(g->indexOf(g->current));
  // A list box's record holds a pointer to its own list, so it differs between copies.
  if (!dynamic_cast<TGroup*>(v) && !dynamic_cast<TListBox*>(v) && v->dataSize() > 0) {
    // getData fills dataSize bytes, so the buffer is sized first. PrintToString makes bytes that
    // are not text readable when two descriptions differ. Groups are left out because their
    // subviews get lines of their own.
    std::string data(v->dataSize(), '\0');
    v->getData(data.data());
    d += " data " + testing::PrintToString(data);
  }
  // The owner's line is added before its subviews, which gives the depth-first order and puts the
  // window at index 0.
  out.push_back(d);
  if (auto* g = dynamic_cast<TGroup*>(v))
    g->forEach([&out, depth](TView* p) { describe(p, out, depth + 1); });
}

std::vector<std::string> described(TView* v) {
  std::vector<std::string> out;
  describe(v, out);
  return out;
}

class StreamedWindows : public quilltest::ScreenTest {
 protected:
  void SetUp() override {
    // The base fixture has to be ready before start puts up the screen and the desktop on which
    // these tests insert their windows.
    ScreenTest::SetUp();
    registerAll();
    start();
  }

  // A window (or a dialog) with its frame, two scroll bars on the frame and controls.
  // Each label comes in front of the control it names, and the list box in front of
  // its scroll bar, so their references point at views stored after them.
  static TWindow* makeWindow(bool dialog) {
    TWindow* w =
        dialog ? new TDialog(TRect(5, 2, 65, 22), "Sample") : new TWindow(TRect(5, 2, 65, 22), "Sample", 3);
    // The plain window gets a palette, flags and zoom rectangle of its own, so the test notices if
    // loading leaves what the constructor would set. The dialog keeps its own values.
    if (!dialog) {
      w->palette = wpCyanWindow;
      w->flags = wfMove | wfClose;
      w->zoomRect = TRect(0, 0, 80, 23);
    }
    // The window creates and inserts this bar itself, so it takes index 2 after the frame, and the
    // horizontal one takes index 3.
    TScrollBar* v = w->standardScrollBar(sbVertical | sbHandleKeyboard);
    v->setParams(4, 0, 20, 5, 1);
    TScrollBar* h = w->standardScrollBar(sbHorizontal);
    h->setParams(0, 0, 100, 10, 2);
    w->insert(new TStaticText(TRect(2, 1, 30, 3), "Some text that wraps over two lines"));
    auto* input = new TInputLine(TRect(12, 4, 30, 5), 20);
    input->setText("hello");
    w->insert(input);
    w->insert(new THistory(TRect(30, 4, 33, 5), input, 11));
    w->insert(new TLabel(TRect(2, 4, 11, 5), "~N~ame", input));
    auto* boxes = new TCheckBoxes(TRect(2, 6, 20, 9), {"~A~lpha", "~B~eta", "~G~amma"});
    boxes->value = 0x0105;  // the first and third boxes, and a bit no box shows
    w->insert(boxes);
    auto* radio = new TRadioButtons(TRect(22, 6, 40, 8), {"~O~ne", "~T~wo"});
    radio->value = 1;
    w->insert(radio);
    auto* listBar = new TScrollBar(TRect(28, 10, 29, 15));
    w->insert(listBar);
    auto* list = new TListBox(TRect(2, 10, 28, 15), 1, listBar);
    list->newList({"apple", "banana", "cherry", "date", "elderberry", "fig", "grape"});
    // Item 5 does not fit in the list's five rows when it starts at item 0, so the list must
    // scroll and both the top item and the focus differ from zero.
    list->focusItem(5);
    w->insert(list);
    auto* ok = new TButton(TRect(2, 16, 12, 18), "~O~K", cmOK, bfDefault);
    auto* cancel = new TButton(TRect(14, 16, 24, 18), "Cancel", cmCancel, bfNormal);
    w->insert(ok);
    w->insert(cancel);
    w->insert(new TParamText(TRect(32, 16, 58, 17)));
    // Comes after the last insert, so the OK button is the current view whatever the inserts have
    // selected.
    ok->select();
    return w;
  }
  // Indexes in the window (insertion order, from 1).
  enum {
    // These follow the order of inserts in makeWindow and must change with it. The gaps are the
    // two standard scroll bars at 2 and 3, the static text at 4, and the check boxes and radio
    // buttons at 8 and 9. iViews is the number of subviews.
    iFrame = 1,
    iInput = 5,
    iHistory = 6,
    iLabel = 7,
    iListBar = 10,
    iList = 11,
    iOK = 12,
    iCancel = 13,
    iViews = 14
  };

  // What a window looks like alone on the desktop: every cell's character and colour.
  std::string shown(TWindow* w) {
    // The window is on the desktop just for the time of the snapshot and is taken off again, so
    // two windows can be compared without covering each other. It has no owner afterwards and the
    // caller must still delete it.
    desktop->insert(w);
    std::string screen;
    for (int y = 0; y < 25; ++y) {
      screen += row(y) + "\n";
      for (int x = 0; x < 80; ++x) screen += static_cast<char>(attr(x, y));
    }
    desktop->remove(w);
    return screen;
  }
};

TEST_F(StreamedWindows, WindowWithFrameScrollBarsAndControlsComesBackTheSame) {
  for (bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "dialog" : "window");
    TWindow* w = makeWindow(dialog);
    TMemoryStream s;
    s.put(w);
    ASSERT_EQ(s.status, stOk);
    s.setPos(0);
    auto* copy = s.getAs<TWindow>();
    ASSERT_NE(copy, nullptr) << "status " << s.status << " info " << s.errorInfo;
    EXPECT_EQ(s.remaining(), 0u);
    EXPECT_EQ(typeid(*copy), typeid(*w));

    // Taken before either window goes on the desktop, since the description includes the state
    // bits, which change when a window becomes active.
    std::vector<std::string> expected = described(w);
    // One line for the window and one for each of its 14 subviews.
    ASSERT_EQ(expected.size(), 1u + iViews);
    EXPECT_EQ(described(copy), expected);
    EXPECT_EQ(copy->frame, copy->at(iFrame));
    auto* label = dynamic_cast<TLabel*>(copy->at(iLabel));
    auto* list = dynamic_cast<TListBox*>(copy->at(iList));
    ASSERT_TRUE(label && list);
    EXPECT_EQ(label->link, copy->at(iInput));
    auto* history = dynamic_cast<THistory*>(copy->at(iHistory));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->link, copy->at(iInput));
    EXPECT_EQ(list->vScrollBar, copy->at(iListBar));
    EXPECT_EQ(list->hScrollBar, nullptr);

    // On the desktop the copy looks and works as the original does.
    std::string original = shown(w);
    // Makes sure the picture really shows the controls; two blank screens would be equal too.
    for (const char* text : {"Sample", "Cancel", "hello", "Alpha", "elderberry"})
      EXPECT_NE(original.find(text), std::string::npos) << text;
    EXPECT_EQ(shown(copy), original);
    // Stays on the desktop this time, so the keys sent below reach it.
    desktop->insert(copy);
    EXPECT_TRUE(copy->getState(sfActive | sfSelected));
    EXPECT_EQ(desktop->current, copy);
    EXPECT_TRUE(copy->at(iOK)->getState(sfFocused)) << "the OK button has the focus";
    send(keyEvent(kbTab));
    EXPECT_TRUE(copy->at(iCancel)->getState(sfFocused));
    send(keyEvent(kbAltN));
    EXPECT_TRUE(copy->at(iInput)->getState(sfFocused)) << "the label reaches its link";
    send(keyEvent('x'));
    // The single letter takes the place of "hello": moving the focus to the line selects its text,
    // and typing replaces a selection.
    EXPECT_EQ(dynamic_cast<TInputLine*>(copy->at(iInput))->data, "x");
    // Called on the copy's list. Its focus was on item 5, so the loaded bar can reach 0 only if
    // the list follows its restored link.
    list->focusItem(0);
    EXPECT_EQ(list->vScrollBar->value, 0) << "the list moves its own scroll bar";
    delete copy;
    // shown took this window off the desktop again, so nothing else frees it.
    delete w;
  }
}

TEST_F(StreamedWindows, AlsoThroughAFile) {
  TempDir dir;
  TWindow* w = makeWindow(true);
  {
    TFileStream out(dir / "window.stm", stCreate);
    out.put(w);
    out.close();
    ASSERT_EQ(out.status, stOk);
  }
  TFileStream in(dir / "window.stm", stOpenRead);
  // Asking for the derived type also checks that the type number in the file leads to a dialog and
  // not to a plain window.
  auto* copy = in.getAs<TDialog>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_EQ(described(copy), described(w));
  delete copy;
  delete w;
}

TEST_F(StreamedWindows, EveryCutOfAStoredWindowIsRefused) {
  TWindow* w = makeWindow(false);
  TMemoryStream s;
  s.put(w);
  delete w;
  // A copy of the stored bytes, which do not depend on the window deleted above.
  const std::string good(s.view());
  // The same cuts as for the plain group, now through the loaders of the frame, scroll bars and
  // controls, including references to views that would have come later.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    TMemoryStream t(good.substr(0, cut));
    TView* p = t.get();
    EXPECT_EQ(p, nullptr) << cut;
    EXPECT_EQ(t.status, stReadError) << cut;
    delete p;
  }
}

// Controls whose fields break what the control keeps true cannot come from store, and
// drawing or editing them would index past their text or lists.
TEST_F(StreamedWindows, ControlsWithImpossibleFieldsAreRefused) {
  auto* input = new TInputLine(TRect(0, 0, 20, 1), 10);
  // The fields are set directly, so the cursor at 2 and the selection from 1 to 4 are known and
  // lie within the five letters.
  input->data = "hello";
  input->curPos = 2;
  input->selStart = 1;
  input->selEnd = 4;
  auto* boxes = new TCheckBoxes(TRect(0, 0, 20, 3), {"a", "b", "c"});
  auto* list = new TListBox(TRect(0, 0, 20, 5), 1, nullptr);
  list->newList({"one", "two", "three"});
  const size_t at = 2 + viewForm;  // where each control's own fields begin
  struct Case {
    const char* what;
    TView* view;
    size_t offset;
    // How many bytes to overwrite: 2 for a word, 4 for a long.
    int size;
    int32_t value;
  } cases[] = {
      {"an input line longer than 255", input, 0, 2, 256},
      {"a text longer than its maximum", input, 0, 2, 4},
      {"the cursor past the text", input, 8, 2, 6},
      {"the first shown past the text", input, 10, 2, 6},
      {"a selection that ends before it starts", input, 12, 2, 5},
      {"a selection past the text", input, 14, 2, 6},
      {"a cluster's cursor past its items", boxes, 2, 2, 3},
      {"no columns", list, 4, 2, 0},
      {"a first item before the list", list, 6, 4, -1},
      {"the focus past the list", list, 10, 4, 3},
      {"a negative range", list, 14, 4, -1},
      {"the lowest range", list, 14, 4, INT32_MIN},
      {"more items than the range", list, 18, 4, 4},
  };
  // For the input line, the maximum is at 0, the length and "hello" take 2 to 7, and the cursor,
  // first position, selection start and end follow at 8, 10, 12 and 14. A start of 5 is still
  // within the text but lies after the end of 4. For the list, two references come first, so the
  // columns are at 4 and the longs begin at 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream s;
    s.put(c.view);
    std::string bytes(s.view());
    // The unchanged form loads.
    TMemoryStream t(bytes);
    // Shows that the form is good before it is patched, so the refusal below can only come from
    // the changed field.
    TView* p = t.get();
    EXPECT_NE(p, nullptr);
    delete p;
    // Low byte first, as in the stream; -1 becomes FF in all the bytes written.
    for (int i = 0; i < c.size; ++i)
      bytes[at + c.offset + i] = static_cast<char>((c.value >> (8 * i)) & 0xFF);
    TMemoryStream u(bytes);
    EXPECT_EQ(u.get(), nullptr);
    EXPECT_EQ(u.status, stBadData);
  }
  delete input;
  delete boxes;
  delete list;

  // A history button's link must be an input line.
  TGroup g(TRect(0, 0, 40, 5));
  g.insert(new TButton(TRect(0, 2, 10, 4), "OK", cmOK, bfNormal));
  auto* line = new TInputLine(TRect(0, 0, 20, 1), 10);
  g.insert(line);
  // Inserted last and so in front, which makes it the first subview in the stream. The button has
  // index 1 and the input line index 2.
  g.insert(new THistory(TRect(20, 0, 23, 1), line, 1));
  TMemoryStream s;
  s.put(&g);
  std::string bytes(s.view());
  // The same sum as for a Linked view in a group: the first reference of the front view is at 50.
  const size_t historyLink = 2 + viewForm + 2 + 2 + viewForm;
  ASSERT_EQ(bytes[historyLink], 2) << "the link is the input line, second from the back";
  // The good target goes first to show that the patched place is the link. Index 1 names an
  // existing view, but a button, so the refusal is about its type. Changing the low byte is enough
  // because the high byte is zero.
  for (char target : {2, 1}) {
    bytes[historyLink] = target;
    TMemoryStream t(bytes);
    TView* p = t.get();
    EXPECT_EQ(p != nullptr, target == 2);
    EXPECT_EQ(t.status, target == 2 ? stOk : stBadData);
    delete p;
  }
}

TEST_F(StreamedWindows, ADisabledCommandDisablesALoadedButton) {
  // Stored once and loaded under both settings, so the difference in the loaded state comes from
  // the command set at loading time and not from the bytes.
  TButton b(TRect(0, 0, 10, 2), "~Z~oom", cmZoom, bfNormal);
  TMemoryStream s;
  s.put(&b);
  struct Case {
    bool enabled;
    bool disabled;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    if (c.enabled)
      TView::enableCommand(cmZoom);
    else
      TView::disableCommand(cmZoom);
    // reset clears the status and setPos goes back, so the second pass reads the same button
    // again.
    s.reset();
    s.setPos(0);
    auto* p = s.getAs<TButton>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getState(sfDisabled), c.disabled);
    EXPECT_EQ(p->title, "~Z~oom");
    delete p;
  }
}

}  // namespace
