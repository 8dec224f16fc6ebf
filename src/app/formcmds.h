#pragma once
// The application's file and clipboard commands, and the start-up information box
// that the application queues for itself.

#include <cstdint>

inline constexpr uint16_t cmOpen = 100;
inline constexpr uint16_t cmNew = 101;
inline constexpr uint16_t cmChangeDir = 102;
inline constexpr uint16_t cmDosShell = 103;
inline constexpr uint16_t cmShowClip = 105;
inline constexpr uint16_t cmAboutBox = 2000;
