#pragma once
// The 16-bit key codes of the PC keyboard BIOS: scan code in the high byte, character
// code in the low byte. The input decoder produces them; the framework, the editors and
// the application bind commands to them. Shift state travels beside the code.

#include <cstdint>

// Shift-state bits, as in the BIOS keyboard flags byte.
inline constexpr uint8_t kbRightShift = 0x01;
inline constexpr uint8_t kbLeftShift = 0x02;
inline constexpr uint8_t kbCtrlShift = 0x04;
inline constexpr uint8_t kbAltShift = 0x08;
inline constexpr uint8_t kbShift = kbRightShift | kbLeftShift;

inline constexpr uint16_t kbNoKey = 0x0000;

// Control keys.
inline constexpr uint16_t kbEsc = 0x011B;
inline constexpr uint16_t kbBack = 0x0E08;
inline constexpr uint16_t kbCtrlBack = 0x0E7F;
inline constexpr uint16_t kbAltBack = 0x0E00;
inline constexpr uint16_t kbTab = 0x0F09;
inline constexpr uint16_t kbShiftTab = 0x0F00;
inline constexpr uint16_t kbCtrlTab = 0x9400;
inline constexpr uint16_t kbEnter = 0x1C0D;
inline constexpr uint16_t kbCtrlEnter = 0x1C0A;
inline constexpr uint16_t kbAltEnter = 0x1C00;
inline constexpr uint16_t kbSpace = 0x3920;

// Ctrl+letters: the letter's scan code with character codes 1 to 26.
// clang-format off
inline constexpr uint16_t kbCtrlA = 0x1E01, kbCtrlB = 0x3002, kbCtrlC = 0x2E03, kbCtrlD = 0x2004,
                          kbCtrlE = 0x1205, kbCtrlF = 0x2106, kbCtrlG = 0x2207, kbCtrlH = 0x2308,
                          kbCtrlI = 0x1709, kbCtrlJ = 0x240A, kbCtrlK = 0x250B, kbCtrlL = 0x260C,
                          kbCtrlM = 0x320D, kbCtrlN = 0x310E, kbCtrlO = 0x180F, kbCtrlP = 0x1910,
                          kbCtrlQ = 0x1011, kbCtrlR = 0x1312, kbCtrlS = 0x1F13, kbCtrlT = 0x1414,
                          kbCtrlU = 0x1615, kbCtrlV = 0x2F16, kbCtrlW = 0x1117, kbCtrlX = 0x2D18,
                          kbCtrlY = 0x1519, kbCtrlZ = 0x2C1A;

// Alt+letters: the letter's scan code with character code 0.
inline constexpr uint16_t kbAltA = 0x1E00, kbAltB = 0x3000, kbAltC = 0x2E00, kbAltD = 0x2000,
                          kbAltE = 0x1200, kbAltF = 0x2100, kbAltG = 0x2200, kbAltH = 0x2300,
                          kbAltI = 0x1700, kbAltJ = 0x2400, kbAltK = 0x2500, kbAltL = 0x2600,
                          kbAltM = 0x3200, kbAltN = 0x3100, kbAltO = 0x1800, kbAltP = 0x1900,
                          kbAltQ = 0x1000, kbAltR = 0x1300, kbAltS = 0x1F00, kbAltT = 0x1400,
                          kbAltU = 0x1600, kbAltV = 0x2F00, kbAltW = 0x1100, kbAltX = 0x2D00,
                          kbAltY = 0x1500, kbAltZ = 0x2C00;

// Alt+digits and the keys beside them.
inline constexpr uint16_t kbAlt1 = 0x7800, kbAlt2 = 0x7900, kbAlt3 = 0x7A00, kbAlt4 = 0x7B00,
                          kbAlt5 = 0x7C00, kbAlt6 = 0x7D00, kbAlt7 = 0x7E00, kbAlt8 = 0x7F00,
                          kbAlt9 = 0x8000, kbAlt0 = 0x8100, kbAltMinus = 0x8200,
                          kbAltEqual = 0x8300, kbAltSpace = 0x0200;

// Function keys.
inline constexpr uint16_t kbF1 = 0x3B00, kbF2 = 0x3C00, kbF3 = 0x3D00, kbF4 = 0x3E00,
                          kbF5 = 0x3F00, kbF6 = 0x4000, kbF7 = 0x4100, kbF8 = 0x4200,
                          kbF9 = 0x4300, kbF10 = 0x4400, kbF11 = 0x8500, kbF12 = 0x8600;
inline constexpr uint16_t kbShiftF1 = 0x5400, kbShiftF2 = 0x5500, kbShiftF3 = 0x5600,
                          kbShiftF4 = 0x5700, kbShiftF5 = 0x5800, kbShiftF6 = 0x5900,
                          kbShiftF7 = 0x5A00, kbShiftF8 = 0x5B00, kbShiftF9 = 0x5C00,
                          kbShiftF10 = 0x5D00, kbShiftF11 = 0x8700, kbShiftF12 = 0x8800;
inline constexpr uint16_t kbCtrlF1 = 0x5E00, kbCtrlF2 = 0x5F00, kbCtrlF3 = 0x6000,
                          kbCtrlF4 = 0x6100, kbCtrlF5 = 0x6200, kbCtrlF6 = 0x6300,
                          kbCtrlF7 = 0x6400, kbCtrlF8 = 0x6500, kbCtrlF9 = 0x6600,
                          kbCtrlF10 = 0x6700, kbCtrlF11 = 0x8900, kbCtrlF12 = 0x8A00;
inline constexpr uint16_t kbAltF1 = 0x6800, kbAltF2 = 0x6900, kbAltF3 = 0x6A00,
                          kbAltF4 = 0x6B00, kbAltF5 = 0x6C00, kbAltF6 = 0x6D00,
                          kbAltF7 = 0x6E00, kbAltF8 = 0x6F00, kbAltF9 = 0x7000,
                          kbAltF10 = 0x7100, kbAltF11 = 0x8B00, kbAltF12 = 0x8C00;

// Cursor and editing keys. With Shift they keep these codes and set the shift state.
inline constexpr uint16_t kbHome = 0x4700, kbUp = 0x4800, kbPgUp = 0x4900, kbGrayMinus = 0x4A2D,
                          kbLeft = 0x4B00, kbRight = 0x4D00, kbGrayPlus = 0x4E2B,
                          kbEnd = 0x4F00, kbDown = 0x5000, kbPgDn = 0x5100, kbIns = 0x5200,
                          kbDel = 0x5300;
inline constexpr uint16_t kbCtrlHome = 0x7700, kbCtrlUp = 0x8D00, kbCtrlPgUp = 0x8400,
                          kbCtrlLeft = 0x7300, kbCtrlRight = 0x7400, kbCtrlEnd = 0x7500,
                          kbCtrlDown = 0x9100, kbCtrlPgDn = 0x7600;
inline constexpr uint16_t kbAltHome = 0x9700, kbAltUp = 0x9800, kbAltPgUp = 0x9900,
                          kbAltLeft = 0x9B00, kbAltRight = 0x9D00, kbAltEnd = 0x9F00,
                          kbAltDown = 0xA000, kbAltPgDn = 0xA100, kbAltIns = 0xA200,
                          kbAltDel = 0xA300;

// The framework's own codes for the clipboard combinations of Ins and Del.
inline constexpr uint16_t kbCtrlIns = 0x0400, kbShiftIns = 0x0500, kbCtrlDel = 0x0600,
                          kbShiftDel = 0x0700;
// clang-format on

namespace platform {

// The key code of a plain typed character: its key's scan code (0 where code page 437's
// character has no key of its own) and the character.
uint16_t charKeyCode(uint8_t ch);

// The key code of a key that types the character ch (not a control character): that of
// its code page 437 byte, or 0 when it has none, or when the byte is a control code (☺
// is 0x01), which key maps would read as Ctrl with a letter.
uint16_t typedKeyCode(char32_t ch);

// The Alt+key code for a letter or digit (either case), or 0 when it has none.
uint16_t altKeyCode(uint8_t ch);

// The letter or digit of an Alt+key code, or 0: the inverse of altKeyCode.
uint8_t altKeyChar(uint16_t keyCode);

}  // namespace platform
