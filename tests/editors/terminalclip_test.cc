// What the terminal's clipboard gets of a cut or copy: LF line ends, UTF-8, and nothing
// over its size.
#include "editors/terminalclip.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(TerminalClipboard, LineEndsBecomeLfAndCodePage437BecomesUtf8) {
  const struct {
    std::string text;
    bool utf8;
    std::string clip;
  } cases[] = {
      {"one\r\ntwo\r\n", false, "one\ntwo\n"},
      {"a\rb\nc\td", false, "a\rb\nc\td"},  // a lone CR, a lone LF and a tab as they are
      {"\xB0\xC9\xCD\xBB \x81", false, "░╔═╗ ü"},
      {"\x01\x1B\x7F", false, "☺←⌂"},  // control bytes as the glyphs shown, never as controls
      {std::string("\0x", 2), false, " x"},
      {"caf\xC3\xA9\r\n", true, "caf\xC3\xA9\n"},  // a UTF-8 text keeps its bytes
      {"日\xFF\xC3x", true, "日\u00A0├x"},         // but for those that are not UTF-8
      {"", false, ""},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> clip = terminalClipboardText(c.text, c.utf8);
    ASSERT_TRUE(clip.has_value()) << c.text;
    EXPECT_EQ(*clip, c.clip) << c.text;
  }
}

TEST(TerminalClipboard, ATextOverTheLimitInUtf8IsRefused) {
  EXPECT_EQ(maxTerminalClipboard, 102400u);
  EXPECT_TRUE(terminalClipboardText(std::string(maxTerminalClipboard, 'x'), false).has_value());
  EXPECT_FALSE(terminalClipboardText(std::string(maxTerminalClipboard + 1, 'x'), false).has_value());
  // Counted after the conversion: CR LF pairs shrink, box characters grow to 3 bytes.
  std::string lines;
  while (lines.size() < maxTerminalClipboard + 100) lines += "\r\n";
  EXPECT_TRUE(terminalClipboardText(lines, false).has_value());
  EXPECT_TRUE(terminalClipboardText(std::string(maxTerminalClipboard / 3, '\xB0'), false).has_value());
  EXPECT_FALSE(terminalClipboardText(std::string(maxTerminalClipboard / 3 + 1, '\xB0'), false).has_value());
  EXPECT_FALSE(terminalClipboardText("abcd", false, 3).has_value());
  EXPECT_EQ(terminalClipboardText("abc", false, 3), "abc");
}

}  // namespace
