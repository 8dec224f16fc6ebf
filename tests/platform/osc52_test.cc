/*
 * Checks base64 against fixed pairs, then the whole OSC 52 escape sequence that carries such text.
 */
#include "platform/osc52.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Osc52, Base64AsTheStandardGivesIt) {
  const struct {
    // A view with its own length keeps the case that starts with a NUL byte four bytes long.
    std::string_view bytes;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string_view("\0\xFF\xFE\x80", 4), "AP/+gA=="},  // every bit of a byte counts
      {"\xE2\x96\x91", "4paR"},                             // "░" in UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(base64(c.bytes), c.encoded) << c.bytes;
}

TEST(Osc52, TheSequenceCarriesTheTextForTheClipboard) {
  // Three bytes, 68 69 0A, make exactly four characters, so no padding.
  EXPECT_EQ(osc52Sequence("hi\n"), "\x1b]52;c;aGkK\x1b\\");
  EXPECT_EQ(osc52Sequence(""), "\x1b]52;c;\x1b\\");
}

}  // namespace
}  // namespace platform
