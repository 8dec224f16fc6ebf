/*
 * Lays out any month by arithmetic and paints it as lines of text. The view holds two dates: the
 * month on show, which stepMonth changes, and today's, which stays as the constructor read it.
 * handleEvent turns arrow presses, wheel turns and keys into month changes and then redraws. draw
 * asks weekDay where the first day falls and daysInMonth where to stop, so a change of month needs
 * nothing more than a redraw.
 */
#include "accessories/calendar.h"

#include <algorithm>
#include <cstdio>

#include "platform/keycodes.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t daysOfMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Each padded to ten characters.
constexpr const char* monthNames[13] = {"",           "January   ", "February  ", "March     ", "April     ",
                                        "May       ", "June      ", "July      ", "August    ", "September ",
                                        "October   ", "November  ", "December  "};

constexpr uint16_t firstYear = 1;
constexpr uint16_t lastYear = 9999;

// The arrows on line 0, and what they do.
constexpr int nextColumn = 15;
constexpr int previousColumn = 18;

}  // namespace

// Zeller's congruence, with March as month 1 so that a leap day ends the counted year. For 1
// January 2000 the month becomes 11 and the year 1999; the sum is 28 + 1 + 99 + 24 + 4 - 38 = 118,
// and 118 % 7 = 6, a Saturday.
int weekDay(int day, int month, int year) {
  // January and February count as the 11th and 12th months of the year before.
  if (month < 3) {
    month += 10;
    --year;
  } else {
    month -= 2;
  }
  const int century = year / 100, y = year % 100;
  const int w = ((26 * month - 2) / 10 + day + y + y / 4 + century / 4 - 2 * century) % 7;
  // The century term can take the sum below zero, and % keeps the sign: 1 March 1900 gives -31,
  // then -3, which becomes 4, a Thursday.
  return w < 0 ? w + 7 : w;
}

int daysInMonth(int month, int year) {
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  // The month indexes the table directly, so it must be 1 to 12.
  return daysOfMonth[month] + (month == 2 && leap ? 1 : 0);
}

TCalendarView::TCalendarView(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable;
  eventMask |= evMouseAuto | evMouseWheel;
  const platform::Date today = platform::host().today();
  curYear = static_cast<uint16_t>(std::clamp<int>(today.year, firstYear, lastYear));
  curMonth = static_cast<uint16_t>(std::clamp(today.month, 1, 12));
  curDay = static_cast<uint16_t>(today.day);
  year = curYear;
  month = curMonth;
  drawView();
}

void TCalendarView::stepMonth(int delta) {
  // Signed copies, so that a step refused below leaves the month and year on show untouched. The
  // wrap carries a single year: 12 + 1 = 13 becomes January of the next.
  int m = month + delta, y = year;
  if (m > 12) {
    m = 1;
    ++y;
  } else if (m < 1) {
    m = 12;
    --y;
  }
  if (y < firstYear || y > lastYear) return;
  year = static_cast<uint16_t>(y);
  month = static_cast<uint16_t>(m);
}

void TCalendarView::draw() {
  const auto normal = static_cast<uint8_t>(getColor(6));
  const auto today = static_cast<uint8_t>(getColor(7));
  const int first = weekDay(1, month, year);
  days = static_cast<uint16_t>(daysInMonth(month, year));

  char text[32];
  TDrawBuffer b;
  b.moveChar(0, ' ', normal, size.x);
  std::snprintf(text, sizeof text, "%s%4d \x1E  \x1F", monthNames[month], year);
  b.moveStr(0, text, normal);
  writeLine(0, 0, size.x, 1, b);

  b.moveChar(0, ' ', normal, size.x);
  b.moveStr(0, "Su Mo Tu We Th Fr Sa", normal);
  writeLine(0, 1, size.x, 1, b);

  // Starts at or below 1, so that the cells before the first day stay blank: with the 1st on a
  // Wednesday, first is 3, d runs -2, -1, 0, and day 1 lands in column 9. Six rows are needed
  // because 6 blanks and 31 days make 37 cells, more than five weeks.
  int d = 1 - first;
  for (int row = 1; row <= 6; ++row) {
    b.moveChar(0, ' ', normal, size.x);
    for (int j = 0; j < 7; ++j, ++d) {
      if (d < 1 || d > days) continue;
      std::snprintf(text, sizeof text, "%2d", d);
      const bool isToday = year == curYear && month == curMonth && d == curDay;
      b.moveStr(3 * j, text, isToday ? today : normal);
    }
    writeLine(0, row + 1, size.x, 1, b);
  }
}

void TCalendarView::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (!(state & sfSelected)) return;
  if (event.what & (evMouseDown | evMouseAuto)) {
    const TPoint p = makeLocal(event.where);
    if (p.y != 0) return;
    if (p.x == nextColumn)
      stepMonth(1);
    else if (p.x == previousColumn)
      stepMonth(-1);
    else
      return;
    drawView();
  } else if (event.what == evMouseWheel) {
    stepMonth(event.wheel);
    drawView();
  } else if (event.what == evKeyDown) {
    if (event.charCode() == '+' || event.keyCode == kbDown) {
      stepMonth(1);
    } else if (event.charCode() == '-' || event.keyCode == kbUp) {
      stepMonth(-1);
    } else if (event.keyCode == kbHome) {
      year = curYear;
      month = curMonth;
    }
    drawView();
  }
}

// The frame is 22 x 10, which leaves 20 x 8 inside: seven two-digit days with six spaces between
// them, and two heading lines over six weeks. The layout is fixed, hence no growing or zooming.
TCalendarWindow::TCalendarWindow() : TWindow(TRect(1, 1, 23, 11), "Calendar", wnNoNumber) {
  flags &= static_cast<uint8_t>(~(wfGrow | wfZoom));
  growMode = 0;
  palette = wpCyanWindow;
  TRect r = getExtent();
  r.grow(-1, -1);
  insert(new TCalendarView(r));
}
