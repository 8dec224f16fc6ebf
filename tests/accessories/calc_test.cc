// The calculator: its sequences of keys (chains, percentages, the sign, Backspace,
// Esc, errors), the rounding and width of its display, its buttons by mouse and its
// broadcasts, and pasted text.
#include <gtest/gtest.h>

#include <string>

#include "accessories/calc.h"
#include "framework/button.h"
#include "platform/keycodes.h"
#include "support/framework/framework_fixture.h"

namespace {

class Calculator : public quilltest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    start();
    calc = new TCalculator;
    desktop->insert(calc);
    display = dynamic_cast<TCalcDisplay*>(calc->current);
    ASSERT_NE(display, nullptr);
  }
  void keys(std::string_view typed) {
    for (char c : typed) display->calcKey(static_cast<uint8_t>(c));
  }
  // The display's 18 cells: the dialog stands at (5, 3) of the desktop, the display at
  // (3, 2) of the dialog.
  std::string cells() const { return text(8, 6, 18); }
  std::string shown() const {
    std::string s = cells();
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // The centre of button i's face, on the screen.
  static TPoint button(int i) { return {5 + (i % 4) * 5 + 2 + 2, 1 + 3 + (i / 4) * 2 + 4}; }

  TCalculator* calc = nullptr;
  TCalcDisplay* display = nullptr;
};

TEST_F(Calculator, KeySequences) {
  // clang-format off
  const struct {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"", "0"},
      {"07", "7"},                            // a leading zero is replaced
      {"0.7", "0.7"},                         //
      {"1.2.3", "1.23"},                      // a second point is ignored
      {"1234567890123456", "123456789012345"},  // the sixteenth character is lost
      {"12\b", "1"},                          //
      {"5\b", "0"},                           // Backspace on one character
      {"5+\b", "0"},                          // Backspace after an operator starts a number
      {"5+\x1B" "3=", "8"},                   // Esc deletes as Backspace does
      {"2/3=", "0.6666666667"},               // ten decimals, rounded
      {"10/4=", "2.5"},                       //
      {"3-5=", "-2"},                         //
      {"2*4\r", "8"},                         // Enter is '='
      {"200+10%", "220"},                     // a percentage of the operand
      {"50*10%", "5"},                        //
      {"50/10%", "500"},                      //
      {"10%", "10"},                          // nothing pending
      {"5+*3=", "15"},                        // the second operator replaces the first
      {"6*7==", "42"},                        // '=' again repeats nothing
      {"1+2+3+4=", "10"},                     // a chain
      {"2*3=_+1=", "-5"},                     // a negated result is the next operand
      {"5\xF1", "-5"},                        // the plus-minus character
      {"0.1+0.2=", "0.3"},                    //
      {"1/3000=", "0.0003333333"},            //
      {"123456789012345+0=", "123456789010000"},  // 11 significant digits
      {"12345678900.5+0=", "12345678901"},    // a half rounds up
      {"0.00000000004+0=", "0"},              // below the tenth decimal
      {"0.00000000005+0=", "0.0000000001"},   //
      {"99999999999.99+0=", "100000000000"},  // rounding carries into a new digit
      {"99999999*99999999=", "Error"},        // 15 integer digits or more
      {"999999999999000+0=", "Error"},        // rounds up to 10 to the 15th
      {"7/0=", "Error"},                      //
      {"7/0=5+\b.", "Error"},                 // nothing but C after an error
      {"7/0=c", "0"},                         // C, in either case, recovers
      {"7/0=C4", "4"},                        //
      {"_", "-0"},                            // the sign before the digits
      {"_5", "-5"},                           //
      {"_5+3=", "-2"},                        //
      {"3*0_5=", "-15"},                      // a zero typed, then the sign
      {"_0.5", "-0.5"},                       //
      {"__5", "5"},                           // twice is no sign
      {"5-5=_2", "-2"},                       // on a zero result too
      {"2*3=_2", "2"},                        // a result that is not zero is negated
      {"5-5=", "0"},                          // a zero result has no sign
      {"0.00000000001_*1=", "0"},             // nor one that rounds to zero
      {"_0*5=", "0"},                         // nor a product with -0
      {"5_\b", "0"},                          // Backspace to a fresh zero drops it
      {"x\x01 ", "0"},                        // keys that mean nothing
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.keys)));
    display->calcKey('C');
    keys(c.keys);
    EXPECT_EQ(shown(), c.shown);
  }
}

TEST_F(Calculator, TheStateBehindTheDisplay) {
  EXPECT_EQ(display->number, "0");
  EXPECT_EQ(display->sign, ' ');
  EXPECT_EQ(display->operatorKey, '=');
  EXPECT_EQ(display->status, csFirst);
  keys("12+");
  EXPECT_EQ(display->status, csFirst);
  EXPECT_EQ(display->operand, 12);
  keys("3");
  EXPECT_EQ(display->status, csValid);
  keys("/0=");
  EXPECT_EQ(display->status, csError);
  EXPECT_EQ(display->operand, 0);  // read back from "Error"
  keys("C");
  EXPECT_EQ(display->status, csFirst);
  EXPECT_EQ(display->operatorKey, '=');
}

TEST_F(Calculator, TheNumberStandsRightWithItsSignBeforeIt) {
  EXPECT_EQ(cells(), "                0 ");
  keys("3-5=");
  EXPECT_EQ(cells(), "               -2 ");
  keys("C123456789012345_");
  EXPECT_EQ(cells(), " -123456789012345 ");
  keys("C_");
  EXPECT_EQ(cells(), "               -0 ");
  EXPECT_EQ(display->text(), "0");  // what Ctrl+Ins copies: a zero has no sign
  EXPECT_EQ(attr(8, 6), 0x1F);      // white on blue
}

TEST_F(Calculator, EscAndEnterStayInTheDisplay) {
  host.pushText("12+3");
  host.pushKey(kbEnter);  // '=', not a button
  host.pushKey(kbEsc);    // Backspace, not Cancel
  host.pushKey(kbF7);     // consumed, means nothing
  runApp();
  EXPECT_EQ(desktop->current, calc);  // still open
  EXPECT_EQ(shown(), "0");
  EXPECT_EQ(display->operand, 15);
}

TEST_F(Calculator, ButtonsWorkByMouseAlsoWhenTheClickActivatesTheWindow) {
  auto* other = new TWindow(TRect(40, 2, 70, 12), "Other", 1);
  desktop->insert(other);
  ASSERT_FALSE(calc->getState(sfActive));
  for (int i : {4, 11, 13, 18}) {  // 7 * 2 =
    const TPoint p = button(i);
    host.pushClick(p.x, p.y);
  }
  runApp();
  EXPECT_TRUE(calc->getState(sfActive));
  EXPECT_EQ(shown(), "14");
  EXPECT_EQ(display->getState(sfFocused), true);  // buttons never take the focus
}

TEST_F(Calculator, OnlyItsOwnButtonsCount) {
  auto* second = new TCalculator;
  desktop->insert(second);
  auto* foreign = dynamic_cast<TButton*>(second->first()->next);  // one of the second's buttons
  ASSERT_NE(foreign, nullptr);
  int notAView = 0;
  message(calc, evBroadcast, cmCalcKey, foreign);
  message(calc, evBroadcast, cmCalcKey, &notAView);
  message(calc, evBroadcast, cmCalcKey, nullptr);
  EXPECT_EQ(shown(), "0");
  // One of its own: the first child in insertion order is the C button.
  auto* own = dynamic_cast<TButton*>(calc->last->prev());
  ASSERT_NE(own, nullptr);
  keys("5");
  own->press();
  EXPECT_EQ(own->title, "C");
  EXPECT_EQ(shown(), "0");
}

TEST_F(Calculator, APasteTakesDigitsAndOperatorsOnly) {
  host.pushPaste("1,234 + 6 = ");
  runApp();
  EXPECT_EQ(shown(), "1240");
  host.pushPaste("C\r7");  // neither C nor Enter from a paste
  runApp();
  EXPECT_EQ(shown(), "7");
}

}  // namespace
