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

TEST(Cp437, TypedTextMapsBackAndDropsWhatHasNoByte) {
  // clang-format off
  EXPECT_EQ(utf8ToCp437("héllo"), "h\x82llo");
  EXPECT_EQ(utf8ToCp437("a€b"), "ab");               // no euro sign in code page 437
  EXPECT_EQ(utf8ToCp437("a\x01" "b"), "ab");         // control characters are keys, not text
  EXPECT_EQ(utf8ToCp437("a\tb\r\n"), "a\tb\r\n");
  EXPECT_EQ(utf8ToCp437("\xFF\xC3"), "");             // invalid and cut-short sequences
  EXPECT_EQ(utf8ToCp437("β"), "\xE1");               // an alias of ß
  // clang-format on
}

}  // namespace
}  // namespace platform
