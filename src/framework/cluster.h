#pragma once
// TCluster: a group of items shown as boxes or buttons in columns, one of which (sel)
// has the cursor; TCheckBoxes and TRadioButtons are its two kinds.
//
// Items fill the view column by column: item i is in row i % size.y of column
// i / size.y, and each column is as wide as its longest item plus the box. Item names
// use "~" around the hot letter. The value is one 16-bit word, which is also the data
// record: the check boxes show and toggle one bit each (the first box bit 0, and so on,
// so only 16 boxes can be marked), the radio buttons hold the number of the marked one.
// Bits that no box shows are handed back exactly as they came in.
//
// Keys: Up and Down go to the item before or after (wrapping), Left and Right to the
// next column; Space presses the item with the cursor. Alt+hot letter focuses the
// cluster and presses that item, and so does the hot letter alone when the cluster is
// focused or when the focused view has not taken the letter (the post-process pass; an
// input line takes it). A click presses the item when the button is released on it.
//
// Colours: 1 normal, 2 the item with the cursor when focused, 3 hot letters (dialog
// entries 16 to 18).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/view.h"

class TCluster : public TView {
 public:
  TCluster(const TRect& bounds, std::vector<std::string> items);
  explicit TCluster(TStream& s);
  void store(TStream& s) const override;

  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;

  size_t dataSize() override;
  void getData(void* rec) override;
  void setData(const void* rec) override;

  // Whether the item shows marked.
  virtual bool mark(int item) = 0;
  // The item is pressed (Space, a click, its hot letter).
  virtual void press(int item) = 0;
  // The cursor moved to the item.
  virtual void movedTo(int item);

  // The item under the point (view coordinates), or -1.
  int findSel(TPoint p) const;
  int count() const { return static_cast<int>(strings.size()); }

  uint16_t value = 0;
  int sel = 0;
  std::vector<std::string> strings;

 protected:
  // Draws every item as the icon (such as " [ ] ") with the marker character in its
  // third cell when the item is marked.
  void drawBox(std::string_view icon, char marker);

 private:
  int column(int item) const;
  // The width of the column whose first item is first: its longest name and the box.
  int columnWidth(int first) const;
  int row(int item) const { return size.y > 0 ? item % size.y : 0; }
  void moveSel(int item);
  bool handleKey(TEvent& event);
};

class TCheckBoxes : public TCluster {
 public:
  using TCluster::TCluster;
  void draw() override;
  bool mark(int item) override;
  void press(int item) override;
};

class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;
  void draw() override;
  bool mark(int item) override;
  void press(int item) override;
  void movedTo(int item) override;
  void setData(const void* rec) override;
};
