#pragma once
// The colour dialog and its parts: lists of named palette entries in groups, colour
// pickers, monochrome choices and a preview.
//
// The caller describes what can be edited as groups of items, each item naming one
// entry of the palette it edits:
//
//   colorGroup("Menus", colorItem("Normal", 2, colorItem("Disabled", 3)),
//              colorGroup("Viewer", colorItem("Text", 13)))
//
// The parts talk by broadcasts through their owner, the dialog:
//   cmNewColorItem (infoPtr = the TColorGroup): the group list focused a group; the
//     item list shows that group's items.
//   cmNewColorIndex (infoByte = palette entry): the item list focused an item; the
//     dialog aims the preview at that entry and sends cmColorSet.
//   cmColorSet (infoByte = attribute): the pickers show that attribute's colours.
//   cmColorForegroundChanged, cmColorBackgroundChanged (infoByte = colour): a picker
//     changed; the dialog writes the colour into the focused entry.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/cluster.h"
#include "framework/dialog.h"
#include "framework/listviewer.h"
#include "framework/palette.h"

inline constexpr uint16_t cmColorForegroundChanged = 70;
inline constexpr uint16_t cmColorBackgroundChanged = 71;
inline constexpr uint16_t cmColorSet = 72;
inline constexpr uint16_t cmNewColorItem = 73;
inline constexpr uint16_t cmNewColorIndex = 74;

// One editable palette entry and its name; a list through next.
struct TColorItem {
  std::string name;
  uint8_t index;
  TColorItem* next;
};

// A named list of items; a list of groups through next. index is the item that the
// item list last focused in this group, so that coming back to the group finds it.
struct TColorGroup {
  std::string name;
  TColorItem* items;
  TColorGroup* next;
  int index = 0;
};

// New items and groups, put in front of next; the colour dialog they are given to
// frees them.
TColorItem* colorItem(std::string_view name, uint8_t index, TColorItem* next = nullptr);
TColorGroup* colorGroup(std::string_view name, TColorItem* items, TColorGroup* next = nullptr);

// TColorSelector: a grid of colour swatches, four to a row, each three cells wide;
// 16 for a foreground picker, 8 for a background picker. The chosen colour carries a
// mark and the cursor. Arrows move the choice (Left and Right through all colours, Up
// and Down by a row, both wrapping); a click or a drag chooses the swatch under the
// mouse. Each change is broadcast to the owner; cmColorSet sets the choice quietly.
class TColorSelector : public TView {
 public:
  enum ColorSel { csBackground, csForeground };

  TColorSelector(const TRect& bounds, ColorSel aSelType);

  void draw() override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;

  int count() const { return selType == csForeground ? 16 : 8; }

  uint8_t color = 0;
  ColorSel selType;

 private:
  void choose(int aColor);
};

// TMonoSelector: on a screen without colour, the four attributes a monochrome adapter
// shows (normal, highlight, underline, inverse) as radio buttons in place of the
// pickers. Choosing one broadcasts its foreground and background; cmColorSet marks
// the choice the attribute matches, or none.
class TMonoSelector : public TRadioButtons {
 public:
  explicit TMonoSelector(const TRect& bounds);

  void handleEvent(TEvent& event) override;
  void movedTo(int item) override;
  void press(int item) override;

  static constexpr uint8_t monoColors[4] = {0x07, 0x0F, 0x01, 0x70};

 private:
  void newColor();
};

// TColorDisplay: the preview, a block in the attribute that color points at with the
// text centred on its middle row. With no attribute to show it is blank.
class TColorDisplay : public TView {
 public:
  TColorDisplay(const TRect& bounds, std::string_view aText);

  void draw() override;
  TPalette& getPalette() const override;
  void setColor(uint8_t* aColor);

  uint8_t* color = nullptr;
  std::string text;
};

// TColorGroupList: the list of the groups' names; focusing one broadcasts
// cmNewColorItem. Enter is left to the dialog (its default button).
class TColorGroupList : public TListBox {
 public:
  TColorGroupList(const TRect& bounds, TScrollBar* aScrollBar, TColorGroup* aGroups);

  void focusItem(int item) override;
  std::string getText(int item) override;
  void handleEvent(TEvent& event) override;

  TColorGroup* groupAt(int item) const;

  TColorGroup* groups;
};

// TColorItemList: the names of the items of the group last announced. Focusing one
// remembers it in its group and broadcasts its entry with cmNewColorIndex (entry 0
// when the group has no items). Enter is left to the dialog.
class TColorItemList : public TListBox {
 public:
  TColorItemList(const TRect& bounds, TScrollBar* aScrollBar);

  void focusItem(int item) override;
  std::string getText(int item) override;
  void handleEvent(TEvent& event) override;

  TColorItem* itemAt(int item) const;

  TColorGroup* group = nullptr;

 private:
  void showGroup(TColorGroup* aGroup);
};

// TColorDialog: edits pal, a copy of a palette string, through the group and item
// lists, the foreground and background pickers (or the monochrome choices when the
// screen has no colour: the application palette is not apColor) and the "Text Text
// Text" preview, with OK and Cancel.
//
// Its data record is a whole TPalette (the length byte and up to 255 entries, as the
// framework keeps a palette): setData takes a copy into pal, getData hands pal out.
// Only pal changes while the dialog runs, so cancelling leaves the caller's palette as
// it was. Only entries 1 to pal.size() can be edited; an item naming another entry
// shows a blank preview and ignores the pickers. The dialog owns the groups and
// their items.
class TColorDialog : public TDialog {
 public:
  TColorDialog(const TPalette& aPalette, TColorGroup* aGroups);
  ~TColorDialog() override;

  void handleEvent(TEvent& event) override;
  size_t dataSize() override;
  void getData(void* rec) override;
  void setData(const void* rec) override;

  TPalette pal;
  TColorGroup* groups;
  TColorGroupList* groupList = nullptr;
  TColorItemList* itemList = nullptr;
  TColorSelector* forSel = nullptr;  // the pickers, or nullptr on a screen without colour
  TColorSelector* bakSel = nullptr;
  TMonoSelector* monoSel = nullptr;  // only on a screen without colour
  TColorDisplay* display = nullptr;

 private:
  // Aims the preview and the pickers at the entry.
  void showEntry(uint8_t index);
  uint8_t* entry(uint8_t index);

  uint8_t current_ = 0;
};
