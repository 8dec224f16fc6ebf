// Stream forms of the views, groups, windows and their parts.
//
//   TView        origin, size, cursor (six signed words); growMode, dragMode (bytes);
//                helpCtx, state, options, eventMask (words). Only the lasting state
//                bits are kept: a loaded view is in no group, so it is not active,
//                selected, focused, modal, dragged or exposed until it is inserted.
//   TGroup       the TView form; the number of subviews (word); each subview as an
//                object, front to back; the current subview (subview reference).
//   TBackground  the TView form; the pattern (byte).
//   TDesktop     the TGroup form; the background (subview reference).
#include "framework/desktop.h"
#include "framework/streams.h"

namespace {

constexpr uint16_t sfLasting = sfVisible | sfCursorVis | sfCursorIns | sfShadow | sfDisabled | sfDefault;

}  // namespace

TStreamRec rView = streamRec<TView>(1);
TStreamRec rGroup = streamRec<TGroup>(2);
TStreamRec rBackground = streamRec<TBackground>(6);
TStreamRec rDesktop = streamRec<TDesktop>(7);

void registerObjects() {
  registerType(rView);
  registerType(rGroup);
}

void registerViews() {
  registerObjects();
  registerType(rBackground);
  registerType(rDesktop);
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
  if (size.x < 0 || size.y < 0) {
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
