#pragma once
// TInputLine: a one-line text field of at most maxLen bytes of UTF-8 (a name's bytes are
// kept as they are; one that is not UTF-8 shows its bytes as code page 437 glyphs).
//
// It keeps 0 <= curPos <= data.size() <= maxLen, 0 <= selStart <= selEnd <= data.size()
// (an empty selection when they are equal) and firstPos, the first character shown, such
// that the cursor stays in view; all of them are byte offsets between whole characters
// (grapheme clusters), and the keys and the mouse step over whole characters. The text
// is shown from column 1, a wide character in two cells; column 0 shows ◄ when text is
// hidden to the left and the last column ► when text is hidden to the right.
//
// Keys: Left, Right, Home, End, Ctrl+Left and Ctrl+Right (by word) move, and extend the
// selection with Shift; Backspace and Del delete the selection or one character; Ctrl+Y
// clears the line; Ins toggles overwrite mode (sfCursorIns, shown as a block cursor). A
// typed character replaces the selection. Gaining the focus selects the whole text, so
// typing then replaces it. The mouse places the cursor, a drag selects (scrolling past
// the ends), a double click selects everything, and a press on ◄ or ► scrolls while held.
// A character that would pass maxLen is not taken, typed or pasted (a text given is cut
// between whole characters); pasted line ends and tabs are dropped, so a paste never
// presses a dialog's button.
//
// The data record is a length byte followed by maxLen character bytes (dataSize() is
// maxLen + 1), so maxLen is at most 255.
//
// Colours: 1 normal text, 2 selected text, 3 the arrows (dialog entries 19 to 21).

#include <string>
#include <string_view>

#include "framework/view.h"

class TInputLine : public TView {
 public:
  TInputLine(const TRect& bounds, int aMaxLen);
  explicit TInputLine(TStream& s);
  void store(TStream& s) const override;

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;

  size_t dataSize() override;
  void getData(void* rec) override;
  void setData(const void* rec) override;

  // Replaces the text (cut to maxLen); selects all of it when the line is selected.
  void setText(std::string_view text);
  // Selects the whole text with the cursor at its end (enable), or nothing with the
  // cursor at the start; redraws.
  void selectAll(bool enable);

  std::string data;
  int maxLen;
  int curPos = 0;
  int firstPos = 0;
  int selStart = 0;
  int selEnd = 0;

 private:
  int length() const { return static_cast<int>(data.size()); }
  bool canScroll(int delta) const;
  bool hasSelection() const { return selStart < selEnd; }
  // The end of the selection that stays put while the cursor moves with Shift held.
  int anchor() const;
  void selectFrom(int anchorPos);
  void deleteSelection();
  // Inserts a typed character at the cursor (or over the one there in overwrite mode).
  void typeChar(char32_t c);
  // The text position under a mouse event, within the text.
  int mousePos(const TEvent& event) const;
  // Scrolls so that the cursor can be seen and no room is wasted at the right.
  void adjustFirstPos();
  bool handleKey(const TEvent& event);
  void handleMouse(TEvent& event);
};
