// TEditor: drawing, batched screen updates, scrolling and the companions (scroll bars,
// indicator, enabled commands) that follow the cursor.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "editors/editor.h"
#include "editors/indicator.h"
#include "editors/plainbytes.h"
#include "framework/scrollbar.h"
#include "platform/textcells.h"

using platform::Cell;
using platform::makeCell;

namespace {

// Lays out the tab or the character (not plain ASCII) at the start of rest from
// column on, moving column past it, and returns the bytes it took. A wide character cut
// by either edge shows a blank in its half inside.
size_t layOutCharacter(Cell* drawBuf, std::string_view rest, int& column, int from, int width, uint8_t attr) {
  if (rest.front() == '\t') {
    do {
      if (column >= from) drawBuf[column] = makeCell(' ', attr);
      ++column;
    } while ((column & 7) != 0 && column < width);
    return 1;
  }
  const platform::TextCluster c = platform::nextCluster(rest);
  const Cell cell = platform::charCell(platform::cellCharOf(c, rest), attr);
  if (c.width == 1) {
    if (column >= from) drawBuf[column] = cell;
  } else if (column + 1 >= width || column < from) {
    // Cut by the right edge, or by the left one where the view is scrolled.
    const int half = column < from ? column + 1 : column;
    if (half >= from && half < width) drawBuf[half] = makeCell(' ', attr);
  } else {
    drawBuf[column] = cell;
    drawBuf[column + 1] = platform::wideTail(cell);
  }
  column += c.width;
  return c.length;
}

// Lays out the line from position linePtr of e's text into cells [from, width) of
// drawBuf, colours as formatLine takes them; the cells before `from` are left as they
// are, so that a view scrolled sideways lays out only what it shows. A wide character
// cut by either edge shows a blank in its half inside.
void layOutLine(const TEditor& e, Cell* drawBuf, TextPos linePtr, int from, int width, uint16_t colors) {
  const auto normal = static_cast<uint8_t>(colors & 0xFF);
  const auto selected = static_cast<uint8_t>(colors >> 8);
  int column = 0;
  auto fill = [&](uint8_t attr) {
    const int start = std::max(column, from);
    if (start < width) platform::fillCells(drawBuf + start, width - start, makeCell(' ', attr));
  };
  if (width <= 0 || from >= width) return;
  const bool utf8 = e.isUtf8();

  // Four runs of the raw buffer: normal text up to the selection, selected text up to
  // the gap, selected text behind it, normal text to the end. The cursor stands at an
  // end of the selection, so at most one of the middle runs has anything; each run
  // begins and ends between two characters.
  struct Run {
    TextPos end;
    uint8_t attr;
    TextPos shift;  // buffer offset minus position
  };
  const Run runs[4] = {
      {e.selStart, normal, 0},
      {e.curPtr, selected, 0},
      {e.selEnd, selected, e.gapLen},
      {e.bufLen, normal, e.gapLen},
  };
  TextPos pos = linePtr;
  for (const Run& run : runs) {
    if (run.end <= pos) continue;
    const char* s = e.buffer + pos + run.shift;
    const char* end = e.buffer + run.end + run.shift;
    const Cell high = Cell{run.attr} << 24;
    while (s < end) {
      // The bytes up to the next tab, CR or (in a UTF-8 text) one above ASCII, as
      // many as cells are left, go in one piece: a byte, a cell.
      const char* limit = end - s > width - column ? s + (width - column) : end;
      const char* plain = s + plainRun(s, static_cast<size_t>(limit - s), utf8);
      // In a UTF-8 text an ASCII character before a mark takes the mark with it.
      if (utf8 && plain < end && plain > s && static_cast<uint8_t>(*plain) >= 0x80 &&
          platform::continuesCluster(
              platform::decodeUtf8(std::string_view(plain, static_cast<size_t>(end - plain))).ch))
        --plain;
      for (int x = std::max(column, from); x < column + (plain - s); ++x)
        drawBuf[x] = platform::kCp437CellChars.chars[static_cast<uint8_t>(s[x - column])] | high;
      column += static_cast<int>(plain - s);
      s = plain;
      if (column >= width) return;
      if (s == end) break;
      const auto b = static_cast<uint8_t>(*s);
      if (b == '\r') {
        fill(run.attr);
        return;
      }
      s += layOutCharacter(drawBuf, std::string_view(s, static_cast<size_t>(end - s)), column, from, width,
                           run.attr);
      if (column >= width) return;
    }
    pos = run.end;
  }
  fill(normal);
}

}  // namespace

void TEditor::update(uint8_t aFlags) {
  // One line waits to be drawn at a time; edits of two lines, or of a line the cursor
  // has since left, redraw the view.
  if (aFlags & ufLine) {
    if ((updateFlags & ufLine) && lineToDraw != curPos.y) aFlags |= ufView;
    lineToDraw = curPos.y;
  }
  updateFlags |= aFlags;
  if (lockCount == 0) doUpdate();
}

void TEditor::unlock() {
  if (lockCount > 0 && --lockCount == 0) doUpdate();
}

void TEditor::doUpdate() {
  if (updateFlags == 0) return;
  setCursor(curPos.x - delta.x, curPos.y - delta.y);
  if ((updateFlags & ufView) || ((updateFlags & ufLine) && lineToDraw != curPos.y)) {
    drawView();
  } else if (updateFlags & ufLine) {
    const int row = curPos.y - delta.y;
    if (row >= 0 && row < size.y) drawLines(row, 1, lineStart(curPtr));
  }
  if (hScrollBar) hScrollBar->setParams(delta.x, 0, limit.x - size.x, size.x / 2, 1);
  if (vScrollBar) vScrollBar->setParams(delta.y, 0, limit.y - size.y, size.y - 1, 1);
  if (indicator) indicator->setValue(curPos, modified);
  if (state & sfActive) updateCommands();
  updateFlags = 0;
}

void TEditor::draw() {
  if (drawLine != delta.y) {
    drawPtr = lineMove(drawPtr, delta.y - drawLine);
    drawLine = delta.y;
  }
  drawLines(0, size.y, drawPtr);
}

void TEditor::drawLines(int y, int count, TextPos linePtr) {
  const uint16_t colors = getColor(0x0201);
  // Wide enough for the scrolled part and the view, however wide the screen.
  const int width = std::min(delta.x + size.x, maxViewWidth);
  const int shown = std::min(size.x, width - delta.x);
  Cell cells[maxViewWidth];
  for (; count > 0; --count, ++y) {
    layOutLine(*this, cells, linePtr, delta.x, width, colors);
    writeBuf(0, y, shown, 1, cells + delta.x);
    linePtr = nextLine(linePtr);
  }
}

void TEditor::formatLine(Cell* drawBuf, TextPos linePtr, int width, uint16_t colors) {
  layOutLine(*this, drawBuf, linePtr, 0, width, colors);
}

TPalette& TEditor::getPalette() const {
  static TPalette palette("\x06\x07");
  return palette;
}

void TEditor::scrollTo(int x, int y) {
  x = std::max(0, std::min(x, limit.x - size.x));
  y = std::max(0, std::min(y, limit.y - size.y));
  if (x != delta.x || y != delta.y) {
    delta = {x, y};
    update(ufView);
  }
}

void TEditor::trackCursor(bool center) {
  if (center)
    scrollTo(curPos.x - size.x + 1, curPos.y - size.y / 2);
  else
    scrollTo(std::max(curPos.x - size.x + 1, std::min(delta.x, curPos.x)),
             std::max(curPos.y - size.y + 1, std::min(delta.y, curPos.y)));
}

void TEditor::changeBounds(const TRect& bounds) {
  setBounds(bounds);
  delta.x = std::max(0, std::min(delta.x, limit.x - size.x));
  delta.y = std::max(0, std::min(delta.y, limit.y - size.y));
  update(ufView);
}

void TEditor::setState(uint16_t aState, bool enable) {
  TView::setState(aState, enable);
  if (aState == sfActive) {
    // The companions show only while the editor is active.
    if (hScrollBar) hScrollBar->setState(sfVisible, enable);
    if (vScrollBar) vScrollBar->setState(sfVisible, enable);
    if (indicator) indicator->setState(sfVisible, enable);
    updateCommands();
  } else if (aState == sfExposed && enable) {
    unlock();
  }
}
