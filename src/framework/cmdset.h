#pragma once
// TCommandSet: a set of the commands 0 to 255, the ones that can be disabled.
// Commands above 255 are never members; commandEnabled treats them as always enabled.

#include <cstdint>
#include <initializer_list>

class TCommandSet {
 public:
  TCommandSet() = default;
  TCommandSet(std::initializer_list<uint16_t> commands) {
    for (uint16_t c : commands) enableCmd(c);
  }

  bool has(uint16_t cmd) const { return cmd < 256 && (bits_[cmd >> 5] >> (cmd & 31) & 1u) != 0; }
  void enableCmd(uint16_t cmd) {
    if (cmd < 256) bits_[cmd >> 5] |= 1u << (cmd & 31);
  }
  void disableCmd(uint16_t cmd) {
    if (cmd < 256) bits_[cmd >> 5] &= ~(1u << (cmd & 31));
  }
  void enableCmd(const TCommandSet& s) {
    for (int i = 0; i < 8; ++i) bits_[i] |= s.bits_[i];
  }
  void disableCmd(const TCommandSet& s) {
    for (int i = 0; i < 8; ++i) bits_[i] &= ~s.bits_[i];
  }
  // Every command 0 to 255.
  static TCommandSet all() {
    TCommandSet s;
    for (auto& w : s.bits_) w = ~0u;
    return s;
  }
  bool isEmpty() const {
    for (auto w : bits_)
      if (w) return false;
    return true;
  }

  TCommandSet& operator+=(uint16_t cmd) { return enableCmd(cmd), *this; }
  TCommandSet& operator-=(uint16_t cmd) { return disableCmd(cmd), *this; }
  TCommandSet& operator+=(const TCommandSet& s) { return enableCmd(s), *this; }
  TCommandSet& operator-=(const TCommandSet& s) { return disableCmd(s), *this; }
  bool operator==(const TCommandSet&) const = default;

 private:
  uint32_t bits_[8] = {};
};
