#pragma once
// The editor's key maps. A key map is a count followed by that many pairs of key code
// and command. A command with high byte 0xFF is a prefix: its low byte names the key
// map in which the next key is looked up. An entry's key code with high byte 0 matches
// any key of that character code; any other matches that exact character and scan code.
// keyMap is indexed by TEditor::keyState: 0 single keys, 1 after Ctrl+Q, 2 after Ctrl+K.
// The two prefix maps hold their letters in upper case.

#include <cstdint>

extern const uint16_t firstKeys[];
extern const uint16_t quickKeys[];
extern const uint16_t blockKeys[];
extern const uint16_t* keyMap[3];

// The command of the first entry of the key map that matches keyCode, or 0.
uint16_t scanKeyMap(const uint16_t* map, uint16_t keyCode);
