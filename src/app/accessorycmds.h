#pragma once
// The commands of the first menu: the About box and the desk accessories, and the
// start-up information box (the About box that the application queues for itself).
// The calculator's is below 256 and so could be disabled; the others are always
// enabled.

#include <cstdint>

inline constexpr uint16_t cmCalculator = 104;
inline constexpr uint16_t cmAbout = 1002;
inline constexpr uint16_t cmPuzzle = 1003;
inline constexpr uint16_t cmCalendar = 1004;
inline constexpr uint16_t cmAsciiTab = 1005;
inline constexpr uint16_t cmAboutBox = 2000;
