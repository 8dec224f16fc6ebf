#pragma once
// History lists: the earlier texts of input lines, kept by list number (0 to 255) for
// the run, and the button that drops a list down below its input line.
//
// Each list holds its entries newest first, at most historyLimit of them, none empty and
// no two alike: adding a text that is already there moves it to the front. The store
// lives from initHistory to doneHistory, which the application calls at its start and
// stop; each begins with every list empty.
//
// THistory is the small ▐↓▌ button right of its input line (link). A click on it, or
// Down while the link has the focus, gives the link the focus and opens a
// THistoryWindow below the line (above it when there is no room below) with the list's
// entries; Enter or a double click there puts the chosen entry into the line, Esc or a
// click outside closes it and leaves the line as it was. On the broadcast
// cmRecordHistory, which the dialog's buttons send when they are pressed (all but
// Cancel), the line's text is added to the list: so a text is remembered when the
// dialog is accepted, and not when it is cancelled.
//
// Colours: THistory 1 the arrow, 2 the sides (dialog entries 22 and 23). The window:
// frame 1 and 2, icons 3, scroll bars 4 and 5, list 6 and focused entry 7 (dialog
// entries 19, 19, 21, 24, 25, 19 and 20).

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/listviewer.h"
#include "framework/window.h"

class TInputLine;

inline constexpr int historyLimit = 20;

void initHistory();
void doneHistory();
// Adds str to the front of list id (see above).
void historyAdd(uint8_t id, std::string_view str);
int historyCount(uint8_t id);
// Entry index of list id, 0 the newest; empty when there is none.
std::string historyStr(uint8_t id, int index);

// The list of a history window: the entries of one list.
class THistoryViewer : public TListViewer {
 public:
  THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, uint8_t aHistoryId);

  TPalette& getPalette() const override;
  std::string getText(int item) override;
  // Choosing an entry ends the window's modal run with cmOK.
  void selectItem(int item) override;

  uint8_t historyId;
};

class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& bounds, uint8_t historyId);

  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  // The focused entry.
  std::string getSelection();

  THistoryViewer* viewer = nullptr;
};

class THistory : public TView {
 public:
  THistory(const TRect& bounds, TInputLine* aLink, uint8_t aHistoryId);
  explicit THistory(TStream& s);
  void store(TStream& s) const override;

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  virtual THistoryWindow* initHistoryWindow(const TRect& bounds);
  virtual void recordHistory(std::string_view s);

  TInputLine* link;
  uint8_t historyId;

 private:
  // Where the drop-down goes, in the owner's coordinates.
  TRect dropDownBounds() const;
  void openList();
};
