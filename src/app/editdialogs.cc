/*
 * Puts the editors' questions and error reports on the screen. doEditDialog picks a message box or
 * a dialog by its code and returns the command that closed it. The untyped info pointer means
 * something different for each group of codes, so caller and case must agree on its type. Dialogs
 * with input fields are built by the create functions and run by execDialog, which loads the
 * caller's record before the run and writes it back unless the user cancelled. The replace prompt
 * also has to choose a place that leaves the cursor's row visible.
 */
#include "app/editdialogs.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/editorapp.h"
#include "editors/dialoghook.h"
#include "framework/button.h"
#include "framework/cluster.h"
#include "framework/desktop.h"
#include "framework/dialog.h"
#include "framework/filedialog.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "framework/label.h"
#include "framework/msgbox.h"

namespace {

// History lists of the editors' dialogs.
constexpr uint8_t hlFindText = 10;
constexpr uint8_t hlReplaceText = 11;
constexpr uint8_t hlSaveAsName = 101;
constexpr uint8_t hlLineNumber = 102;

constexpr uint16_t errorBox = mfError | mfOKButton;
constexpr uint16_t question = mfInformation | mfYesNoCancel;

uint16_t saveAsDialog(std::string& name) {
  TFileDialogRec rec;
  rec.assign(name);
  const uint16_t result = execDialog(
      std::make_unique<TFileDialog>("*.*", "Save file as", "~N~ame", fdOKButton, hlSaveAsName), &rec);
  // The caller's name changes only on acceptance; after a cancel it still holds what was passed
  // in.
  if (result != cmCancel) name = rec.view();
  return result;
}

// A file error: the line that names the file, and the system's reason below it.
uint16_t fileErrorBox(const char* text, void* info) {
  // text must hold exactly one %s, for the file name; the second %s is appended only when there is
  // a reason to fill it.
  const auto& error = *static_cast<const TFileErrorInfo*>(info);
  if (error.reason == platform::FileError::None) return messageBox(text, errorBox, {error.fileName});
  return messageBox(std::string(text) + "\r%s", errorBox,
                    {error.fileName, platform::fileErrorText(error.reason)});
}

uint16_t replacePrompt(void* info) {
  // Not an address: the cursor's screen cell, its row in the high 16 bits.
  const auto cell = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info));
  // With 0x000C0005 in info, for example, the row is 12. It counts from the top of the screen, so
  // the desktop's own top row is passed along to convert it.
  const auto row = static_cast<int16_t>(cell >> 16);
  const TRect r = replacePromptBounds(desktop->size, desktop->makeGlobal(TPoint{0, 0}).y, row);
  return messageBoxRect(r, "Replace this occurence?", question);
}

}  // namespace

// Once true, edClipboardTooLarge is answered with cmOK and no box, so the notice does not come
// back with every large copy.
bool clipboardLimitTold = false;

uint16_t doEditDialog(int dialog, void* info) {
  // Dereferences info only when called, because in other cases it is null, a packed number or
  // another type. Use it only where info is a std::string.
  auto name = [info]() -> std::string& { return *static_cast<std::string*>(info); };
  switch (dialog) {
    case edOutOfMemory: return messageBox(outOfMemoryText, errorBox);
    case edReadError: return fileErrorBox("Error reading file %s.", info);
    case edWriteError: return fileErrorBox("Error writing file %s.", info);
    case edCreateError: return fileErrorBox("Error creating file %s.", info);
    case edSaveModify: return messageBox("%s has been modified. Save?", question, {name()});
    case edSaveUntitled: return messageBox("Save untitled file?", question);
    case edSaveAs: return saveAsDialog(name());
    case edFind: return execDialog(createFindDialog(), info);
    case edSearchFailed: return messageBox("Search string not found.", errorBox);
    case edReplace: return execDialog(createReplaceDialog(), info);
    case edReplacePrompt: return replacePrompt(info);
    case edFileChanged:
      return messageBox("%s has been changed on disk. Overwrite?", mfWarning | mfYesButton | mfNoButton,
                        {name()});
    case edLinkChanged: {
      // info points to the first of two adjacent strings: the file's name, then the link's target.
      const auto* names = static_cast<const std::string*>(info);
      return messageBox("%s is now a link to %s. Overwrite?", mfWarning | mfYesButton | mfNoButton,
                        {names[0], names[1]});
    }
    case edBackupFailed: {
      // Two adjacent strings again, here the file's name and the reason.
      const auto* names = static_cast<const std::string*>(info);
      return messageBox("%s is saved.\rIts backup could not be made: %s.", mfWarning | mfOKButton,
                        {names[0], names[1]});
    }
    case edGoToLine: return execDialog(createGoToLineDialog(), info);
    case edNotALineNumber: return messageBox("Not a line number.", errorBox);
    case edClipboardTooLarge:
      if (clipboardLimitTold) return cmOK;
      clipboardLimitTold = true;
      return messageBox("The text is in Quill's clipboard only: the terminal's clipboard takes up to 100 KB.",
                        mfInformation | mfOKButton);
    case edTooLarge: return messageBox("File %s is too large to edit.", errorBox, {name()});
    case edNotInCodePage: {
      const auto& refused = *static_cast<const TRefusedChars*>(info);
      if (refused.count == 1)
        return messageBox("%s is not in code page 437, the character set of this text, and was left out.",
                          errorBox, {refused.first});
      // count includes the character in first, so a count of 5 reads "and 4 more characters". The
      // cap keeps the number within the int32_t that the message takes.
      return messageBox(
          "%s and %d more characters are not in code page 437, the character set of this text, and were left "
          "out.",
          errorBox, {refused.first, static_cast<int32_t>(std::min<size_t>(refused.count - 1, INT32_MAX))});
    }
    default: return cmCancel;
  }
}

// A dialog that validView turns down counts as cancelled, so callers need no separate failure
// path. data may be null for a dialog without a record; otherwise it must match the dialog's
// controls.
uint16_t execDialog(std::unique_ptr<TDialog> p, void* data) {
  const auto d = application->validView(std::move(p));
  if (!d) return cmCancel;
  if (data) d->setData(data);
  const uint16_t result = desktop->execView(d.get());
  if (result != cmCancel && data) d->getData(data);
  return result;
}

namespace {

// An input line of up to maxLen characters, its label and, right of it, its history
// button.
void insertTextLine(TDialog& d, const TRect& line, const TRect& label, std::string_view text, uint8_t history,
                    int maxLen = 80) {
  auto* input = new TInputLine(line, maxLen);
  d.insert(input);
  d.insert(new TLabel(label, text, input));
  // The history button takes the three columns right of the line, which the caller must leave
  // free: in Find the line ends at column 32 and the button fills 32 to 34.
  d.insert(new THistory(TRect(line.b.x, line.a.y, line.b.x + 3, line.b.y), input, history));
}

void insertOkCancel(TDialog& d, const TRect& ok, const TRect& cancel) {
  d.insert(new TButton(ok, "O~K~", cmOK, bfDefault));
  d.insert(new TButton(cancel, "Cancel", cmCancel, bfNormal));
}

}  // namespace

std::unique_ptr<TDialog> createFindDialog() {
  auto d = std::make_unique<TDialog>(TRect(0, 0, 38, 12), "Find");
  d->options |= ofCentered;
  insertTextLine(*d, TRect(3, 3, 32, 4), TRect(2, 2, 15, 3), "~T~ext to find", hlFindText);
  d->insert(new TCheckBoxes(TRect(3, 5, 35, 7), {"~C~ase sensitive", "~W~hole words only"}));
  insertOkCancel(*d, TRect(14, 9, 24, 11), TRect(26, 9, 36, 11));
  return d;
}

std::unique_ptr<TDialog> createReplaceDialog() {
  auto d = std::make_unique<TDialog>(TRect(0, 0, 40, 16), "Replace");
  d->options |= ofCentered;
  // Shares Find's history list, so a text searched for in either dialog is offered in both.
  insertTextLine(*d, TRect(3, 3, 34, 4), TRect(2, 2, 15, 3), "~T~ext to find", hlFindText);
  insertTextLine(*d, TRect(3, 6, 34, 7), TRect(2, 5, 12, 6), "~N~ew text", hlReplaceText);
  // The first two boxes stand in the same order as in Find. A box's place decides its bit in the
  // record, so a new box belongs at the end.
  d->insert(new TCheckBoxes(TRect(3, 8, 37, 12), {"~C~ase sensitive", "~W~hole words only",
                                                  "~P~rompt on replace", "~R~eplace all"}));
  insertOkCancel(*d, TRect(17, 13, 27, 15), TRect(28, 13, 38, 15));
  return d;
}

std::unique_ptr<TDialog> createGoToLineDialog() {
  auto d = std::make_unique<TDialog>(TRect(0, 0, 30, 9), "Go to line");
  d->options |= ofCentered;
  // The length limit comes from the record's text field, so the two change together.
  insertTextLine(*d, TRect(3, 3, 24, 4), TRect(2, 2, 16, 3), "~L~ine number", hlLineNumber,
                 static_cast<int>(sizeof(TGoToLineRec::text)));
  insertOkCancel(*d, TRect(4, 6, 14, 8), TRect(16, 6, 26, 8));
  return d;
}

// size and the result are in desktop coordinates, while cursorRow is a screen row. On an 80 x 23
// desktop with desktopTop 1, the box at the top covers rows 1 to 7 and the low one 14 to 20;
// cursorRow 5 gets the low box, 15 the top one.
TRect replacePromptBounds(TPoint size, int desktopTop, int cursorRow) {
  TRect top(0, 1, 40, 8);
  top.move((size.x - 40) / 2, 0);
  TRect low = top;
  low.move(0, size.y - 8 - 2);
  // The second screen row below the box at the top.
  const int t = desktopTop + top.b.y + 1;
  const int row = cursorRow - desktopTop;
  // For low desktops, where both usual places may cover the cursor. With 12 rows, desktopTop 1 and
  // cursorRow 5, row is 4: low (3 to 9) and top (1 to 7) both cover it, so the box goes just
  // below, in rows 5 to 11.
  TRect below = top, above = top;
  below.move(0, row + 1 - top.a.y);
  above.move(0, row - top.b.y);
  const TRect places[] = {cursorRow <= t ? low : top, cursorRow <= t ? top : low, below, above};
  for (const TRect& r : places) {
    // b.y is the first row after the box, so a cursor on that row is still visible.
    if (r.a.y >= 0 && r.b.y <= size.y && (row < r.a.y || row >= r.b.y)) return r;
  }
  // Nothing fits clear of the cursor, so the preferred place is used even if it hides the row or
  // runs off the desktop.
  return places[0];
}
