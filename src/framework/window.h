#pragma once
// TWindow: a group with a frame that the user can move, resize, zoom and close.
//
// A window is selectable and comes to the front when selected (ofTopSelect); it casts
// a shadow and, by default, scales with its owner when the screen changes size
// (gfGrowAll | gfGrowRel). Its frame is its backmost subview. flags say what the user
// may do with it; a selected window is the active one (sfActive, which its frame and
// subviews see) and enables the window commands it supports: cmClose, cmZoom and
// cmResize by its flags, cmNext and cmPrev always; deselected, it disables them again.
//
// Commands: cmClose closes it (a modal window ends with cmCancel instead), cmZoom
// zooms it, cmResize moves and resizes it by keyboard (arrows move, Shift+arrows
// resize, Enter accepts, Esc restores). cmClose and cmZoom with an infoPtr act only
// on the window it names. The broadcast cmSelectWindowNum selects the window of that
// number. Tab and Shift+Tab move the focus between its controls.
//
// When its owner changes size (a terminal can shrink below any window and grow back),
// a window stays within reach: a centred one is centred again; one that lay inside its
// owner stays inside where it fits, its top left corner first; any other keeps as much
// in view as dragging it would.
//
// close() asks valid(cmClose) and then destroys the window.

#include <string>
#include <string_view>

#include "framework/group.h"

class TFrame;
class TScrollBar;

// What the user may do with a window.
inline constexpr uint8_t wfMove = 0x01;
inline constexpr uint8_t wfGrow = 0x02;
inline constexpr uint8_t wfClose = 0x04;
inline constexpr uint8_t wfZoom = 0x08;

inline constexpr int wnNoNumber = 0;

// The smallest window that dragging and tiling leave (a window without wfGrow may be
// smaller: it keeps its own size).
inline constexpr TPoint minWinSize{16, 6};

class TWindow : public TGroup {
 public:
  using FrameMaker = TFrame* (*)(const TRect& bounds);

  TWindow(const TRect& bounds, std::string_view aTitle, int aNumber,
          FrameMaker makeFrame = &TWindow::initFrame);
  ~TWindow() override;
  explicit TWindow(TStream& s);
  void store(TStream& s) const override;

  // The frame a window gets unless it asks for another.
  static TFrame* initFrame(const TRect& bounds);

  virtual void close();
  // The title the frame shows (UTF-8), in at most maxSize cells.
  virtual std::string getTitle(int maxSize);
  // Zooms to the owner's full size, or back to the bounds it had before.
  virtual void zoom();
  bool zoomed();
  // A scroll bar on the right (sbVertical) or bottom frame line, inserted into the
  // window; sbHandleKeyboard lets it take keys that nothing else took.
  TScrollBar* standardScrollBar(uint16_t aOptions);

  void calcBounds(TRect& bounds, TPoint delta) override;
  TPalette& getPalette() const override;
  void handleEvent(TEvent& event) override;
  void setState(uint16_t aState, bool enable) override;
  void sizeLimits(TPoint& min, TPoint& max) override;

  uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect zoomRect;
  int number;
  int palette = wpBlueWindow;
  TFrame* frame = nullptr;
  std::string title;

 private:
  void updateCommands(bool enable);
};
