// Stream forms of the views, groups, windows and their parts.
//
//   TView        origin, size, cursor (six signed words); growMode, dragMode (bytes);
//                helpCtx, state, options, eventMask (words). The size is at most
//                maxViewWidth each way, as a draw buffer holds. Only the lasting state
//                bits are kept: a loaded view is in no group, so it is not active,
//                selected, focused, modal, dragged or exposed until it is inserted.
//   TGroup       the TView form; the number of subviews (word); each subview as an
//                object, front to back; the current subview (subview reference).
//   TBackground  the TView form; the pattern (byte).
//   TDesktop     the TGroup form; the background (subview reference).
//   TScrollBar   the TView form; value, minVal, maxVal, pgStep, arStep (signed longs).
//   TFrame       the TView form.
//   TWindow      the TGroup form; flags (byte); zoomRect (four signed words); number,
//                palette (signed words); the frame (subview reference); the title (long
//                string).
//   TListViewer  the TView form; hScrollBar, vScrollBar (peer references); numCols
//                (word); topItem, focused, range (signed longs).
#include <algorithm>

#include "framework/desktop.h"
#include "framework/frame.h"
#include "framework/listviewer.h"
#include "framework/scrollbar.h"
#include "framework/streams.h"
#include "framework/window.h"

namespace {

constexpr uint16_t sfLasting = sfVisible | sfCursorVis | sfCursorIns | sfShadow | sfDisabled | sfDefault;

}  // namespace

constinit TStreamRec rView = streamRec<TView>(1);
constinit TStreamRec rGroup = streamRec<TGroup>(2);
constinit TStreamRec rFrame = streamRec<TFrame>(3);
constinit TStreamRec rScrollBar = streamRec<TScrollBar>(4);
constinit TStreamRec rWindow = streamRec<TWindow>(5);
constinit TStreamRec rBackground = streamRec<TBackground>(6);
constinit TStreamRec rDesktop = streamRec<TDesktop>(7);
constinit TStreamRec rListViewer = streamRec<TListViewer>(8);

void registerObjects() {
  registerType(rView);
  registerType(rGroup);
}

void registerViews() {
  registerObjects();
  registerType(rFrame);
  registerType(rScrollBar);
  registerType(rWindow);
  registerType(rBackground);
  registerType(rDesktop);
  registerType(rListViewer);
}

// --- TView ---------------------------------------------------------------------------

TView::TView(TStream& s) {
  origin.x = s.readInt();
  origin.y = s.readInt();
  size.x = s.readInt();
  size.y = s.readInt();
  cursor.x = s.readInt();
  cursor.y = s.readInt();
  growMode = s.readByte();
  dragMode = s.readByte();
  helpCtx = s.readWord();
  state = s.readWord() & sfLasting;
  options = s.readWord();
  eventMask = s.readWord();
  // Views draw their rows through TDrawBuffer, so none can be wider than it holds.
  if (size.x < 0 || size.y < 0 || size.x > maxViewWidth || size.y > maxViewWidth) {
    s.error(stBadData, 0);
    size = {};
  }
}

void TView::store(TStream& s) const {
  s.writeInt(origin.x);
  s.writeInt(origin.y);
  s.writeInt(size.x);
  s.writeInt(size.y);
  s.writeInt(cursor.x);
  s.writeInt(cursor.y);
  s.writeByte(growMode);
  s.writeByte(dragMode);
  s.writeWord(helpCtx);
  s.writeWord(state & sfLasting);
  s.writeWord(options);
  s.writeWord(eventMask);
}

void TView::putPeerViewPtr(TStream& s, const TView* p) const { s.putPeerRef(p); }

// --- TGroup --------------------------------------------------------------------------

TGroup::TGroup(TStream& s) : TView(s) {
  uint16_t count = s.readWord();
  {
    TStream::OwnerScope scope(s, this, true);
    // Each subview takes at least its type number from the stream, so a count that
    // claims more than the stream holds ends at its end.
    for (uint16_t i = 0; i < count && s.ok(); ++i)
      if (TView* p = s.get()) insertView(p, nullptr);
  }
  TView* c = nullptr;
  getSubViewPtr(s, c);
  if (s.ok()) setCurrent(c, normalSelect);
}

void TGroup::store(TStream& s) const {
  TView::store(s);
  int count = 0;
  for (TView* p = first(); p; p = p == last ? nullptr : p->next) ++count;
  s.writeWord(static_cast<uint16_t>(count));
  {
    TStream::OwnerScope scope(s, this, false);
    for (TView* p = first(); p; p = p == last ? nullptr : p->next) s.put(p);
  }
  putSubViewPtr(s, current);
}

void TGroup::putSubViewPtr(TStream& s, const TView* p) const {
  s.writeWord(static_cast<uint16_t>(p ? indexOf(p) : 0));
}

// --- Desktop -------------------------------------------------------------------------

TBackground::TBackground(TStream& s) : TView(s), pattern(static_cast<char>(s.readByte())) {}

void TBackground::store(TStream& s) const {
  TView::store(s);
  s.writeByte(static_cast<uint8_t>(pattern));
}

TDesktop::TDesktop(TStream& s) : TGroup(s) { getSubViewPtr(s, background); }

void TDesktop::store(TStream& s) const {
  TGroup::store(s);
  putSubViewPtr(s, background);
}

// --- TScrollBar ----------------------------------------------------------------------

TScrollBar::TScrollBar(TStream& s) : TView(s) {
  value = static_cast<int32_t>(s.readLong());
  minVal = static_cast<int32_t>(s.readLong());
  maxVal = static_cast<int32_t>(s.readLong());
  pgStep = static_cast<int32_t>(s.readLong());
  arStep = static_cast<int32_t>(s.readLong());
  // setParams keeps the value within the range; a stream that breaks that is corrupt.
  if (minVal > maxVal || value < minVal || value > maxVal) {
    s.error(stBadData, 0);
    value = minVal = maxVal = 0;
  }
}

void TScrollBar::store(TStream& s) const {
  TView::store(s);
  s.writeLong(static_cast<uint32_t>(value));
  s.writeLong(static_cast<uint32_t>(minVal));
  s.writeLong(static_cast<uint32_t>(maxVal));
  s.writeLong(static_cast<uint32_t>(pgStep));
  s.writeLong(static_cast<uint32_t>(arStep));
}

// --- TWindow -------------------------------------------------------------------------

TWindow::TWindow(TStream& s) : TGroup(s) {
  flags = s.readByte();
  zoomRect.a.x = s.readInt();
  zoomRect.a.y = s.readInt();
  zoomRect.b.x = s.readInt();
  zoomRect.b.y = s.readInt();
  number = s.readInt();
  palette = s.readInt();
  getSubViewPtr(s, frame);
  title = s.readLongString();
}

void TWindow::store(TStream& s) const {
  TGroup::store(s);
  s.writeByte(flags);
  s.writeInt(zoomRect.a.x);
  s.writeInt(zoomRect.a.y);
  s.writeInt(zoomRect.b.x);
  s.writeInt(zoomRect.b.y);
  s.writeInt(number);
  s.writeInt(palette);
  putSubViewPtr(s, frame);
  s.writeLongString(title);
}

// --- TListViewer ---------------------------------------------------------------------

namespace {

// A list longer than this is refused, so that item numbers plus a page never overflow.
constexpr int32_t maxListRange = 1 << 30;

}  // namespace

TListViewer::TListViewer(TStream& s) : TView(s) {
  getPeerViewPtr(s, hScrollBar);
  getPeerViewPtr(s, vScrollBar);
  numCols = s.readWord();
  topItem = static_cast<int32_t>(s.readLong());
  focused = static_cast<int32_t>(s.readLong());
  range = static_cast<int32_t>(s.readLong());
  // What focusItem and setRange keep; drawing divides by numCols. The range is checked
  // before anything is computed from it.
  if (numCols < 1 || numCols > maxViewWidth || range < 0 || range > maxListRange || focused < 0 ||
      focused > std::max(range - 1, 0) || topItem < 0 || topItem > std::max(range - 1, 0)) {
    s.error(stBadData, 0);
    numCols = 1;
    topItem = focused = range = 0;
  }
}

void TListViewer::store(TStream& s) const {
  TView::store(s);
  putPeerViewPtr(s, hScrollBar);
  putPeerViewPtr(s, vScrollBar);
  s.writeWord(static_cast<uint16_t>(numCols));
  s.writeLong(static_cast<uint32_t>(topItem));
  s.writeLong(static_cast<uint32_t>(focused));
  s.writeLong(static_cast<uint32_t>(range));
}
