#pragma once
// Message boxes: a small modal dialog with a text and a row of buttons, which answers
// the command of the button pressed (cmCancel for Esc and the close icon).
//
// The low byte of the options gives the kind, which is the title: mfWarning
// "Warning", mfError "Error", mfInformation "Information", mfConfirmation "Confirm".
// The high byte asks for buttons, shown left to right in this order: mfYesButton
// "Yes" (cmYes), mfNoButton "No" (cmNo), mfOKButton "OK" (cmOK), mfCancelButton
// "Cancel" (cmCancel). The first is the default and has the focus.
//
// The text is msg filled in with params by formatStr; it wraps in the box, and lines
// that begin with character 3 are centred. messageBox makes a box 40 columns wide,
// centred on the desktop (on the application before there is a desktop), and taller
// than its usual 9 rows when the text needs it, so that a long file name shows in
// full. messageBoxRect uses the rectangle given, in the coordinates of the desktop
// (of the application when there is none).

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "framework/formatstr.h"
#include "framework/objects.h"

inline constexpr uint16_t mfWarning = 0x0000;
inline constexpr uint16_t mfError = 0x0001;
inline constexpr uint16_t mfInformation = 0x0002;
inline constexpr uint16_t mfConfirmation = 0x0003;

inline constexpr uint16_t mfYesButton = 0x0100;
inline constexpr uint16_t mfNoButton = 0x0200;
inline constexpr uint16_t mfOKButton = 0x0400;
inline constexpr uint16_t mfCancelButton = 0x0800;

inline constexpr uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
inline constexpr uint16_t mfOKCancel = mfOKButton | mfCancelButton;

uint16_t messageBox(std::string_view msg, uint16_t options, std::initializer_list<FormatArg> params = {});
uint16_t messageBoxRect(const TRect& r, std::string_view msg, uint16_t options,
                        std::initializer_list<FormatArg> params = {});
