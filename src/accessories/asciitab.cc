/*
 * Draws a grid of character codes and reports the one under its cursor. A key or mouse step moves
 * the cursor, whose cell index is the character's code; the table then broadcasts that code
 * through its owner, and the report stores it and redraws. The cursor is the table's only record
 * of the choice, so code that moves it must call notifyChar afterwards, or the report goes stale.
 */
#include "accessories/asciitab.h"

#include "framework/formatstr.h"
#include "framework/program.h"
#include "framework/streams.h"
#include "platform/keycodes.h"

uint16_t asciiTableCommandBase = 910;

TStreamRec rTable = streamRec<TTable, TView>(10030);
TStreamRec rReport = streamRec<TReport>(10031);
TStreamRec rAsciiChart = streamRec<TAsciiChart, TWindow>(10032);

namespace {

// Must equal the width the chart gives the table: cells and codes match only at 32 columns, and 8
// such rows cover 0 to 255.
constexpr int charsPerLine = 32;

}  // namespace

// --- TTable ---------------------------------------------------------------------------

// Selectable, unlike a plain view, so that its window can give it the focus and the
// keys.
TTable::TTable(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable;
  showCursor();
}

int32_t TTable::focusedChar() const { return cursor.y * charsPerLine + cursor.x; }

void TTable::draw() {
  const auto color = static_cast<uint8_t>(getColor(6));
  TDrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    b.moveChar(0, ' ', color, size.x);
    for (int x = 0; x < size.x; ++x) b.putChar(x, static_cast<char>(y * charsPerLine + x));
    writeLine(0, y, size.x, 1, b);
  }
}

void TTable::notifyChar() { message(owner, evBroadcast, asciiTableCommandBase, focusedChar()); }

void TTable::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evMouseDown) {
    // Saved first, because mouseEvent overwrites event while the drag is followed.
    const bool twice = event.doubleClick;
    do {
      if (mouseInView(event.where)) {
        const TPoint p = makeLocal(event.where);
        setCursor(p.x, p.y);
        notifyChar();
      }
    } while (mouseEvent(event, evMouseMove));
    clearEvent(event);
    if (twice) message(application, evCommand, cmAsciiInsert, focusedChar());
  } else if (event.what == evKeyDown) {
    switch (event.keyCode) {
      case kbHome: setCursor(0, 0); break;
      case kbEnd: setCursor(size.x - 1, size.y - 1); break;
      case kbUp:
        if (cursor.y > 0) setCursor(cursor.x, cursor.y - 1);
        break;
      case kbDown:
        if (cursor.y < size.y - 1) setCursor(cursor.x, cursor.y + 1);
        break;
      case kbLeft:
        if (cursor.x > 0) setCursor(cursor.x - 1, cursor.y);
        break;
      case kbRight:
        if (cursor.x < size.x - 1) setCursor(cursor.x + 1, cursor.y);
        break;
      case kbEnter: message(application, evCommand, cmAsciiInsert, focusedChar()); break;
      default: {
        // Typing a character jumps to it; a key without one goes to character 0.
        const uint8_t c = event.charCode();
        // 'A' (65) goes to column 1, row 2, and focusedChar gives 2 * 32 + 1 = 65 back.
        setCursor(c % charsPerLine, c / charsPerLine);
        break;
      }
    }
    notifyChar();
    clearEvent(event);
  }
}

// --- TReport --------------------------------------------------------------------------

TReport::TReport(const TRect& bounds) : TView(bounds) { eventMask |= evBroadcast; }

TReport::TReport(TStream& s) : TView(s) { asciiChar = static_cast<int32_t>(s.readLong()); }

void TReport::store(TStream& s) const {
  TView::store(s);
  // The code follows the view's own data, the order in which the stream constructor reads it back.
  s.writeLong(static_cast<uint32_t>(asciiChar));
}

void TReport::draw() {
  // The character may be 0: the text is counted, never cut at a NUL.
  writeStr(0, 0, formatStr("  Char: %c Decimal: %0#%3d Hex: %0#%02x  ", {asciiChar}), 6);
}

void TReport::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  // The broadcast is not cleared here, so other views in the window can still receive it.
  if (event.what == evBroadcast && event.command == asciiTableCommandBase) {
    asciiChar = event.infoLong;
    drawView();
  }
}

// --- TAsciiChart ----------------------------------------------------------------------

TAsciiChart::TAsciiChart() : TWindow(TRect(0, 0, 34, 12), "ASCII Chart", wnNoNumber) {
  flags &= static_cast<uint8_t>(~(wfGrow | wfZoom));
  growMode = 0;
  palette = wpGrayWindow;

  // The last interior line, below a separator that the frame draws.
  TRect r = getExtent();
  r.grow(-1, -1);
  // The 34 x 12 extent shrinks to (1,1)-(33,11) inside the frame, which leaves the report row 10
  // alone.
  r.a.y = r.b.y - 1;
  auto* report = new TReport(r);
  report->options |= ofFramed;
  insert(report);

  r = getExtent();
  r.grow(-1, -1);
  // Gives (1,1)-(33,9), exactly 32 x 8 cells; row 9 stays free for the separator above the report.
  r.b.y -= 2;
  auto* table = new TTable(r);
  table->options |= ofFramed;
  table->blockCursor();
  insert(table);
  table->select();
}
