/*
 * Runs the root of the view tree: it starts the services, fills the screen with desktop, status
 * line and menu bar, and supplies events until cmQuit ends the run. An event is the one put back,
 * else one from the queue, else one waited for, after command changes are broadcast and the screen
 * is flushed. Typed keys pass the status line first; pasted ones go straight to the focused view.
 * The service functions find the program through the global application, which the constructor
 * sets.
 */
#include "framework/program.h"

#include <memory>

#include "framework/desktop.h"
#include "framework/menus.h"
#include "framework/statusline.h"
#include "platform/keycodes.h"
#include "platform/platform.h"

TProgram* application = nullptr;
TDesktop* desktop = nullptr;
TMenuBar* menuBar = nullptr;
TStatusLine* statusLine = nullptr;
uint16_t screenMode = smCO80;
int appPalette = apColor;

namespace {

TPalette appPalettes[3];

void resetPalettes() {
  appPalettes[apColor].assign(std::string_view(cpAppColor, sizeof(cpAppColor) - 1));
  appPalettes[apBlackWhite].assign(std::string_view(cpAppBlackWhite, sizeof(cpAppBlackWhite) - 1));
  appPalettes[apMonochrome].assign(std::string_view(cpAppMonochrome, sizeof(cpAppMonochrome) - 1));
}

TRect screenRect() {
  platform::ScreenBuffer& s = platform::host().screen();
  return TRect(0, 0, s.width(), s.height());
}

}  // namespace

TProgram::TProgram() : TGroup(TRect(0, 0, 0, 0)) {
  application = this;
  state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  options = 0;
  resetPalettes();
  TCommandSet commands = TCommandSet::all();
  commands -= TCommandSet{cmZoom, cmClose, cmResize, cmNext, cmPrev};
  curCommandSet = commands;
  commandSetChanged = false;
}

TProgram::~TProgram() {
  // Comes before application is cleared, because doneEvents resets the queue through that pointer.
  doneProgram();
  if (application == this) application = nullptr;
}

// The views go on every call, the services only after initProgram has run, so the destructor can
// follow an explicit call. The services stop in the reverse of their starting order.
void TProgram::doneProgram() {
  freeAll();
  desktop = nullptr;
  menuBar = nullptr;
  statusLine = nullptr;
  if (!initialized_) return;
  initialized_ = false;
  // The xor leaves only the font bit: a program started with 25 rows and switched to 50 asks for
  // its starting size back, before doneVideo suspends the host.
  if ((screenMode ^ startMode_) & smFont8x8) platform::host().requestSize(startSize_.x, startSize_.y);
  screenMode = startMode_;
  doneSysError();
  doneEvents();
  doneVideo();
  doneMemory();
}

void TProgram::initProgram() {
  if (initialized_) return;
  initialized_ = true;
  platform::Platform& host = platform::host();
  screenMode = host.caps().color ? smCO80 : smBW80;
  // A screen of 43 rows or more counts as small font: 50 rows start with smFont8x8, 25 without.
  if (host.screen().height() >= 43) screenMode |= smFont8x8;
  startMode_ = screenMode;
  startSize_ = {host.screen().width(), host.screen().height()};
  initMemory();
  initVideo();
  initEvents();
  initSysError();
  initScreen();
  // The three views cut their rows from this extent: on 80x25 the menu bar gets row 0, the desktop
  // rows 1 to 23 and the status line row 24.
  setBounds(screenRect());
  initDesktop();
  initStatusLine();
  initMenuBar();
  // Each insert goes in front: the desktop ends at the back, the menu bar in front.
  if (desktop) insert(desktop);
  if (statusLine) insert(statusLine);
  if (menuBar) insert(menuBar);
  drawView();
}

void TProgram::initScreen() {
  if ((screenMode & 0xFF) == smMono) {
    shadowSize = {0, 0};
    appPalette = apMonochrome;
  } else {
    shadowSize = {(screenMode & smFont8x8) ? 1 : 2, 1};
    appPalette = (screenMode & 0xFF) == smBW80 ? apBlackWhite : apColor;
  }
}

void TProgram::initDesktop() {
  TRect r = getExtent();
  ++r.a.y;
  --r.b.y;
  desktop = new TDesktop(r);
}

void TProgram::initStatusLine() {
  TRect r = getExtent();
  r.a.y = r.b.y - 1;
  // clang-format off
  statusLine = new TStatusLine(
      r, newStatusDef(0, 0xFFFF,
             newStatusKey("~Alt-X~ Exit", kbAltX, cmQuit,
             newStatusKey("", kbF10, cmMenu,
             newStatusKey("", kbAltF3, cmClose,
             newStatusKey("", kbF5, cmZoom,
             newStatusKey("", kbCtrlF5, cmResize,
             newStatusKey("", kbF6, cmNext,
             newStatusKey("", kbShiftF6, cmPrev))))))),
             nullptr));
  // clang-format on
}

void TProgram::initMenuBar() {
  TRect r = getExtent();
  r.b.y = r.a.y + 1;
  menuBar = new TMenuBar(r, newMenu(nullptr));
}

void TProgram::run() {
  initProgram();
  execute();
}

void TProgram::handleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    uint8_t c = platform::altKeyChar(event.keyCode);
    // Alt-3 broadcasts the number 3 to the desktop. The key is used up only when a view answers;
    // otherwise it goes on as an ordinary key.
    if (c >= '1' && c <= '9' && message(desktop, evBroadcast, cmSelectWindowNum, int32_t{c - '0'}))
      clearEvent(event);
  }
  TGroup::handleEvent(event);
  // Looked at after the group, so a subview can take cmQuit first and keep the program running.
  if (event.what == evCommand && event.command == cmQuit) {
    endModal(cmQuit);
    clearEvent(event);
  }
}

void TProgram::getEvent(TEvent& event) {
  nextEvent(event);
  // The status line sees each typed key first, so that its keys work whatever has the
  // focus, also in a view that takes every key.
  if (statusLine && event.what == evKeyDown) statusLine->handleEvent(event);
}

void TProgram::nextEvent(TEvent& event) {
  for (;;) {
    if (pending_.what != evNothing) {
      event = pending_;
      pending_.what = evNothing;
    } else if (!events.takeQueued(event)) {
      idle();
      frame();
      switch (events.wait(event)) {
        case TEventQueue::Result::Event: break;
        case TEventQueue::Result::Resize: screenChanged(); continue;
        case TEventQueue::Result::HangUp:
          // Once: should keeping the texts wait for input, it hears the same end again.
          if (!hangingUp_) {
            hangingUp_ = true;
            hangUp();
          }
          platform::host().endProgram();
          continue;
        case TEventQueue::Result::Nothing: continue;
      }
    }
    if (event.what == evKeyDown && event.pasted) {
      // The key ends here, so pasted text reaches neither the status line's keys nor the caller.
      typePasted(event);
      continue;
    }
    return;
  }
}

void TProgram::typePasted(TEvent& event) {
  TView* v = focusedView();
  // A pasted key is dropped unless the focused view takes text and key events, is neither disabled
  // nor being dragged, and no mouse button is held.
  if ((v->options & ofTextInput) && (v->eventMask & evKeyDown) && !(v->state & (sfDisabled | sfDragging)) &&
      !events.buttonsHeld())
    v->handleEvent(event);
}

// There is one slot: a second event put before the first is taken replaces it.
void TProgram::putEvent(TEvent& event) { pending_ = event; }

void TProgram::eventError(TEvent&) {}

void TProgram::hangUp() {}

TPalette& TProgram::getPalette() const { return appPalettes[appPalette]; }

void TProgram::idle() {
  if (statusLine) statusLine->update();
  if (commandSetChanged) {
    message(this, evBroadcast, cmCommandSetChanged, nullptr);
    commandSetChanged = false;
  }
}

// Follows the current views inward; with none current it answers the program itself, never null.
TView* TProgram::focusedView() {
  TView* v = this;
  while (TView* inner = v->currentView()) v = inner;
  return v;
}

void TProgram::frame() {
  TView* v = focusedView();
  if (v != this)
    v->resetCursor();
  else
    platform::host().screen().cursor.visible = false;
  platform::host().flush();
}

// Takes ownership of p: after a null answer the view is already destroyed, so callers must go on
// with the result only.
TView* TProgram::validView(TView* p) {
  std::unique_ptr<TView> view(p);  // destroyed here unless it is handed back
  if (!view) return nullptr;
  if (platform::host().lowMemory()) {
    view.reset();  // before the report, which needs memory of its own
    outOfMemory();
    return nullptr;
  }
  if (!view->valid(cmValid)) return nullptr;
  return view.release();
}

void TProgram::outOfMemory() {}

void TProgram::setScreenMode(uint16_t mode) {
  screenMode = mode;
  platform::Platform& host = platform::host();
  host.requestSize(host.screen().width(), (mode & smFont8x8) ? 50 : 25);
  initScreen();
  doneMemory();
  screenChanged();
}

void TProgram::screenChanged() {
  TRect r = screenRect();
  // An unchanged size still needs a redraw, as setScreenMode may have switched the palette.
  if (r == getBounds())
    drawView();
  else
    changeBounds(r);
}

// --- Services ------------------------------------------------------------------------

void initMemory() {}

void doneMemory() {}

void initVideo() {
  platform::Platform& host = platform::host();
  if (host.suspended()) host.resume();
  // With no subviews yet, as when initProgram calls this, nothing is laid out; initProgram sets
  // the bounds itself. Later calls catch a size that changed while the host was suspended.
  if (application && application->getBounds() != screenRect() && application->last)
    application->screenChanged();
}

void doneVideo() {
  platform::Platform& host = platform::host();
  if (!host.suspended()) host.suspend();
}

void initEvents() {
  if (application) application->events.reset();
}

void doneEvents() {
  if (application) application->events.reset();
}

void initSysError() {}

void doneSysError() {}
