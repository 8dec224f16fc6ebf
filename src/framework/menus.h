#pragma once
// Menus: the menu tree, the menu bar at the top of the screen and its drop-down boxes.
//
// A TMenu owns its chain of TMenuItems; an item owns its submenu; a menu view owns its
// menu. An item is a command (with an optional key label such as "F3" and key code),
// a submenu, or a separator (newLine: no name). Item names use "~" around the hot
// letter. An item whose command is disabled in the command set shows disabled and
// cannot be chosen.
//
// The menu bar is a pre-process view. With the menu closed it looks every key up in
// its tree: an item's key (F3, Alt-X...) issues the item's command if it is enabled;
// Alt+a title's hot letter opens that submenu; F10 and cmMenu select the bar, and a
// click opens the title under the mouse. While open (a modal run of the bar): Left and
// Right go between the titles (carrying an open box along), Down and Enter open a
// title, Up and Down move in a box, Enter or an item's hot letter chooses, Esc backs
// out one level; the mouse chooses by a release on an item, after a click or a drag
// through the menus; a click outside closes them; a status-line key closes them and
// its command goes on (F10 leaves them open). The chosen command is put as the next
// event.
// Alt+Space opens the first title, which may be a symbol that no Alt+letter reaches.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/view.h"

struct TMenu;

struct TMenuItem {
  TMenuItem(std::string_view aName, std::string_view aParam, uint16_t aKeyCode, uint16_t aCommand,
            uint16_t aHelpCtx, TMenuItem* aNext = nullptr);
  TMenuItem(std::string_view aName, uint16_t aHelpCtx, TMenu* aSubMenu, TMenuItem* aNext = nullptr);
  ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  bool isSeparator() const { return name.empty(); }
  // A command item whose command is disabled.
  bool disabled() const;

  TMenuItem* next = nullptr;
  std::string name;
  std::string param;  // the key label shown at the right
  uint16_t keyCode = 0;
  uint16_t command = 0;
  uint16_t helpCtx = 0;
  TMenu* subMenu = nullptr;
};

struct TMenu {
  explicit TMenu(TMenuItem* itemList = nullptr) : items(itemList), deflt(itemList) {}
  ~TMenu();
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;

  TMenuItem* items;
  TMenuItem* deflt;
};

TMenuItem* newItem(std::string_view name, std::string_view param, uint16_t keyCode, uint16_t command,
                   uint16_t helpCtx, TMenuItem* next = nullptr);
TMenuItem* newLine(TMenuItem* next = nullptr);
TMenuItem* newSubMenu(std::string_view name, uint16_t helpCtx, TMenu* subMenu, TMenuItem* next = nullptr);
TMenu* newMenu(TMenuItem* items);

class TMenuBox;

// What the menu bar and the boxes share: the menu, the current item and the
// tracking loop.
class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, TMenu* aMenu = nullptr, TMenuView* aParent = nullptr);
  explicit TMenuView(TStream& s);
  void store(TStream& s) const override;

  void handleEvent(TEvent& event) override;
  // Tracks keys and mouse through this menu and the boxes it opens (one Session);
  // answers the chosen command, or 0.
  uint16_t execute() override;
  uint16_t getHelpCtx() override;
  TPalette& getPalette() const override;

  // The item with this hot letter (either case), or nullptr.
  TMenuItem* findItem(char ch);
  // The command item anywhere below this menu bound to keyCode, or nullptr.
  TMenuItem* hotKey(uint16_t keyCode);
  // Where an item is drawn, in this view's coordinates.
  virtual TRect getItemRect(TMenuItem* item);
  virtual TMenuBox* newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent);
  bool horizontal() const { return horizontal_; }

  TMenu* menu;
  TMenuView* parentMenu;
  TMenuItem* current = nullptr;

 protected:
  bool horizontal_ = false;
  // The colour pair for an item: normal or disabled text with its hot letter, in the
  // selected form for the current item.
  uint16_t itemColor(const TMenuItem* item);
  // The next (or previous) item that is not a separator, wrapping around; the first
  // (or last) when from is not in the menu.
  TMenuItem* step(TMenuItem* from, bool forwards);

 private:
  class Session;

  // Runs the menu from item, with its box open or not, replaying startEvent first (the
  // click that opened it); puts the chosen command as the next event.
  void open(TMenuItem* item, bool openBox, std::optional<TEvent> startEvent);
  TMenuItem* itemAt(TPoint where);
  // The item an Alt key opens: Alt+its hot letter; on the bar also Alt+Space for the
  // first title, which may be a symbol that no letter reaches.
  TMenuItem* altItem(uint16_t keyCode);

  // How the next run begins, as open() asked.
  bool startOpen_ = false;
  std::optional<TEvent> startEvent_;
};

class TMenuBar : public TMenuView {
 public:
  TMenuBar(const TRect& bounds, TMenu* aMenu);
  explicit TMenuBar(TStream& s);
  ~TMenuBar() override;
  void draw() override;
  TRect getItemRect(TMenuItem* item) override;
};

class TMenuBox : public TMenuView {
 public:
  // Sized to its menu, placed at bounds.a and moved left and up where needed to stay
  // inside bounds. When the screen changes size while it is open, it is placed so again
  // in the new screen.
  TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParent);
  void calcBounds(TRect& bounds, TPoint delta) override;
  void draw() override;
  TRect getItemRect(TMenuItem* item) override;

 private:
  TPoint home_;  // where it was asked to stand
};
