#pragma once
// The ASCII chart: a gray window with a 32 x 8 grid of all 256 characters of code
// page 437, control characters included, and below it a report line with the
// character under the grid's block cursor and its decimal and hexadecimal code.
//
// TTable is the grid. Its cursor moves with the arrows (no wrapping), Home and End, by
// typing a character (the cursor jumps to it), and by pressing and dragging the mouse
// (a drag past the edge keeps the last cell inside). After every key and mouse step it
// broadcasts the character to its window (asciiTableCommandBase, infoLong = the code),
// so the grid and the report know nothing of each other. Every key that reaches it is
// its own. Enter, or a double click, hands the character to the application
// (cmAsciiInsert) to be typed into the topmost edit window.
//
// TReport is the report line: it shows the code of the last broadcast, 0 at first.
//
// The chart keeps its size and place when the screen changes; it can be moved and
// closed, not resized or zoomed. The stream records are there for programs that store
// charts; Quill registers none of them.

#include <cstdint>

#include "framework/window.h"

struct TStreamRec;

// The base of the chart's command numbers; the broadcast "the character under the
// grid's cursor is infoLong" is the base itself.
extern uint16_t asciiTableCommandBase;

// Sent by a chart to the application: type the character whose code is infoLong into
// the topmost edit window.
inline constexpr uint16_t cmAsciiInsert = 921;

class TTable : public TView {
 public:
  explicit TTable(const TRect& bounds);
  explicit TTable(TStream& s) : TView(s) {}

  void draw() override;
  void handleEvent(TEvent& event) override;

  // The code of the character under the cursor.
  int32_t focusedChar() const;

 private:
  // Tells the window which character is under the cursor.
  void notifyChar();
};

class TReport : public TView {
 public:
  explicit TReport(const TRect& bounds);
  explicit TReport(TStream& s);
  void store(TStream& s) const override;

  void draw() override;
  void handleEvent(TEvent& event) override;

  int32_t asciiChar = 0;
};

class TAsciiChart : public TWindow {
 public:
  TAsciiChart();
  explicit TAsciiChart(TStream& s) : TWindow(s) {}
};

// Object types 10030, 10031 and 10032.
extern TStreamRec rTable, rReport, rAsciiChart;
