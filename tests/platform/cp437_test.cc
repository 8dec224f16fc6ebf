#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x20) continue;
    auto back = unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(b)));
    // The PC glyphs of the control bytes too map back to their byte.
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
}

TEST(Cp437, GlyphsOfTheFrameworkAreRight) {
  EXPECT_EQ(cp437ToUtf8("\xF0\xB0\xC9\xCD\xBB\x10\x11\x1E\x0F"), "≡░╔═╗►◄▲☼");
  EXPECT_EQ(cp437ToUtf8(std::string("\0", 1)), " ");
}

TEST(Cp437, TextsBetweenTheKindsKeepTheirCharacters) {
  // The bytes below 128 are the same in both kinds, control characters included.
  EXPECT_EQ(cp437TextToUtf8("h\x82llo\r\n\x01\t\xB0\xFF"), "héllo\r\n\x01\t░\u00A0");
  struct Case {
    const char* utf8;
    const char* cp437;
    size_t refused;
    const char* firstRefused;
  };
  // clang-format off
  const Case cases[] = {
      {"héllo", "h\x82llo", 0, ""},
      {"a\x01" "b\tc\r\n", "a\x01" "b\tc\r\n", 0, ""},
      {"a€b", "ab", 1, "€"},                        // no euro sign in code page 437
      {"日本 x", " x", 2, "日"},
      {"e\u0301t\u00E9", "\x82t\x82", 0, ""},          // a letter and its mark compose
      {"q\u0301", "", 1, "q\u0301"},                  // and where they do not, go together
      {"β", "\xE1", 0, ""},                          // an alias of ß
      {"a\xFF" "b", "a\xFF" "b", 0, ""},              // a byte that is not UTF-8 stays
  };
  // clang-format on
  for (const Case& c : cases) {
    const Cp437Conversion out = utf8TextToCp437(c.utf8);
    EXPECT_EQ(out.bytes, c.cp437) << c.utf8;
    EXPECT_EQ(out.refused, c.refused) << c.utf8;
    EXPECT_EQ(out.firstRefused, c.firstRefused) << c.utf8;
  }
}

}  // namespace
}  // namespace platform
