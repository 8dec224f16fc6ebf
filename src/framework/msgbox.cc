/*
 * Turns a message and option bits into a modal dialog and returns the command that ended it. Both
 * entry points fill in the text and hand it to runBox, which adds the text and buttons and runs
 * the dialog. The centred form first measures the wrapped text to choose a height.
 */
#include "framework/msgbox.h"

#include <algorithm>
#include <memory>
#include <string>

#include "framework/button.h"
#include "framework/desktop.h"
#include "framework/dialog.h"
#include "framework/program.h"
#include "framework/statictext.h"

namespace {

constexpr int boxWidth = 40;
constexpr int boxHeight = 9;
// The text stands in columns 3 to width - 3 and rows 2 to height - 4; the buttons on
// the row height - 3, 10 columns wide with 2 between them.
constexpr int textLeft = 3;
constexpr int textRightMargin = 2;
constexpr int textTop = 2;
constexpr int rowsBelowText = 3;
constexpr int buttonWidth = 10;
constexpr int buttonGap = 2;

// Where a message box runs: on the desktop, or on the application before it has one.
TGroup* boxOwner() {
  if (desktop) return desktop;
  return application;
}

uint16_t runBox(const TRect& r, const std::string& text, uint16_t options) {
  TGroup* owner = boxOwner();
  if (!owner || !application) return cmCancel;

  static const char* const titles[] = {"Warning", "Error", "Information", "Confirm"};
  // The mask keeps the index inside the four titles: options 0x0403 give 3, "Confirm". The dialog
  // belongs to this function and is destroyed after execView has returned.
  const auto dialog = std::make_unique<TDialog>(r, titles[options & 0x3]);
  dialog->insert(new TStaticText(
      TRect(textLeft, textTop, dialog->size.x - textRightMargin, dialog->size.y - rowsBelowText), text));

  struct Choice {
    uint16_t flag;
    const char* title;
    uint16_t command;
  };
  static const Choice choices[] = {
      {mfYesButton, "~Y~es", cmYes},
      {mfNoButton, "~N~o", cmNo},
      {mfOKButton, "O~K~", cmOK},
      {mfCancelButton, "Cancel", cmCancel},
  };
  int count = 0;
  for (const Choice& c : choices)
    if (options & c.flag) ++count;
  // No gap follows the last button: two take 2 * 12 - 2 = 22 columns, so in a 40-column box the
  // row starts at column 9.
  int x = (dialog->size.x - (count * (buttonWidth + buttonGap) - buttonGap)) / 2;
  int y = dialog->size.y - rowsBelowText;
  bool first = true;
  for (const Choice& c : choices) {
    if (!(options & c.flag)) continue;
    dialog->insert(
        new TButton(TRect(x, y, x + buttonWidth, y + 2), c.title, c.command, first ? bfDefault : bfNormal));
    first = false;
    x += buttonWidth + buttonGap;
  }

  // Not through validView: the out-of-memory report is itself a message box.
  return owner->execView(dialog.get());
}

}  // namespace

uint16_t messageBoxRect(const TRect& r, std::string_view msg, uint16_t options,
                        std::initializer_list<FormatArg> params) {
  return runBox(r, formatStr(msg, params), options);
}

uint16_t messageBox(std::string_view msg, uint16_t options, std::initializer_list<FormatArg> params) {
  TGroup* owner = boxOwner();
  if (!owner) return cmCancel;
  std::string text = formatStr(msg, params);
  int width = std::min(boxWidth, owner->size.x);
  // The wrap width must equal that of the static text in runBox, here 40 - 3 - 2 = 35 columns, or
  // the count would not match what is shown. Eight lines give 8 + 2 + 3 = 13 rows; up to four stay
  // at 9.
  int lines = TTextLayout::countLines(text, width - textLeft - textRightMargin);
  int height = std::min(std::max(boxHeight, lines + textTop + rowsBelowText), owner->size.y);
  TRect r(0, 0, width, height);
  r.move((owner->size.x - width) / 2, (owner->size.y - height) / 2);
  return runBox(r, text, options);
}
