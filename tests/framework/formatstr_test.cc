// formatStr's directives, widths, padding, alignment, parameter index and bad input;
// printStr on the plain console.
#include "framework/formatstr.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"

namespace {

// Compares formatStr's returned text with literal results, mostly through tables holding a format,
// its parameters and the expected text. Directives take the listed parameters in turn, and an
// index such as %0# moves that position. The last test passes a formatted string to printStr and
// reads it back from a headless host's console.
constexpr const char* chartLine = "  Char: %c Decimal: %0#%3d Hex: %0#%02x  ";

TEST(FormatStr, TheChartsReportLineIsAlways32Columns) {
  struct Case {
    int code;
    // A std::string, because the text for code 0 has a zero byte inside that would end a C string
    // early.
    std::string expected;
  };
  const Case cases[] = {
      {65, "  Char: A Decimal:  65 Hex: 41  "},
      {10, std::string("  Char: ") + '\n' + " Decimal:  10 Hex: 0A  "},
      {7, std::string("  Char: ") + '\a' + " Decimal:   7 Hex: 07  "},
      {0, std::string("  Char: ") + '\0' + " Decimal:   0 Hex: 00  "},
      {255, "  Char: \xFF Decimal: 255 Hex: FF  "},
  };
  for (const Case& c : cases) {
    // One parameter serves three directives: %0# goes back to it before the decimal and again
    // before the hex field.
    std::string line = formatStr(chartLine, {c.code});
    EXPECT_EQ(line, c.expected) << c.code;
    // Only %c and the padded fields vary: 8 + 1 + 10 + 3 + 6 + 2 + 2 = 32, with a control
    // character or zero byte counted as one.
    EXPECT_EQ(line.size(), 32u) << c.code;
  }
}

TEST(FormatStr, DirectivesWidthsPaddingAndAlignment) {
  struct Case {
    const char* format;
    FormatArg param;
    const char* expected;
  };
  const Case cases[] = {
      {"%d", 42, "42"},           {"%5d", 42, "   42"},        {"%-5d|", 42, "42   |"},
      {"%05d", 42, "00042"},      {"%-05d|", 42, "42   |"},    {"%1d", 12345, "12345"},  // never cut
      {"%x", 42, "2A"},           {"%04x", 0xBEEF, "BEEF"},    {"%04x", 42, "002A"},
      {"%s", "text", "text"},     {"%6s|", "text", "  text|"}, {"%-6s|", "text", "text  |"},
      {"%06s", "text", "  text"},  // strings pad with blanks
      {"%c", '*', "*"},           {"%3c|", '*', "  *|"},       {"%-3c|", '*', "*  |"},
      {"100%%", 0, "100%"},       {"plain", 0, "plain"},       {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatStr(c.format, {c.param}), c.expected) << c.format;
}

TEST(FormatStr, NumbersAreSigned32BitInDecimalAndTheirBitsInHex) {
  EXPECT_EQ(formatStr("%d %x", {-1, -1}), "-1 FFFFFFFF");
  EXPECT_EQ(formatStr("%d", {INT32_MIN}), "-2147483648");
  EXPECT_EQ(formatStr("%d", {4294967295u}), "-1");  // kept to 32 bits
  // The sign counts in the width and stands before the zeros: one sign, three zeros and two digits
  // fill six columns.
  EXPECT_EQ(formatStr("%06d", {-42}), "-00042");
  EXPECT_EQ(formatStr("%c", {0x141}), "A");  // the low byte
}

TEST(FormatStr, ParameterIndexResetsAndMixesStringsAndNumbers) {
  EXPECT_EQ(formatStr("%s has %d lines; %0#%s again", {"A.TXT", 12}), "A.TXT has 12 lines; A.TXT again");
  // Indexes count from 0, so %1# picks the 2 and %0# then steps back to the 1.
  EXPECT_EQ(formatStr("%1#%d %0#%d", {1, 2}), "2 1");
  // A parameter of the other kind shows in its own form.
  EXPECT_EQ(formatStr("%s/%d/%x/%c", {7, "seven", "s", "str"}), "7/seven/s/s");
  std::string name = "NOTES.TXT";
  EXPECT_EQ(formatStr("Error reading file %s.", {name}), "Error reading file NOTES.TXT.");
  // The cast makes the null a string argument; it prints as an empty text.
  EXPECT_EQ(formatStr("%s|", {static_cast<const char*>(nullptr)}), "|");
}

TEST(FormatStr, MissingParametersAndBadDirectivesReadNothingOutside) {
  EXPECT_EQ(formatStr("%d and %s", {}), " and ");
  EXPECT_EQ(formatStr("[%4d]", {}), "[    ]");  // the field keeps its width
  // The two blanks left are the format's own; the missing numbers add nothing.
  EXPECT_EQ(formatStr("%d %d %d", {1}), "1  ");
  EXPECT_EQ(formatStr("%9#%d.", {1}), ".");                 // an index past the list
  EXPECT_EQ(formatStr("%q %#d %-3#", {5}), "%q %#d %-3#");  // unknown: copied as they stand
  EXPECT_EQ(formatStr("ends with %", {5}), "ends with %");
  EXPECT_EQ(formatStr("ends with %-0", {5}), "ends with %-0");
  // 255 columns for the field and one for the bar make 256.
  EXPECT_EQ(formatStr("%99999999999d|", {5}).size(), 256u);  // width capped at 255
}

TEST(PrintStr, WritesOnThePlainConsole) {
  platform::HeadlessPlatform host;
  platform::setHost(&host);
  printStr(formatStr("Quill %d.%02d\n", {2, 54}));
  EXPECT_EQ(host.consoleStream(), "Quill 2.54\n");
  EXPECT_EQ(host.consoleRow(1).substr(0, 10), "Quill 2.54");
  // The host is a local object, so it is unregistered before it goes out of scope.
  platform::setHost(nullptr);
  printStr("no host: nothing happens");
}

}  // namespace
