// Stream forms of the dialogs and their controls.
//
//   TStaticText  the TView form; the text (long string).
//   TParamText   the TStaticText form (the text as last filled in).
//   TLabel       the TStaticText form; the link (peer reference).
//   TButton      the TView form; title (string); command, flags (words); amDefault
//                (byte). Whether the button is disabled follows the command set at
//                load time, as it does when a button is made.
#include "framework/button.h"
#include "framework/label.h"
#include "framework/statictext.h"
#include "framework/streams.h"

TStreamRec rButton = streamRec<TButton>(21);
TStreamRec rStaticText = streamRec<TStaticText>(22);
TStreamRec rParamText = streamRec<TParamText>(23);
TStreamRec rLabel = streamRec<TLabel>(24);

void registerDialogs() {
  registerViews();
  registerType(rButton);
  registerType(rStaticText);
  registerType(rParamText);
  registerType(rLabel);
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
