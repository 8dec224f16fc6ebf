#pragma once
// TView: a rectangle of the screen that draws itself and handles events.
//
// A view is placed by its bounds in its owner (a TGroup) and owned by it once
// inserted; destroying a view removes it from its owner first. It keeps these true:
// - sfExposed is set exactly while the view and all its owners are visible and the
//   outermost owner is the running program, i.e. while it can be seen.
// - sfSelected is set while the view is its owner's current view, sfFocused while
//   it is selected and its owner focused, so the focused chain runs from the program
//   down the current views.
//
// Drawing model. There are no per-group images: writeBuf, writeLine, writeChar and
// writeStr go straight into the platform's screen buffer, clipped to the view, to each
// of its owners and to what lies in front: a cell covered by a visible view in front
// (at any level of owners) is not written, and a cell under the shadow of a view in
// front is written with the character in shadowAttr, so shadows stay. A hidden view,
// or one not in the program's tree, writes nothing. While a group is locked, writes
// under it are dropped and the group redraws whole at its last unlock. Only the frame
// step of the program (just before waiting for input) flushes the screen and places
// the terminal's cursor at the focused view's cursor, if that cell can be seen.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/cmdset.h"
#include "framework/commands.h"
#include "framework/drawbuffer.h"
#include "framework/event.h"
#include "framework/objects.h"
#include "framework/palette.h"

class TGroup;
class TStream;

// State flags.
inline constexpr uint16_t sfVisible = 0x001;
inline constexpr uint16_t sfCursorVis = 0x002;
inline constexpr uint16_t sfCursorIns = 0x004;
inline constexpr uint16_t sfShadow = 0x008;
inline constexpr uint16_t sfActive = 0x010;
inline constexpr uint16_t sfSelected = 0x020;
inline constexpr uint16_t sfFocused = 0x040;
inline constexpr uint16_t sfDragging = 0x080;
inline constexpr uint16_t sfDisabled = 0x100;
inline constexpr uint16_t sfModal = 0x200;
inline constexpr uint16_t sfDefault = 0x400;
inline constexpr uint16_t sfExposed = 0x800;

// Option flags.
inline constexpr uint16_t ofSelectable = 0x001;
inline constexpr uint16_t ofTopSelect = 0x002;
inline constexpr uint16_t ofFirstClick = 0x004;
inline constexpr uint16_t ofFramed = 0x008;
inline constexpr uint16_t ofPreProcess = 0x010;
inline constexpr uint16_t ofPostProcess = 0x020;
inline constexpr uint16_t ofBuffered = 0x040;
inline constexpr uint16_t ofTileable = 0x080;
inline constexpr uint16_t ofCenterX = 0x100;
inline constexpr uint16_t ofCenterY = 0x200;
inline constexpr uint16_t ofCentered = 0x300;
inline constexpr uint16_t ofValidate = 0x400;  // asked valid(cmReleasedFocus) before losing focus
// Takes typed text: pasted keys reach the view while it has the focus (program.h).
inline constexpr uint16_t ofTextInput = 0x800;

// Grow modes: which edges follow the owner's bottom right corner when it resizes.
inline constexpr uint8_t gfGrowLoX = 0x01;
inline constexpr uint8_t gfGrowLoY = 0x02;
inline constexpr uint8_t gfGrowHiX = 0x04;
inline constexpr uint8_t gfGrowHiY = 0x08;
inline constexpr uint8_t gfGrowAll = 0x0F;
inline constexpr uint8_t gfGrowRel = 0x10;

// Drag modes.
inline constexpr uint8_t dmDragMove = 0x01;
inline constexpr uint8_t dmDragGrow = 0x02;
inline constexpr uint8_t dmLimitLoX = 0x10;
inline constexpr uint8_t dmLimitLoY = 0x20;
inline constexpr uint8_t dmLimitHiX = 0x40;
inline constexpr uint8_t dmLimitHiY = 0x80;
inline constexpr uint8_t dmLimitAll = 0xF0;

// Shadows: the size of a view's shadow (2x1, 1x1 in the 8x8 mode, none in monochrome)
// and its attribute.
extern TPoint shadowSize;
extern uint8_t shadowAttr;

class TView {
 public:
  explicit TView(const TRect& bounds);
  virtual ~TView();
  // Streams (streams.h): the load constructor reads what store writes.
  explicit TView(TStream& s);
  virtual void store(TStream& s) const;
  // A reference to a view of the same owner; T is the pointer's type.
  template <class T>
  void getPeerViewPtr(TStream& s, T*& p);
  void putPeerViewPtr(TStream& s, const TView* p) const;
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // --- Geometry.
  TRect getBounds() const { return TRect(origin, origin + size); }
  TRect getExtent() const { return TRect(0, 0, size.x, size.y); }
  void setBounds(const TRect& bounds);
  // Resizes or moves the view to bounds (in its owner) and redraws it.
  virtual void changeBounds(const TRect& bounds);
  // The bounds after the owner's size changed by delta, by growMode; a size that
  // follows the owner is held to sizeLimits.
  virtual void calcBounds(TRect& bounds, TPoint delta);
  // Moves to bounds (clamped to the size limits) and redraws what changed.
  void locate(TRect& bounds);
  void moveTo(int x, int y);
  void growTo(int x, int y);
  virtual void sizeLimits(TPoint& min, TPoint& max);
  // Moves (dmDragMove) or resizes (dmDragGrow) the view by mouse, when event is a
  // mouse press, or by keyboard: arrows move, Shift+arrows resize, Enter accepts and
  // Esc restores. The origin stays within limits as the dmLimit bits ask.
  void dragView(TEvent& event, uint8_t mode, TRect& limits, TPoint minSize, TPoint maxSize);
  TPoint makeGlobal(TPoint source) const;
  TPoint makeLocal(TPoint source) const;
  bool mouseInView(TPoint mouse) const;
  bool containsMouse(const TEvent& event) const;

  // --- State.
  virtual void setState(uint16_t aState, bool enable);
  bool getState(uint16_t aState) const { return (state & aState) == aState; }
  void show();
  void hide();
  void select();
  bool focus();
  bool exposed() const;
  // The innermost modal view around this one (the program when none).
  TView* topView();

  // --- Cursor, in view coordinates.
  void setCursor(int x, int y);
  void showCursor() { setState(sfCursorVis, true); }
  void hideCursor() { setState(sfCursorVis, false); }
  void normalCursor() { setState(sfCursorIns, false); }
  void blockCursor() { setState(sfCursorIns, true); }
  // Places the screen's cursor where this view's cursor is, in its shape, or hides it
  // when the view shows no cursor or that cell cannot be seen.
  virtual void resetCursor();

  // --- Events.
  virtual void handleEvent(TEvent& event);
  virtual void getEvent(TEvent& event);
  virtual void putEvent(TEvent& event);
  void clearEvent(TEvent& event);
  // Puts an evCommand of command as the next event, to be routed from the top.
  void putCommand(uint16_t command);
  // Waits for the next mouse event of the classes in mask while a button is held:
  // true with that event, false with the release.
  bool mouseEvent(TEvent& event, uint16_t mask);
  virtual uint16_t execute();
  // The subview through which focused events go on: a group's current view; a view
  // that is no group has none. The chain of them from the program ends at the focused
  // view.
  virtual TView* currentView() const { return nullptr; }
  virtual void endModal(uint16_t command);
  virtual bool valid(uint16_t command);
  virtual uint16_t getHelpCtx();

  // --- Data records: raw byte layouts exchanged with dialogs.
  virtual size_t dataSize();
  virtual void getData(void* rec);
  virtual void setData(const void* rec);

  // --- Drawing.
  virtual void draw();
  // Draws the view (and its shadow) if it is exposed.
  void drawView();
  // buf holds w cells for each of the h rows. From a draw buffer, cells past its
  // maxViewWidth are not written: the view's columns beyond them keep what they show.
  void writeBuf(int x, int y, int w, int h, const platform::Cell* buf);
  void writeBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
    writeRows(x, y, w, h, buf.data, false, maxViewWidth);
  }
  // Writes the same w cells on each of h rows.
  void writeLine(int x, int y, int w, int h, const platform::Cell* buf);
  void writeLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
    writeRows(x, y, w, h, buf.data, true, maxViewWidth);
  }
  void writeChar(int x, int y, char c, uint8_t color, int count);
  void writeStr(int x, int y, std::string_view str, uint8_t color);
  virtual TPalette& getPalette() const;
  // Colour number to attribute, through the palettes up the owner chain.
  uint8_t mapColor(uint8_t color);
  // Two colour numbers (low and high byte) to two attributes.
  uint16_t getColor(uint16_t color);

  // --- Z order.
  TView* prev() const;      // the view just in front (circular)
  TView* nextView() const;  // the view just behind, or nullptr for the backmost
  TView* prevView() const;  // the view just in front, or nullptr for the frontmost
  void makeFirst();
  void putInFrontOf(TView* target);

  // --- The command set, shared by all views.
  static bool commandEnabled(uint16_t command);
  static void enableCommands(const TCommandSet& commands);
  static void disableCommands(const TCommandSet& commands);
  static void enableCommand(uint16_t command);
  static void disableCommand(uint16_t command);
  static void getCommands(TCommandSet& commands);
  static void setCommands(const TCommandSet& commands);
  static TCommandSet curCommandSet;
  static bool commandSetChanged;

  TGroup* owner = nullptr;
  TView* next = nullptr;  // the next view behind in the owner's circular list
  TPoint origin;
  TPoint size;
  TPoint cursor;
  uint8_t growMode = 0;
  uint8_t dragMode = dmLimitLoY;
  uint16_t helpCtx = hcNoContext;
  uint16_t state = sfVisible;
  uint16_t options = 0;
  uint16_t eventMask = evMouseDown | evKeyDown | evCommand;

 protected:
  // Redraws the owner's area under r (owner coordinates): what a hidden or moved view
  // leaves behind.
  void drawUnderRect(const TRect& r);
  // The view's bounds with its shadow, in owner coordinates.
  TRect shadowedBounds() const;
  void drawShadow();
  // Whether the cell (x, y) of the view can be seen on screen.
  bool cellVisible(int x, int y) const;

 private:
  friend class TGroup;
  // cells: how many cells buf holds in all (a negative count: as many as w and h ask).
  void writeRows(int x, int y, int w, int h, const platform::Cell* buf, bool sameLine, int cells = -1);
  // Whether r (screen coordinates) meets the clip of the redraw in progress.
  static bool drawClipMeets(const TRect& r);
};

// The origin p of a view of size s moved so that the view stays within limits as the
// dmLimit bits of mode ask, and some part of it inside them in any case.
TPoint keepWithinLimits(TPoint p, TPoint s, const TRect& limits, uint8_t mode);

// Sends an event to receiver; answers the infoPtr of the event if a view handled it
// (a handler that clears the event leaves itself in infoPtr), else nullptr.
void* message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);
void* message(TView* receiver, uint16_t what, uint16_t command, int32_t infoLong);
