#pragma once
// TListViewer: a scrolling list of range items in numCols columns, with a focused item,
// and optional scroll bars that it keeps in step. TListBox: a list viewer over a list
// of strings, with incremental search.
//
// Items run down each column and then on to the next; topItem is the first one shown.
// It keeps 0 <= focused < range (0 when the list is empty), the focused item in view,
// and the vertical bar's value equal to focused, so moving either moves the other; the
// horizontal bar's value is how many characters every item is scrolled to the left.
//
// Keys: Up and Down go one item, Left and Right one column (or scroll sideways with one
// column), PgUp and PgDn a page, Home and End to the first and last item shown, Ctrl+PgUp
// and Ctrl+PgDn to the ends of the list; Enter or Space chooses the focused item. The
// mouse focuses the item under it and a drag follows it, scrolling when it goes past the
// edges; a double click chooses the item; the wheel moves the focus three items (one
// column with several columns). Choosing is selectItem, which broadcasts
// cmListItemSelected (infoPtr = the viewer) to the owner.
//
// A list box shows the cursor in the focused item, after the letters typed so far: a
// typed letter moves the focus to the first item whose text begins with the letters
// typed (in either case); a letter that no item goes on with is dropped; Backspace
// takes back the last letter; any other key or click starts a new search.
//
// Colours: 1 normal, 2 normal when not focused, 3 focused item, 4 selected item,
// 5 column divider (dialog entries 26 to 29).

#include <string>
#include <vector>

#include "framework/view.h"

class TScrollBar;

class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, int aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
  explicit TListViewer(TStream& s);
  void store(TStream& s) const override;

  void changeBounds(const TRect& bounds) override;
  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;

  // Makes item the focused one and scrolls it into view.
  virtual void focusItem(int item);
  virtual std::string getText(int item);
  // Whether the item shows as selected (in colour 4); by default the focused one, so
  // that it still shows when the list does not have the focus.
  virtual bool isSelected(int item);
  virtual void selectItem(int item);
  // Sets the number of items; the focus stays where it is if that item still exists.
  void setRange(int aRange);
  // focusItem with item clamped to the list.
  void focusItemNum(int item);

  TScrollBar* hScrollBar;
  TScrollBar* vScrollBar;
  int numCols;
  int topItem = 0;
  int focused = 0;
  int range = 0;

 protected:
  int colWidth() const { return size.x / numCols + 1; }
  // The item shown at the point (view coordinates), which may be past the range.
  int itemAt(TPoint p) const { return topItem + p.y + size.y * (p.x / colWidth()); }

 private:
  void setSteps();
  void handleMouse(TEvent& event);
  bool handleKey(TEvent& event);
};

// The record a list box exchanges with its dialog: the list to show (copied by setData;
// nullptr keeps the list it has) and the focused item. getData hands out the box's own
// list, valid while the box lives.
struct TListBoxRec {
  const std::vector<std::string>* items;
  uint16_t selection;
};

class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int aNumCols, TScrollBar* aVScrollBar, TScrollBar* aHScrollBar = nullptr);
  explicit TListBox(TStream& s);
  void store(TStream& s) const override;

  void draw() override;
  void handleEvent(TEvent& event) override;
  std::string getText(int item) override;
  // Shows a new list with the focus on its first item.
  virtual void newList(std::vector<std::string> aList);
  const std::vector<std::string>& list() const { return items; }

  size_t dataSize() override;
  void getData(void* rec) override;
  void setData(const void* rec) override;

  // The letters typed so far: the focused item begins with them.
  const std::string& searchText() const { return search; }

 protected:
  std::vector<std::string> items;

 private:
  // The first item whose text begins with prefix, ignoring case, or -1.
  int findPrefix(const std::string& prefix);

  std::string search;
};
