// The calendar: the month's grid (leap years, first weekdays, four to six rows), today's
// colour, stepping by keys, arrows and wheel, held presses, and the year limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accessories/calendar.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::MouseAction;

class Calendar : public quilltest::ScreenTest {
 protected:
  // A calendar made on the given day.
  TCalendarView* open(int year, int month, int day) {
    start();
    host.setDate({year, month, day, 0});
    window = new TCalendarWindow;
    desktop->insert(window);
    view = dynamic_cast<TCalendarView*>(window->current);
    return view;
  }
  void show(int year, int month) {
    view->year = static_cast<uint16_t>(year);
    view->month = static_cast<uint16_t>(month);
    view->drawView();
  }
  // Line y of the view: the window stands at (1, 1) of the desktop.
  std::string line(int y) const { return text(2, 3 + y, 20); }
  std::vector<std::string> weeks() const {
    std::vector<std::string> rows;
    for (int y = 2; y < 8; ++y) rows.push_back(line(y));
    return rows;
  }
  // Where column x of line 0 is on the screen.
  static TPoint head(int x) { return {2 + x, 3}; }

  TCalendarWindow* window = nullptr;
  TCalendarView* view = nullptr;
};

using Rows = std::vector<std::string>;

TEST_F(Calendar, ShowsTodaysMonthWithTodayInItsOwnColour) {
  open(2024, 1, 17);
  EXPECT_EQ(line(0), "January   2024 ▲  ▼ ");
  EXPECT_EQ(line(1), "Su Mo Tu We Th Fr Sa");
  EXPECT_EQ(weeks(), (Rows{
                         "    1  2  3  4  5  6",  // 1 January 2024 is a Monday
                         " 7  8  9 10 11 12 13",
                         "14 15 16 17 18 19 20",
                         "21 22 23 24 25 26 27",
                         "28 29 30 31         ",
                         "                    ",
                     }));
  const uint8_t normal = 0x3E, today = 0x21;  // yellow on cyan, blue on green
  EXPECT_EQ(attrs(2 + 9, 7, 3), (std::vector<uint8_t>{today, today, normal}));  // the 17th
  EXPECT_EQ(attr(2 + 12, 7), normal);
  // The same day of another month is not today.
  show(2024, 2);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 8; ++y) ASSERT_EQ(attr(2 + x, 3 + y), normal) << x << "," << y;
}

TEST_F(Calendar, MonthsOfTheGregorianCalendar) {
  open(2026, 12, 20);
  const struct {
    int year, month;
    int firstColumn;  // where the 1 stands
    int days;
    int rows;  // week rows in use
  } cases[] = {
      {1900, 2, 4, 28, 5},   // a century that is not a leap year
      {2000, 2, 2, 29, 5},   // one that is
      {2024, 2, 4, 29, 5},   //
      {2100, 2, 1, 28, 5},   //
      {2023, 2, 3, 28, 5},   //
      {2000, 3, 3, 31, 5},   // a Wednesday
      {2015, 2, 0, 28, 4},   // begins on a Sunday: four rows
      {2025, 3, 6, 31, 6},   // on a Saturday, with 31 days: six rows
      {1, 1, 1, 31, 5},      // the first year began on a Monday
      {9999, 12, 3, 31, 5},  // its last month on a Wednesday
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    show(c.year, c.month);
    EXPECT_EQ(view->days, c.days);
    EXPECT_EQ(weekDay(1, c.month, c.year), c.firstColumn);
    const Rows w = weeks();
    EXPECT_EQ(w[0].substr(static_cast<size_t>(3 * c.firstColumn), 2), " 1");
    EXPECT_EQ(w[0].find_first_not_of(' '), static_cast<size_t>(3 * c.firstColumn + 1));
    int used = 0;
    for (const std::string& r : w) used += r.find_first_not_of(' ') != std::string::npos;
    EXPECT_EQ(used, c.rows);
    const std::string last = std::to_string(c.days);
    EXPECT_NE(w[static_cast<size_t>(c.rows - 1)].find(last), std::string::npos);
  }
}

TEST_F(Calendar, KeysStepMonthsAndHomeGoesBackToToday) {
  open(2026, 12, 20);
  host.pushKey('+');  // December to January
  at([&] { EXPECT_EQ(line(0).substr(0, 14), "January   2027"); });
  host.pushKey(kbUp);  // and back
  at([&] { EXPECT_EQ(line(0).substr(0, 14), "December  2026"); });
  host.pushKey('-');
  host.pushKey(kbDown);
  host.pushKey(kbDown);
  at([&] { EXPECT_EQ(line(0).substr(0, 14), "January   2027"); });
  host.pushKey('-');
  host.pushKey('-');
  host.pushKey(kbHome);
  runApp();
  EXPECT_EQ(line(0).substr(0, 14), "December  2026");
}

TEST_F(Calendar, TheArrowsStepByClickAndKeepSteppingWhileHeld) {
  open(2026, 12, 20);
  const TPoint up = head(15), down = head(18);
  host.pushClick(up.x, up.y);  // ▲: forward
  at([&] { EXPECT_EQ(view->month, 1); });
  host.pushClick(down.x, down.y);  // ▼: back
  host.pushClick(down.x, down.y);
  at([&] { EXPECT_EQ(view->month, 11); });
  for (int x : {14, 16, 17, 19}) host.pushClick(head(x).x, head(x).y);  // beside them
  host.pushClick(up.x, up.y + 3);                                       // elsewhere in the view
  at([&] { EXPECT_EQ(view->month, 11); });
  host.pushMouse(MouseAction::Press, up.x, up.y);
  host.pushWait(1500);
  host.pushMouse(MouseAction::Release, up.x, up.y, 0);
  int held = 0;
  at([&] { held = view->year * 12 + view->month; });
  host.pushWait(1500);  // released: no more steps
  runApp();
  EXPECT_GE(held - (2026 * 12 + 11), 5);  // the press and its repeats
  EXPECT_EQ(view->year * 12 + view->month, held);
}

TEST_F(Calendar, TheWheelStepsMonths) {
  open(2026, 12, 20);
  host.pushMouse(MouseAction::WheelDown, 10, 8, 0);
  host.pushMouse(MouseAction::WheelDown, 10, 8, 0);
  at([&] { EXPECT_EQ(line(0).substr(0, 14), "February  2027"); });
  host.pushMouse(MouseAction::WheelUp, 10, 8, 0);
  runApp();
  EXPECT_EQ(line(0).substr(0, 14), "January   2027");
}

TEST_F(Calendar, YearsStayWithinOneTo9999) {
  open(2026, 12, 20);
  show(1, 1);
  view->stepMonth(-1);
  EXPECT_EQ(view->year, 1);
  EXPECT_EQ(view->month, 1);
  show(9999, 12);
  view->stepMonth(1);
  EXPECT_EQ(view->year, 9999);
  EXPECT_EQ(view->month, 12);
  EXPECT_EQ(line(0), "December  9999 ▲  ▼ ");
  view->stepMonth(-1);
  EXPECT_EQ(view->month, 11);
}

}  // namespace
