#pragma once
// TProgram: the root of the view tree, the event loop and the screen.
//
// Start-up: a constructor cannot reach a derived class's overrides, so TProgram's
// constructor only sets up state. The most-derived application's constructor does its
// own first steps (Quill sizes its buffer heap) and then calls initProgram(), which
// starts the services (memory, video, events, system errors), calls initScreen, takes
// the screen's size, then calls initDesktop, initStatusLine and initMenuBar in that
// order and inserts what they created (desktop at the back, menu bar in front). An
// application that never calls initProgram() is initialised by run().
//
// Shut-down: doneProgram() destroys the views (the desktop with every window, the status
// line and the menu bar), resets the globals, gives the terminal back the size it had
// at start when the screen mode was switched, and stops the services. The destructor
// does it when it was not done, so an application whose own state must outlive its
// views (Quill's buffer heap) calls doneProgram() first in its destructor.
//
// The loop: getEvent answers the pending event of putEvent first, then queued paste
// keys, then input. A typed key is shown to the status line before any view sees it:
// a key of the status line comes back as its command. Only when it must wait does
// getEvent call idle(), place the terminal's cursor at the focused view's cursor and
// flush the screen: once per turn of the loop.
//
// A paste is text, never commands: getEvent never answers a pasted key. It hands each
// one straight to the focused view when that view takes text (ofTextInput) and is not
// inside a loop of its own (a mouse button held, a window dragged), and drops it
// otherwise. So no menu, button, dialog, status line or key command ever sees a paste,
// and a view opts in with `options |= ofTextInput`.
// A terminal resize, like setScreenMode, resizes the program to the screen and
// redraws everything.
//
// The globals application, desktop, menuBar and statusLine point into the running
// program and are reset when it is destroyed, so one program may follow another.

#include <cstdint>
#include <memory>

#include "framework/eventqueue.h"
#include "framework/group.h"

class TDesktop;
class TMenuBar;
class TStatusLine;

// Screen modes; the low byte is the adapter's mode, smFont8x8 the 43/50-line font.
inline constexpr uint16_t smBW80 = 0x0002;
inline constexpr uint16_t smCO80 = 0x0003;
inline constexpr uint16_t smMono = 0x0007;
inline constexpr uint16_t smFont8x8 = 0x0100;
extern uint16_t screenMode;

class TProgram : public TGroup {
 public:
  TProgram();
  ~TProgram() override;

  virtual void run();
  void handleEvent(TEvent& event) override;
  void getEvent(TEvent& event) override;
  void putEvent(TEvent& event) override;
  void eventError(TEvent& event) override;
  TPalette& getPalette() const override;
  virtual void idle();
  // The terminal hung up or the program was told to end: the last moment to keep what
  // would be lost, with nothing left to ask. The program then ends (endProgram of the
  // platform) without asking its views. The default keeps nothing.
  virtual void hangUp();

  // Takes p and answers it when it can be used, for the caller to own; else destroys
  // it and answers nullptr: when memory is low (p goes first, then outOfMemory reports
  // it) or when p is not valid(cmValid). The second form keeps p's type.
  TView* validView(TView* p);
  template <class T>
  std::unique_ptr<T> validView(std::unique_ptr<T> p) {
    return std::unique_ptr<T>(static_cast<T*>(validView(p.release())));
  }
  virtual void outOfMemory();

  virtual void initScreen();
  // Each sets its global: the desktop between the first and last rows; by default a
  // status line with "~Alt-X~ Exit" and the window keys (F10, Alt-F3, F5, Ctrl-F5,
  // F6, Shift-F6) bound without text, and an empty menu bar.
  virtual void initDesktop();
  virtual void initStatusLine();
  virtual void initMenuBar();
  // Switches the screen mode: shadow and palette follow, the screen is asked for 25 or
  // 50 rows and whatever it then has is used.
  virtual void setScreenMode(uint16_t mode);
  // Fits the program to the screen's current size and redraws everything.
  void screenChanged();

  // The event source (tests and the events service reach it here).
  TEventQueue events;

 protected:
  void initProgram();
  void doneProgram();

 private:
  // The next event as it comes: the pending one, queued paste keys, then input; pasted
  // keys go to typePasted instead.
  void nextEvent(TEvent& event);
  void frame();
  // The end of the chain of current views: the view with the focus.
  TView* focusedView();
  void typePasted(TEvent& event);

  TEvent pending_;
  bool initialized_ = false;
  bool hangingUp_ = false;
  uint16_t startMode_ = smCO80;
  TPoint startSize_{};
};

extern TProgram* application;
extern TDesktop* desktop;
extern TMenuBar* menuBar;
extern TStatusLine* statusLine;

// The services the application stops around a shell and starts again, in this order:
// doneSysError, doneEvents, doneVideo, doneMemory; then initMemory, initVideo,
// initEvents, initSysError. Video is the platform's full-screen mode: doneVideo leaves
// it, initVideo enters it again, fits the program to the screen and redraws.
void initMemory();
void doneMemory();
void initVideo();
void doneVideo();
void initEvents();
void doneEvents();
void initSysError();
void doneSysError();
