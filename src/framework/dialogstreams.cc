// Stream forms of the dialogs and their controls.
//
//   TDialog      the TWindow form.
//   TStaticText  the TView form; the text (long string).
//   TParamText   the TStaticText form (the text as last filled in).
//   TLabel       the TStaticText form; the link (peer reference).
//   TButton      the TView form; title (string); command, flags (words); amDefault
//                (byte). Whether the button is disabled follows the command set at
//                load time, as it does when a button is made.
//   TInputLine   the TView form; maxLen (word, at most 255); the text (string, at most
//                maxLen); curPos, firstPos, selStart, selEnd (words, within the text).
//   THistory     the TView form; the link (peer reference, an input line); historyId
//                (byte). The lists themselves live for the run only.
//   TCheckBoxes, TRadioButtons
//                the TView form; value, sel (words); the number of items (word), each
//                item's name (string). sel is an item, or 0 when there are none.
//   TListBox     the TListViewer form; the number of items (long), each item
//                (string); the number must be the viewer's range.
#include <algorithm>

#include "framework/button.h"
#include "framework/cluster.h"
#include "framework/dialog.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "framework/label.h"
#include "framework/listviewer.h"
#include "framework/statictext.h"
#include "framework/streams.h"

constinit TStreamRec rDialog = streamRec<TDialog>(20);
constinit TStreamRec rButton = streamRec<TButton>(21);
constinit TStreamRec rStaticText = streamRec<TStaticText>(22);
constinit TStreamRec rParamText = streamRec<TParamText>(23);
constinit TStreamRec rLabel = streamRec<TLabel>(24);
constinit TStreamRec rInputLine = streamRec<TInputLine>(25);
constinit TStreamRec rHistory = streamRec<THistory>(26);
constinit TStreamRec rCheckBoxes = streamRec<TCheckBoxes>(27);
constinit TStreamRec rRadioButtons = streamRec<TRadioButtons>(28);
constinit TStreamRec rListBox = streamRec<TListBox>(29);

void registerDialogs() {
  registerViews();
  registerType(rButton);
  registerType(rStaticText);
  registerType(rParamText);
  registerType(rLabel);
  registerType(rDialog);
  registerType(rInputLine);
  registerType(rHistory);
  registerType(rCheckBoxes);
  registerType(rRadioButtons);
  registerType(rListBox);
}

// --- Texts ---------------------------------------------------------------------------

TStaticText::TStaticText(TStream& s) : TView(s), text(s.readLongString()) {}

void TStaticText::store(TStream& s) const {
  TView::store(s);
  s.writeLongString(text);
}

TLabel::TLabel(TStream& s) : TStaticText(s) { getPeerViewPtr(s, link); }

void TLabel::store(TStream& s) const {
  TStaticText::store(s);
  putPeerViewPtr(s, link);
}

// --- TButton -------------------------------------------------------------------------

TButton::TButton(TStream& s) : TView(s) {
  title = s.readString();
  command = s.readWord();
  flags = s.readWord();
  amDefault = s.readByte() != 0;
  if (commandEnabled(command))
    state &= static_cast<uint16_t>(~sfDisabled);
  else
    state |= sfDisabled;
}

void TButton::store(TStream& s) const {
  TView::store(s);
  s.writeString(title);
  s.writeWord(command);
  s.writeWord(flags);
  s.writeByte(amDefault ? 1 : 0);
}

// --- TInputLine ----------------------------------------------------------------------

TInputLine::TInputLine(TStream& s) : TView(s) {
  maxLen = s.readWord();
  if (maxLen > 255) {
    s.error(stBadData, maxLen);
    maxLen = 0;
  }
  data = s.readString(static_cast<size_t>(maxLen));
  curPos = s.readWord();
  firstPos = s.readWord();
  selStart = s.readWord();
  selEnd = s.readWord();
  // The positions index the text when it is drawn and edited.
  if (curPos > length() || firstPos > length() || selStart > selEnd || selEnd > length()) {
    s.error(stBadData, 0);
    curPos = firstPos = selStart = selEnd = 0;
  }
}

void TInputLine::store(TStream& s) const {
  TView::store(s);
  s.writeWord(static_cast<uint16_t>(maxLen));
  s.writeString(data);
  s.writeWord(static_cast<uint16_t>(curPos));
  s.writeWord(static_cast<uint16_t>(firstPos));
  s.writeWord(static_cast<uint16_t>(selStart));
  s.writeWord(static_cast<uint16_t>(selEnd));
}

// --- THistory -----------------------------------------------------------------------

THistory::THistory(TStream& s) : TView(s) {
  getPeerViewPtr(s, link);
  historyId = s.readByte();
}

void THistory::store(TStream& s) const {
  TView::store(s);
  putPeerViewPtr(s, link);
  s.writeByte(historyId);
}

// --- Clusters ------------------------------------------------------------------------

TCluster::TCluster(TStream& s) : TView(s) {
  value = s.readWord();
  sel = s.readWord();
  uint16_t n = s.readWord();
  // Each name takes at least its length byte, so the loop ends with the stream.
  for (uint16_t i = 0; i < n && s.ok(); ++i) strings.push_back(s.readString());
  if (sel >= std::max(count(), 1)) {
    s.error(stBadData, sel);
    sel = 0;
  }
}

void TCluster::store(TStream& s) const {
  TView::store(s);
  s.writeWord(value);
  s.writeWord(static_cast<uint16_t>(sel));
  s.writeWord(static_cast<uint16_t>(strings.size()));
  for (const std::string& item : strings) s.writeString(item);
}

// --- TListBox ------------------------------------------------------------------------

TListBox::TListBox(TStream& s) : TListViewer(s) {
  uint32_t n = s.readLong();
  if (n != static_cast<uint32_t>(range)) s.error(stBadData, static_cast<int>(n & 0x7FFFFFFF));
  for (uint32_t i = 0; i < n && s.ok(); ++i) items.push_back(s.readString());
}

void TListBox::store(TStream& s) const {
  TListViewer::store(s);
  s.writeLong(static_cast<uint32_t>(items.size()));
  for (const std::string& item : items) s.writeString(item);
}
