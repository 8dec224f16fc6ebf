#pragma once
// The editor family's command codes, update flags and select modes.

#include <cstdint>

// File, search, replace and redo commands (can be disabled through the command set).
inline constexpr uint16_t cmSave = 80;
inline constexpr uint16_t cmSaveAs = 81;
inline constexpr uint16_t cmFind = 82;
inline constexpr uint16_t cmReplace = 83;
inline constexpr uint16_t cmSearchAgain = 84;
inline constexpr uint16_t cmGoToLine = 85;
// Brings forward what undo took back (below 256, so that it can be disabled).
inline constexpr uint16_t cmRedo = 86;

// Cursor, deletion, selection and mode commands of the editor.
inline constexpr uint16_t cmCharLeft = 500;
inline constexpr uint16_t cmCharRight = 501;
inline constexpr uint16_t cmWordLeft = 502;
inline constexpr uint16_t cmWordRight = 503;
inline constexpr uint16_t cmLineStart = 504;
inline constexpr uint16_t cmLineEnd = 505;
inline constexpr uint16_t cmLineUp = 506;
inline constexpr uint16_t cmLineDown = 507;
inline constexpr uint16_t cmPageUp = 508;
inline constexpr uint16_t cmPageDown = 509;
inline constexpr uint16_t cmTextStart = 510;
inline constexpr uint16_t cmTextEnd = 511;
inline constexpr uint16_t cmNewLine = 512;
inline constexpr uint16_t cmBackSpace = 513;
inline constexpr uint16_t cmDelChar = 514;
inline constexpr uint16_t cmDelWord = 515;
inline constexpr uint16_t cmDelStart = 516;
inline constexpr uint16_t cmDelEnd = 517;
inline constexpr uint16_t cmDelLine = 518;
inline constexpr uint16_t cmInsMode = 519;
inline constexpr uint16_t cmStartSelect = 520;
inline constexpr uint16_t cmHideSelect = 521;
inline constexpr uint16_t cmIndentMode = 522;
// Broadcast to an edit window: its title changed.
inline constexpr uint16_t cmUpdateTitle = 523;

// Pending screen work of an editor (TEditor::updateFlags).
inline constexpr uint8_t ufUpdate = 0x01;  // cursor, scroll bars, indicator, commands
inline constexpr uint8_t ufLine = 0x02;    // and the cursor's line
inline constexpr uint8_t ufView = 0x04;    // and the whole view

// Select modes of TEditor::setCurPtr.
inline constexpr uint8_t smExtend = 0x01;  // keep the selection's other end
inline constexpr uint8_t smDouble = 0x02;  // whole lines
