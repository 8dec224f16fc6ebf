#pragma once
// The commands of the File menu, and Show clipboard of the Edit menu. All are below 256
// and so can be disabled.

#include <cstdint>

inline constexpr uint16_t cmOpen = 100;
inline constexpr uint16_t cmNew = 101;
inline constexpr uint16_t cmChangeDir = 102;
inline constexpr uint16_t cmDosShell = 103;
inline constexpr uint16_t cmShowClip = 105;
