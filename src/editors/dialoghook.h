#pragma once
// The editors' one way to ask the user: the hook editorDialog, called with a dialog
// code and an info pointer, answers a command word. The default hook cancels every
// question; the application installs its own at start-up. Beside it live the search
// and save options and the last search texts, shared by all editors.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/files.h"

using TEditorDialog = uint16_t (*)(int dialog, void* info);

// The info of the file errors: the file's name and what the system gave as the reason
// (FileError::None when there is nothing to add).
struct TFileErrorInfo {
  std::string_view fileName;
  platform::FileError reason = platform::FileError::None;
};

// Dialog codes, with the info each one carries. A file name is the editor's std::string
// (a full path within the system's limits, empty for an untitled text).
inline constexpr int edOutOfMemory = 0;     // nullptr
inline constexpr int edReadError = 1;       // a TFileErrorInfo
inline constexpr int edWriteError = 2;      // a TFileErrorInfo
inline constexpr int edCreateError = 3;     // a TFileErrorInfo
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
// The name leads through a symbolic link made or changed since the file was loaded or
// saved: info points to two strings, the file name and where the link leads now. cmYes
// saves there; any other answer leaves everything and the save is not made.
inline constexpr int edLinkChanged = 12;
// The text is saved, but the backup asked for could not be made: info points to two
// strings, the file name and why not.
inline constexpr int edBackupFailed = 13;
inline constexpr int edGoToLine = 14;        // a TGoToLineRec
inline constexpr int edNotALineNumber = 15;  // nullptr
// A cut or copy too large for the terminal's clipboard went to the clipboard editor
// alone.
inline constexpr int edClipboardTooLarge = 16;  // nullptr
// The file is larger than a text may be (maxTextSize), or than memory can take; it is
// refused before it is read.
inline constexpr int edTooLarge = 17;  // the file name
// Characters typed, pasted or copied into a code page 437 text that have no form in
// that code page were left out (the bell has rung); the rest went in.
inline constexpr int edNotInCodePage = 18;  // a TRefusedChars

// The characters left out: the first of them, in UTF-8, and how many there were.
struct TRefusedChars {
  std::string_view first;
  size_t count = 0;
};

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

// A string of up to 80 bytes (UTF-8) laid out as an input line's data: the length
// byte, then 80 character bytes. assign cuts longer text.
struct TSearchStr {
  uint8_t length = 0;
  char text[80] = {};

  std::string_view view() const { return std::string_view(text, length <= 80 ? length : 80); }
  // A longer text is cut between whole UTF-8 characters.
  void assign(std::string_view s) {
    size_t n = s.size() < 80 ? s.size() : 80;
    if (n < s.size())
      while (n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) --n;
    length = static_cast<uint8_t>(n);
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

// The go-to-line dialog's record: its input line's data, the length byte and 12
// character bytes.
struct TGoToLineRec {
  uint8_t length = 0;
  char text[12] = {};

  std::string_view view() const { return std::string_view(text, length <= 12 ? length : 12); }
};
static_assert(sizeof(TGoToLineRec) == 13);
