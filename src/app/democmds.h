#pragma once
// The commands of the first menu and of the Options menu: the About box, the desk
// accessories, the mouse and colour settings and the 25/50-line switch. The
// calculator's is below 256 and so could be disabled; the others are always enabled.

#include <cstdint>

inline constexpr uint16_t cmCalculator = 104;
inline constexpr uint16_t cmAbout = 1002;
inline constexpr uint16_t cmPuzzle = 1003;
inline constexpr uint16_t cmCalendar = 1004;
inline constexpr uint16_t cmAsciiTab = 1005;
inline constexpr uint16_t cmMouse = 1007;
inline constexpr uint16_t cmColors = 1008;
inline constexpr uint16_t cmVideoMode = 2002;
