#pragma once
// TEditWindow: the window of a file editor, the clipboard's included. Its frame holds
// the horizontal scroll bar (bottom line, from column 18), the vertical one (right
// column) and the indicator (bottom line, columns 2 to 15); the editor fills the rest.
// The companions show only while the window is active.
//
// The title is "Clipboard" for the clipboard, "Untitled" for a text without a name and
// the file name otherwise; a name too long for the frame shows its end, where the
// file's own name is. cmUpdateTitle (broadcast) redraws it. Closing the clipboard's
// window only hides it; closing any other asks its editor first (a modified text),
// with the window brought to the front so that the user sees which text is meant.

#include <string>
#include <string_view>

#include "framework/window.h"

class TFileEditor;

class TEditWindow : public TWindow {
 public:
  TEditWindow(const TRect& bounds, std::string_view fileName, int aNumber);
  // A stored window always has its file editor (editorstreams.h).
  explicit TEditWindow(TStream& s);
  void store(TStream& s) const override;

  void close() override;
  std::string getTitle(int maxSize) override;
  void handleEvent(TEvent& event) override;
  bool valid(uint16_t command) override;

  TFileEditor* editor = nullptr;
};
