#pragma once
// The commands of the Options menu: the mouse and colour settings and the 25/50-line
// switch. They are always enabled.

#include <cstdint>

inline constexpr uint16_t cmMouse = 1007;
inline constexpr uint16_t cmColors = 1008;
inline constexpr uint16_t cmVideoMode = 2002;
