/*
 * Turns key presses into editor commands by a linear search through small tables. Two-key commands
 * take two lookups: 0x000B in the first table yields 0xFF02, which sends the next key to
 * keyMap[2], where 'K' yields cmCopy.
 */
#include "editors/keymaps.h"

#include "editors/commands.h"
#include "framework/commands.h"
#include "platform/keycodes.h"

namespace {
constexpr uint16_t prefix(uint16_t map) { return static_cast<uint16_t>(0xFF00 | map); }
}  // namespace

// clang-format off
const uint16_t firstKeys[] = {
    37,
    0x0001, cmWordLeft,
    0x0003, cmPageDown,
    0x0004, cmCharRight,
    0x0005, cmLineUp,
    0x0006, cmWordRight,
    0x0007, cmDelChar,
    0x0008, cmBackSpace,
    0x000B, prefix(2),
    0x000C, cmSearchAgain,
    0x000D, cmNewLine,
    0x000F, cmIndentMode,
    0x0011, prefix(1),
    0x0012, cmPageUp,
    0x0013, cmCharLeft,
    0x0014, cmDelWord,
    0x0015, cmUndo,
    0x0016, cmInsMode,
    0x0018, cmLineDown,
    0x0019, cmDelLine,
    kbLeft, cmCharLeft,
    kbRight, cmCharRight,
    kbCtrlLeft, cmWordLeft,
    kbCtrlRight, cmWordRight,
    kbHome, cmLineStart,
    kbEnd, cmLineEnd,
    kbUp, cmLineUp,
    kbDown, cmLineDown,
    kbPgUp, cmPageUp,
    kbPgDn, cmPageDown,
    kbCtrlPgUp, cmTextStart,
    kbCtrlPgDn, cmTextEnd,
    kbIns, cmInsMode,
    kbDel, cmDelChar,
    kbShiftIns, cmPaste,
    kbShiftDel, cmCut,
    kbCtrlIns, cmCopy,
    kbCtrlDel, cmClear,
};

// Letters match by exact character code, so 'f' (0x66) misses 'F' (0x46) unless the key is
// upper-cased before the lookup.
const uint16_t quickKeys[] = {
    9,
    'A', cmReplace,
    'C', cmTextEnd,
    'D', cmLineEnd,
    'F', cmFind,
    'G', cmGoToLine,
    'H', cmDelStart,
    'R', cmTextStart,
    'S', cmLineStart,
    'Y', cmDelEnd,
};

const uint16_t blockKeys[] = {
    5,
    'B', cmStartSelect,
    'C', cmPaste,
    'H', cmHideSelect,
    'K', cmCopy,
    'Y', cmCut,
};
// clang-format on

static_assert(sizeof(firstKeys) / sizeof(firstKeys[0]) == 1 + 2 * 37);
// A new pair raises both this number and the table's leading count, which alone bounds the search.
static_assert(sizeof(quickKeys) / sizeof(quickKeys[0]) == 1 + 2 * 9);
static_assert(sizeof(blockKeys) / sizeof(blockKeys[0]) == 1 + 2 * 5);

// The order is fixed by the prefix entries in firstKeys: prefix(1) must find quickKeys, prefix(2)
// blockKeys.
const uint16_t* keyMap[3] = {firstKeys, quickKeys, blockKeys};

uint16_t scanKeyMap(const uint16_t* map, uint16_t keyCode) {
  const uint16_t* entry = map + 1;
  for (uint16_t n = map[0]; n > 0; --n, entry += 2) {
    uint16_t key = entry[0];
    // Entry 0x0001 accepts 0x1E01 too, since its high byte is 0. The first match wins, so such an
    // entry hides later ones with the same low byte.
    if ((key & 0xFF) == (keyCode & 0xFF) && (key >> 8 == 0 || key >> 8 == keyCode >> 8)) return entry[1];
  }
  return 0;
}
