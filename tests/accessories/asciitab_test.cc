// The ASCII chart: every glyph in the grid, the report line, the cursor by keys and by
// mouse, and the stream forms of its views.
#include <gtest/gtest.h>

#include <string>

#include "accessories/asciitab.h"
#include "framework/streams.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

using platform::MouseAction;

class AsciiChart : public quilltest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    start();
    chart = new TAsciiChart;
    desktop->insert(chart);
    table = dynamic_cast<TTable*>(chart->current);
    ASSERT_NE(table, nullptr);
    report = reportOf(*chart);
    ASSERT_NE(report, nullptr);
  }
  static TReport* reportOf(TAsciiChart& w) {
    return dynamic_cast<TReport*>(w.firstThat([](TView* v) { return dynamic_cast<TReport*>(v) != nullptr; }));
  }
  // The report line as bytes: the chart stands at (0, 0) of the desktop, the report on
  // its line 10.
  std::string reportLine() const { return host.rowBytes(11).substr(1, 32); }
  // The screen cell of character c in the grid.
  static TPoint cell(int c) { return {1 + c % 32, 2 + c / 32}; }

  TAsciiChart* chart = nullptr;
  TTable* table = nullptr;
  TReport* report = nullptr;
};

TEST_F(AsciiChart, TheGridHoldsEveryCharacter) {
  for (int c = 0; c < 256; ++c) {
    const TPoint p = cell(c);
    ASSERT_EQ(host.charAt(p.x, p.y), c);
    ASSERT_EQ(attr(p.x, p.y), 0x70);  // black on gray
  }
  // The frame draws the separator above the report, joined to its double lines.
  EXPECT_EQ(text(0, 10, 34), "╟────────────────────────────────╢");
  // The table has the focus and a block cursor.
  EXPECT_TRUE(table->getState(sfFocused));
  EXPECT_TRUE(table->getState(sfCursorVis | sfCursorIns));
}

TEST_F(AsciiChart, TheReportShowsTheCharacterAndItsCodes) {
  const struct {
    int code;
    std::string line;
  } cases[] = {
      {0, std::string("  Char: ") + '\0' + " Decimal:   0 Hex: 00  "},  // character 0 is not cut
      {7, "  Char: \x07 Decimal:   7 Hex: 07  "},
      {32, "  Char:   Decimal:  32 Hex: 20  "},
      {65, "  Char: A Decimal:  65 Hex: 41  "},
      {127, "  Char: \x7F Decimal: 127 Hex: 7F  "},
      {255, "  Char: \xFF Decimal: 255 Hex: FF  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    message(chart, evBroadcast, asciiTableCommandBase, int32_t{c.code});
    EXPECT_EQ(reportLine(), c.line);
  }
}

TEST_F(AsciiChart, KeysMoveTheCursorAndEveryKeyReports) {
  // clang-format off
  const struct {
    uint16_t key;
    int from;  // the character under the cursor before the key
    int to;
  } cases[] = {
      {kbHome, 100, 0},  {kbEnd, 100, 255},   {kbRight, 65, 66},  {kbLeft, 65, 64},
      {kbUp, 65, 33},    {kbDown, 65, 97},    {kbUp, 5, 5},       // no wrapping at the edges
      {kbDown, 250, 250}, {kbLeft, 32, 32},   {kbRight, 31, 31},
      {'A', 0, 65},      {' ', 200, 32},      {kbF1, 200, 0},     // a key without a character
      {kbTab, 0, 9},     {kbEsc, 0, 27},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.from));
    table->setCursor(c.from % 32, c.from / 32);
    message(chart, evBroadcast, asciiTableCommandBase, int32_t{-1});  // clears the report
    TEvent e = keyEvent(c.key);
    chart->handleEvent(e);
    EXPECT_EQ(e.what, evNothing);
    EXPECT_EQ(table->focusedChar(), c.to);
    EXPECT_EQ(report->asciiChar, c.to);
  }
  TEvent e = keyEvent('A');
  chart->handleEvent(e);
  EXPECT_EQ(table->cursor, (TPoint{1, 2}));  // column 1, line 2
}

TEST_F(AsciiChart, TheMouseDragsTheCursorAndKeepsTheLastCellInside) {
  const TPoint a = cell(65), b = cell(66), c = cell(98);
  host.pushMouse(MouseAction::Press, a.x, a.y);
  at([&] { EXPECT_EQ(reportLine().substr(8, 1), "A"); });
  host.pushMouse(MouseAction::Move, b.x, b.y);
  at([&] { EXPECT_EQ(reportLine().substr(8, 1), "B"); });
  host.pushMouse(MouseAction::Move, c.x, c.y);
  host.pushMouse(MouseAction::Move, c.x, 11);  // on the report line: outside the grid
  host.pushMouse(MouseAction::Move, 60, 20);   // outside the window
  host.pushMouse(MouseAction::Release, 60, 20, 0);
  runApp();
  EXPECT_EQ(table->focusedChar(), 98);
  EXPECT_EQ(reportLine(), "  Char: b Decimal:  98 Hex: 62  ");
}

TEST_F(AsciiChart, StreamsStoreAndLoadTheViews) {
  registerViews();
  for (TStreamRec* r : {&rTable, &rReport, &rAsciiChart}) registerType(*r);
  message(chart, evBroadcast, asciiTableCommandBase, int32_t{200});
  TMemoryStream s;
  s.put(chart);
  s.setPos(0);
  auto* loaded = s.getAs<TAsciiChart>();
  ASSERT_TRUE(s.ok());
  ASSERT_NE(loaded, nullptr);
  TReport* r = reportOf(*loaded);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->asciiChar, 200);
  EXPECT_EQ(r->getBounds(), TRect(1, 10, 33, 11));
  EXPECT_NE(dynamic_cast<TTable*>(loaded->first()), nullptr);
  EXPECT_EQ(loaded->title, "ASCII Chart");
  delete loaded;
}

}  // namespace
