#include "accessories/calc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "framework/button.h"
#include "framework/program.h"
#include "platform/keycodes.h"

namespace {

// In grid order, four to a row. Code page 437 shows 27 as a left arrow (Backspace) and
// 241 as a plus-minus sign (the sign change).
constexpr char calcButtonChars[20] = {'C', '\x1B', '%', '\xF1', '7', '8', '9', '/', '4', '5',
                                      '6', '*',    '1', '2',    '3', '-', '0', '.', '=', '+'};

constexpr size_t maxNumberLength = 15;
constexpr int significantDigits = 11;
constexpr int decimals = 10;
// 15 integer digits, the point and the decimals.
constexpr size_t maxFixedLength = 15 + 1 + decimals;

// r in fixed point with exactly ten decimals, a '-' before it when negative: at most 11
// significant digits are kept, rounded half up at the last one kept, and every later
// position is '0'. A value that rounds to zero has no sign. The digits come from the
// exact decimal expansion, so neither the locale nor binary ties change them.
std::string fixedText(double r) {
  char buf[64];
  char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(r), std::chars_format::scientific, 30).ptr;
  const char* e = std::find(buf, end, 'e');
  std::string digits;  // 31 of them: d.ddd... without the point
  for (const char* p = buf; p < e; ++p)
    if (*p != '.') digits += *p;
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+'), end, exponent);

  // The kept digits stand within 11 significant ones and within the ten decimals.
  const int keep = std::min(significantDigits, exponent + 1 + decimals);
  const size_t kept = keep > 0 ? static_cast<size_t>(keep) : 0;
  const bool roundUp = keep >= 0 && digits[kept] >= '5';
  digits.resize(kept);
  if (roundUp) {
    size_t i = kept;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i > 0) {
      ++digits[i - 1];
    } else {
      digits.insert(digits.begin(), '1');
      ++exponent;
    }
  }
  auto digit = [&digits](int i) {
    return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
  };
  std::string text;
  for (int i = 0; i <= exponent; ++i) text += digit(i);
  if (text.empty()) text = "0";
  text += '.';
  for (int j = 1; j <= decimals; ++j) text += digit(exponent + j);
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  return r < 0 && !zero ? "-" + text : text;
}

// Whether the display's digits are all zeros ("0", "0.", "0.00").
bool isZero(const std::string& number) { return number.find_first_of("123456789") == std::string::npos; }

bool isOperator(uint8_t key) {
  return key == '+' || key == '-' || key == '*' || key == '/' || key == '=' || key == '%' || key == '\r';
}

// What a paste may bring: digits, the point and the operators, as if typed.
bool pastable(uint8_t key) {
  return (key >= '0' && key <= '9') || key == '.' || (isOperator(key) && key != '\r');
}

}  // namespace

TCalcDisplay::TCalcDisplay(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable | ofTextInput;
  eventMask = evKeyDown | evBroadcast;
  clear();
}

TPalette& TCalcDisplay::getPalette() const {
  static TPalette palette("\x13");  // a dialog's input line text
  return palette;
}

void TCalcDisplay::clear() {
  status = csFirst;
  number = "0";
  sign = ' ';
  operatorKey = '=';
}

std::string TCalcDisplay::text() const { return sign == '-' && !isZero(number) ? "-" + number : number; }

void TCalcDisplay::startEntry() {
  if (status != csFirst) return;
  status = csValid;
  number = "0";
  sign = ' ';
}

void TCalcDisplay::showError() {
  status = csError;
  number = "Error";
  sign = ' ';
}

void TCalcDisplay::showReal(double r) {
  if (!std::isfinite(r)) {
    showError();
    return;
  }
  std::string s = fixedText(r);
  sign = ' ';
  if (s[0] == '-') {
    s.erase(0, 1);
    sign = '-';
  }
  if (s.size() > maxFixedLength) {
    showError();
    return;
  }
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  number = s.substr(0, maxNumberLength);
}

double TCalcDisplay::readDisplay() const {
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc()) return 0;
  return sign == '-' ? -value : value;
}

void TCalcDisplay::calcKey(uint8_t key) {
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
  if (status == csError && key != 'C') key = ' ';
  if (key >= '0' && key <= '9') {
    startEntry();
    if (number == "0") number.clear();
    if (number.size() < maxNumberLength) number += static_cast<char>(key);
  } else if (key == '.') {
    startEntry();
    if (number.find('.') == std::string::npos && number.size() < maxNumberLength) number += '.';
  } else if (key == '\b' || key == 0x1B) {
    startEntry();
    if (number.size() == 1) {
      number = "0";
      sign = ' ';
    } else {
      number.pop_back();
    }
  } else if (key == '_' || key == 0xF1) {
    // On a zero that is not being typed (the first one, after C) the sign goes to the
    // number about to be typed, as on a desk calculator; otherwise it changes the
    // number shown, a result too, which can then be used as an operand.
    if (status == csFirst && isZero(number)) {
      startEntry();
      sign = '-';
    } else {
      sign = sign == ' ' ? '-' : ' ';
    }
  } else if (isOperator(key)) {
    if (status == csValid) {
      status = csFirst;
      double r = readDisplay();
      if (key == '%') {
        if (operatorKey == '+' || operatorKey == '-')
          r = operand * r / 100;
        else if (operatorKey == '*' || operatorKey == '/')
          r /= 100;
      }
      switch (operatorKey) {
        case '+': showReal(operand + r); break;
        case '-': showReal(operand - r); break;
        case '*': showReal(operand * r); break;
        case '/':
          if (r == 0)
            showError();
          else
            showReal(operand / r);
          break;
        default: break;
      }
    }
    operatorKey = static_cast<char>(key);
    operand = readDisplay();
  } else if (key == 'C') {
    clear();
  }
  // "-0" would be a wrong result: a zero has no sign, but for the one being typed,
  // whose sign the next digit keeps.
  if (status != csValid && isZero(number)) sign = ' ';
  drawView();
}

void TCalcDisplay::draw() {
  const auto color = static_cast<uint8_t>(getColor(1));
  TDrawBuffer b;
  b.moveChar(0, ' ', color, size.x);
  const int i = size.x - static_cast<int>(number.size()) - 2;
  b.moveChar(i, sign, color, 1);
  b.moveStr(i + 1, number, color);
  writeLine(0, 0, size.x, 1, b);
}

TButton* TCalcDisplay::ownButton(const void* p) const {
  if (!owner || !p) return nullptr;
  auto* button = dynamic_cast<TButton*>(owner->firstThat([p](TView* q) { return q == p; }));
  return button && button->command == cmCalcKey && !button->title.empty() ? button : nullptr;
}

void TCalcDisplay::handleEvent(TEvent& event) {
  TView::handleEvent(event);
  if (event.what == evKeyDown) {
    // Every key that reaches the display is its own, whether it means anything or not.
    const uint8_t c = event.charCode();
    if (event.pasted) {
      if (pastable(c)) calcKey(c);
    } else if (event.keyCode == kbCtrlIns) {
      std::string shown = text();
      if (status != csError) message(application, evCommand, cmCalcCopy, &shown);
    } else {
      calcKey(c);
    }
    clearEvent(event);
  } else if (event.what == evBroadcast && event.command == cmCalcKey) {
    // Only this dialog's own buttons: a stray broadcast may carry any pointer.
    if (TButton* button = ownButton(event.infoPtr)) {
      calcKey(static_cast<uint8_t>(button->title[0]));
      clearEvent(event);
    }
  }
}

TCalculator::TCalculator() : TDialog(TRect(5, 3, 29, 18), "Calculator") {
  options |= ofFirstClick;
  for (int i = 0; i < 20; ++i) {
    const int x = (i % 4) * 5 + 2, y = (i / 4) * 2 + 4;
    auto* button =
        new TButton(TRect(x, y, x + 5, y + 2), std::string(1, calcButtonChars[i]), cmCalcKey, bfBroadcast);
    button->options &= static_cast<uint16_t>(~ofSelectable);
    insert(button);
  }
  insert(new TCalcDisplay(TRect(3, 2, 21, 3)));
}
