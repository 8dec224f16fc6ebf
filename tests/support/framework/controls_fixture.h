#pragma once
// Helpers for testing dialog controls on their own: a plain group that colours its
// views as a dialog does, and a recorder that hears what the controls send.
//
//   auto* g = new quilltest::ControlGroup(TRect(0, 0, 40, 10));
//   auto* log = g->addRecorder();       // hears commands after the focused view
//   g->insert(new TButton(...));
//   desktop->insert(g);
//   host.pushKey(kbAltK); runApp();
//   EXPECT_EQ(log->commands(), (std::vector<uint16_t>{cmOK}));

#include <cstdint>
#include <vector>

#include "framework/group.h"
#include "framework/palette.h"
#include "support/framework/framework_fixture.h"

namespace quilltest {

// Records the commands it is given (in the post-process pass) and the broadcasts it
// hears, without taking them.
class Recorder : public Probe {
 public:
  Recorder() : Probe(TRect(0, 0, 0, 0), ' ') {
    options |= ofPostProcess;
    eventMask = evCommand | evBroadcast;
    clearEvents = false;
  }
  std::vector<uint16_t> commands() const { return of(evCommand); }
  std::vector<uint16_t> broadcasts() const { return of(evBroadcast); }
  // The infoPtr that came with the event of that class and command, or nullptr.
  void* infoOf(uint16_t what, uint16_t command) const {
    for (const TEvent& e : received)
      if (e.what == what && e.command == command) return e.infoPtr;
    return nullptr;
  }

 private:
  std::vector<uint16_t> of(uint16_t what) const {
    std::vector<uint16_t> out;
    for (const TEvent& e : received)
      if (e.what == what && !(what == evBroadcast && isNoise(e.command))) out.push_back(e.command);
    return out;
  }
  // Broadcasts that selection and the loop send on their own.
  static bool isNoise(uint16_t command) {
    return command == cmReceivedFocus || command == cmReleasedFocus || command == cmCommandSetChanged ||
           command == cmGrabDefault || command == cmReleaseDefault;
  }
};

// A focusable view; with takesKeys it takes every key, as an input line takes letters.
class KeyTaker : public Probe {
 public:
  explicit KeyTaker(const TRect& bounds) : Probe(bounds, 'k') {
    options |= ofSelectable;
    clearEvents = false;
  }
  void handleEvent(TEvent& event) override {
    Probe::handleEvent(event);
    if (takesKeys && event.what == evKeyDown) clearEvent(event);
  }
  bool takesKeys = false;
};

// A group with the dialog palette, so that controls show their dialog colours.
class ControlGroup : public TGroup {
 public:
  explicit ControlGroup(const TRect& bounds) : TGroup(bounds) {}
  TPalette& getPalette() const override {
    static TPalette palette(cpDialog);
    return palette;
  }
  Recorder* addRecorder() {
    auto* r = new Recorder;
    insert(r);
    return r;
  }
};

}  // namespace quilltest
