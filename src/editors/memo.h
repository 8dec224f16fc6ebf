#pragma once
// TMemo: an editor as a dialog control, with a buffer of fixed size, at most maxBufSize
// (65520) bytes. Its data record (TMemoData) is the text's length and then the text,
// contiguous; the record's size is bufSize + 2. Tab is left to the dialog, which moves
// the focus with it; Shift+Tab and every other key reach the editor.

#include <algorithm>
#include <cstdint>

#include "editors/editor.h"

#pragma pack(push, 1)
struct TMemoData {
  uint16_t length;
  TEditBuffer buffer;  // only the memo's first bufSize bytes are exchanged
};
#pragma pack(pop)

class TMemo : public TEditor {
 public:
  // A buffer of aBufSize bytes, at most maxBufSize.
  TMemo(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator* aIndicator,
        TextPos aBufSize)
      : TEditor(bounds, aHScrollBar, aVScrollBar, aIndicator, std::min(aBufSize, maxBufSize)) {}
  // Loads the stored text with the cursor at its start (editorstreams.h).
  explicit TMemo(TStream& s);
  void store(TStream& s) const override;

  size_t dataSize() override;
  // The text into the record, the bytes after it up to bufSize zero.
  void getData(void* rec) override;
  // The record's text (as much as the buffer holds), the cursor at its start, not
  // modified.
  void setData(const void* rec) override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
};
