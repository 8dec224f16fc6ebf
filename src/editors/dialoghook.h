#pragma once
// The editors' one way to ask the user: the hook editorDialog, called with a dialog
// code and an info pointer, answers a command word. The default hook cancels every
// question; the application installs its own at start-up. Beside it live the search
// and save options and the last search texts, shared by all editors.

#include <cstdint>
#include <cstring>
#include <string_view>

using TEditorDialog = uint16_t (*)(int dialog, void* info);

// Dialog codes, with the info each one carries. A file name is the editor's std::string
// (a full path of at most 255 characters, empty for an untitled text).
inline constexpr int edOutOfMemory = 0;     // nullptr
inline constexpr int edReadError = 1;       // the file name
inline constexpr int edWriteError = 2;      // the file name
inline constexpr int edCreateError = 3;     // the file name
inline constexpr int edSaveModify = 4;      // the file name; cmYes, cmNo or cmCancel
inline constexpr int edSaveUntitled = 5;    // the empty file name; as edSaveModify
inline constexpr int edSaveAs = 6;          // the file name, overwritten with the choice
inline constexpr int edFind = 7;            // a TFindDialogRec
inline constexpr int edSearchFailed = 8;    // nullptr
inline constexpr int edReplace = 9;         // a TReplaceDialogRec
inline constexpr int edReplacePrompt = 10;  // the cursor's screen cell: column low, row high
// Another program changed or replaced the file since it was loaded or saved: cmYes
// overwrites it, any other answer leaves it and the save is not made.
inline constexpr int edFileChanged = 11;  // the file name
// The file is larger than a text may be (maxTextSize), or than memory can take; it is
// refused before it is read.
inline constexpr int edTooLarge = 12;  // the file name

// Answers cmCancel to everything.
uint16_t defEditorDialog(int dialog, void* info);

extern TEditorDialog editorDialog;

// editorFlags bits.
inline constexpr uint16_t efCaseSensitive = 0x0001;
inline constexpr uint16_t efWholeWordsOnly = 0x0002;
inline constexpr uint16_t efPromptOnReplace = 0x0004;
inline constexpr uint16_t efReplaceAll = 0x0008;
inline constexpr uint16_t efDoReplace = 0x0010;
inline constexpr uint16_t efBackupFiles = 0x0100;

// Search and save options; prompting on replace and backups are on at start.
extern uint16_t editorFlags;

// A string of up to 80 characters laid out as an input line's data: the length byte,
// then 80 character bytes. assign cuts longer text.
struct TSearchStr {
  uint8_t length = 0;
  char text[80] = {};

  std::string_view view() const { return std::string_view(text, length <= 80 ? length : 80); }
  void assign(std::string_view s) {
    length = static_cast<uint8_t>(s.size() < 80 ? s.size() : 80);
    std::memcpy(text, s.data(), length);
  }
};
static_assert(sizeof(TSearchStr) == 81);

// The last search and replacement texts.
extern TSearchStr findStr;
extern TSearchStr replaceStr;

// The data records of the find and replace dialogs: their controls' data, byte by
// byte, with no padding.
#pragma pack(push, 1)
struct TFindDialogRec {
  TSearchStr find;
  uint16_t options = 0;
};
struct TReplaceDialogRec {
  TSearchStr find;
  TSearchStr replace;
  uint16_t options = 0;
};
#pragma pack(pop)
static_assert(sizeof(TFindDialogRec) == 83);
static_assert(sizeof(TReplaceDialogRec) == 164);
