#pragma once
// The month calendar: a small cyan window that shows one month of the Gregorian
// calendar, weeks from Sunday, today's day in a colour of its own.
//
// TCalendarView fills the window's interior. Line 0 holds the month's name, the year
// and the two arrows: ▲ (column 15) steps to the next month and ▼ (column 18) to the
// previous one, by click or held press; line 1 the weekdays; lines 2 to 7 the weeks.
// Keys: '+' or Down for the next month, '-' or Up for the previous one, Home for
// today's month; the mouse wheel steps months too (down: the next). Years stay
// within 1 to 9999: a step past either end does nothing. Today is read once, when the
// view is made; the view leaves the events it acts on to the rest of the routing.

#include <cstdint>

#include "framework/window.h"

class TCalendarView : public TView {
 public:
  explicit TCalendarView(const TRect& bounds);

  void draw() override;
  void handleEvent(TEvent& event) override;

  // Steps forward (delta 1) or back (-1) by one month, within the years 1 to 9999.
  void stepMonth(int delta);

  uint16_t year;
  uint16_t month;
  uint16_t days = 0;  // of the month shown, as the last draw found it
  uint16_t curYear;
  uint16_t curMonth;
  uint16_t curDay;
};

class TCalendarWindow : public TWindow {
 public:
  TCalendarWindow();
};

// The day of the week of a date of the Gregorian calendar, 0 for Sunday.
int weekDay(int day, int month, int year);
// The number of days of a month, February of the leap years included.
int daysInMonth(int month, int year);
