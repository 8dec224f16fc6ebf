#pragma once
// A plain group with the dialog's colours, for testing controls on their own: Tab and
// Shift+Tab move the focus in insertion order; the keys that no control took and the
// broadcasts that reach it (the controls' messages to their owner) are written down.

#include <vector>

#include "framework/group.h"
#include "platform/keycodes.h"

namespace quilltest {

class Panel : public TGroup {
 public:
  explicit Panel(const TRect& bounds) : TGroup(bounds) {}

  TPalette& getPalette() const override {
    static TPalette palette(std::string_view(cpDialog, sizeof(cpDialog) - 1));
    return palette;
  }
  void handleEvent(TEvent& event) override {
    if (event.what == evBroadcast) broadcasts.push_back(event.command);
    TGroup::handleEvent(event);
    if (event.what != evKeyDown) return;
    if (event.keyCode == kbTab || event.keyCode == kbShiftTab) {
      selectNext(event.keyCode == kbShiftTab);
      clearEvent(event);
      return;
    }
    unhandledKeys.push_back(event.keyCode);
  }

  std::vector<uint16_t> unhandledKeys;
  std::vector<uint16_t> broadcasts;
};

}  // namespace quilltest
