/*
 * Copies a dialog control's text between the editor's gap buffer and a flat record, and withholds
 * Tab from the editor.
 */
#include "editors/memo.h"

#include <algorithm>
#include <cstring>

#include "platform/keycodes.h"

size_t TMemo::dataSize() { return bufSize + sizeof(uint16_t); }

void TMemo::getData(void* rec) {
  auto* data = static_cast<TMemoData*>(rec);
  data->length = static_cast<uint16_t>(bufLen);
  std::memcpy(data->buffer, buffer, curPtr);
  // Skips the gap: with curPtr 3, gapLen 10 and bufLen 8, five bytes from offset 13 land at 3.
  std::memcpy(data->buffer + curPtr, buffer + curPtr + gapLen, bufLen - curPtr);
  std::memset(data->buffer + bufLen, 0, bufSize - bufLen);
}

void TMemo::setData(const void* rec) {
  const auto* data = static_cast<const TMemoData*>(rec);
  const TextPos length = std::min<TextPos>(data->length, bufSize);
  // With the cursor at 0 the whole text lies behind the gap, so it ends at bufSize.
  std::memcpy(buffer + bufSize - length, data->buffer, length);
  setBufLen(length);
}

TPalette& TMemo::getPalette() const {
  static TPalette palette("\x1A\x1B");
  return palette;
}

void TMemo::handleEvent(TEvent& event) {
  // The event stays uncleared, so the dialog can still act on it.
  if (event.what == evKeyDown && event.keyCode == kbTab) return;
  TEditor::handleEvent(event);
}
