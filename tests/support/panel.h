#pragma once
// A plain group with the dialog's colours, for testing controls on their own: Tab and
// Shift+Tab move the focus in insertion order, and the keys that no control took are
// written down.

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
};

}  // namespace quilltest
