// The colour dialog's pickers and preview: TColorSelector, TMonoSelector, TColorDisplay.
#include <algorithm>
#include <iterator>

#include "framework/colordialog.h"
#include "framework/group.h"
#include "platform/keycodes.h"

namespace {

// The wrapping of Up and Down stays in one column because this divides both counts, 8 and 16. The
// dialog's pickers are 12 cells wide, which is this times kSwatchWidth.
constexpr int kPerRow = 4;
constexpr int kSwatchWidth = 3;
constexpr char kSwatch = static_cast<char>(219);  // full block
constexpr char kMark = static_cast<char>(8);      // inverse bullet

// A swatch is drawn as blocks in its colour; the mark's hole shows the background,
// black, or gray for the black swatch so that its mark can be seen.
uint8_t swatchAttr(int color) { return static_cast<uint8_t>(color == 0 ? 0x70 : color); }

}  // namespace

// --- Colour selector -----------------------------------------------------------------

TColorSelector::TColorSelector(const TRect& bounds, ColorSel aSelType) : TView(bounds), selType(aSelType) {
  options |= ofSelectable | ofFirstClick;
  // Lets cmColorSet reach the picker, which is how it learns the focused entry's colour.
  eventMask |= evBroadcast;
  state |= sfCursorVis;
}

TPalette& TColorSelector::getPalette() const {
  // Between and beside the swatches: the dialog's static text colour.
  static TPalette palette("\x06");
  return palette;
}

void TColorSelector::draw() {
  uint8_t back = mapColor(1);
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.moveChar(0, ' ', back, size.x);
    for (int i = 0; i < kPerRow; ++i) {
      int c = y * kPerRow + i;
      if (c >= count()) break;
      b.moveChar(i * kSwatchWidth, kSwatch, swatchAttr(c), kSwatchWidth);
      // The mark replaces only the character in the middle cell of the three, so the swatch keeps
      // its attribute.
      if (c == color) b.putChar(i * kSwatchWidth + 1, kMark);
    }
    writeLine(0, y, size.x, 1, b);
  }
  // Colour 6 puts the cursor at column 6 % 4 * 3 + 1 = 7 of row 1, on the mark.
  setCursor(color % kPerRow * kSwatchWidth + 1, color / kPerRow);
}

void TColorSelector::choose(int aColor) {
  // A drag within one swatch, or a click on the chosen one, sends no broadcast.
  if (aColor == color) return;
  color = static_cast<uint8_t>(aColor);
  drawView();
  message(owner, evBroadcast, selType == csForeground ? cmColorForegroundChanged : cmColorBackgroundChanged,
          int32_t{color});
}

void TColorSelector::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  const int n = count();
  switch (event.what) {
    case evMouseDown:
      // The body runs for the press itself and again for each mouse move until release. Points off
      // the swatches are skipped, so the last choice stands.
      do {
        TPoint p = makeLocal(event.where);
        // In a wider view, x = 12 would give column 4, which is the first swatch of the next row.
        if (getExtent().contains(p) && p.x < kPerRow * kSwatchWidth) {
          int c = p.y * kPerRow + p.x / kSwatchWidth;
          if (c < n) choose(c);
        }
      } while (mouseEvent(event, evMouseMove));
      clearEvent(event);
      break;
    case evKeyDown:
      if (!(state & sfFocused)) break;
      switch (event.keyCode) {
        // Adding n first keeps the left side of % from going negative: from colour 0 of 16, Left
        // gives 15.
        case kbLeft: choose((color + n - 1) % n); break;
        case kbRight: choose((color + 1) % n); break;
        case kbUp: choose((color + n - kPerRow) % n); break;
        case kbDown: choose((color + kPerRow) % n); break;
        // Other keys leave uncleared, so that other views can still use them.
        default: return;
      }
      clearEvent(event);
      break;
    case evBroadcast:
      if (event.command == cmColorSet) {
        uint8_t attr = event.infoByte;
        // Set directly, not through choose, which would broadcast the colour back as a change.
        // Attribute 0x9E gives foreground 14 and background 1, the top bit being dropped.
        color = static_cast<uint8_t>(selType == csForeground ? attr & 0x0F : (attr >> 4) & 0x07);
        drawView();
      }
      break;
    default: break;
  }
}

// --- Monochrome choices --------------------------------------------------------------

TMonoSelector::TMonoSelector(const TRect& bounds)
    : TRadioButtons(bounds, {"~N~ormal", "~H~ighlight", "~U~nderline", "In~v~erse"}) {
  eventMask |= evBroadcast;
}

// Sends the attribute as two halves, since the dialog writes each into its own part of the entry:
// 0x70 goes out as foreground 0, then background 7.
void TMonoSelector::newColor() {
  if (value >= std::size(monoColors)) return;
  uint8_t attr = monoColors[value];
  message(owner, evBroadcast, cmColorForegroundChanged, int32_t{attr & 0x0F});
  message(owner, evBroadcast, cmColorBackgroundChanged, int32_t{attr >> 4});
}

void TMonoSelector::movedTo(int item) {
  TRadioButtons::movedTo(item);
  newColor();
}

void TMonoSelector::press(int item) {
  TRadioButtons::press(item);
  newColor();
}

void TMonoSelector::handleEvent(TEvent& event) {
  TRadioButtons::handleEvent(event);
  if (event.what == evBroadcast && event.command == cmColorSet) {
    const uint8_t* found = std::find(std::begin(monoColors), std::end(monoColors), event.infoByte);
    // An attribute that is none of the four marks no button.
    value = static_cast<uint16_t>(found - std::begin(monoColors));
    // With no match value is 4, past the last button, so sel stays on a real item.
    if (value < count()) sel = value;
    drawView();
  }
}

// --- Preview -------------------------------------------------------------------------

TColorDisplay::TColorDisplay(const TRect& bounds, std::string_view aText) : TView(bounds), text(aText) {}

TPalette& TColorDisplay::getPalette() const {
  static TPalette palette("\x06");
  return palette;
}

// Keeps the pointer, not a copy: the dialog changes the byte behind it and then only redraws. The
// byte must outlive its use here.
void TColorDisplay::setColor(uint8_t* aColor) {
  color = aColor;
  drawView();
}

void TColorDisplay::draw() {
  uint8_t attr = color ? *color : mapColor(1);
  TDrawBuffer b;
  b.moveChar(0, ' ', attr, size.x);
  TDrawBuffer middle = b;
  // In a view 16 wide, 14 characters start at column 1; text longer than the view starts at 0.
  if (color) middle.moveStr(std::max((size.x - static_cast<int>(text.size())) / 2, 0), text, attr);
  for (int y = 0; y < size.y; ++y) writeLine(0, y, size.x, 1, y == (size.y - 1) / 2 ? middle : b);
}
