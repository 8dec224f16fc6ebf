#pragma once
// The application's answers to the editors' questions (the editor dialog hook), and
// the dialogs that go with them.
//
// doEditDialog answers each dialog code with a message box or a dialog: the file errors
// (the file's name, and the system's reason on a line of its own) and the search
// failure with an error box, the save questions with Yes / No /
// Cancel, save-as with the file dialog ("Save file as", history 101) over the editor's
// file name, find and replace with their dialogs over the editor's record, and the
// replace question with a box that never hides the line the cursor is on, go to line
// with its dialog over the editor's record and an entry that is not a line number with
// an error box; a copy too large for the terminal's clipboard is told once in a run.
// A file name shows in full in every text.

#include <cstdint>
#include <memory>

#include "framework/objects.h"

class TDialog;

uint16_t doEditDialog(int dialog, void* info);

// Whether the run has said that a copy was too large for the terminal's clipboard: it
// is said once. The application clears it when it starts.
extern bool clipboardLimitTold;

// Runs p modally on the desktop exchanging the record at data (nullptr: none), and
// destroys it. Answers the command that ended it, or cmCancel when p could not be used
// (low memory, not valid); a cancelled dialog leaves the record as it was.
uint16_t execDialog(std::unique_ptr<TDialog> p, void* data);

// The find dialog (text to find with history 10, case and whole-word boxes) and the
// replace dialog (with the new text, history 11, and the prompt and replace-all boxes),
// built and not run. Their records are TFindDialogRec and TReplaceDialogRec.
std::unique_ptr<TDialog> createFindDialog();
std::unique_ptr<TDialog> createReplaceDialog();
// The go-to-line dialog: the line number, with history 102. Its record is TGoToLineRec.
std::unique_ptr<TDialog> createGoToLineDialog();

// Where the replace question goes on a desktop of size whose top is on screen row
// desktopTop, with the cursor on screen row cursorRow: 40 x 7, centred across, on the
// desktop's row 1, or ending two rows above its bottom when the cursor is on the box's
// rows or the two below them; should that place still hide the cursor's line (a small
// screen), the other one, else right below or right above that line.
TRect replacePromptBounds(TPoint size, int desktopTop, int cursorRow);
