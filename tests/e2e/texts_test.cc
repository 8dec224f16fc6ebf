// Texts of both kinds in a real UTF-8 terminal. A UTF-8 file of accents, CJK, an emoji
// and a combining mark shows each character in its cells (wide ones in two, a wide one
// cut by the view's right edge as a blank) with the scroll bar in its column; keys step
// over whole characters; typed characters go in as UTF-8 and Backspace and Delete take
// them out whole; a search and a replace without "Case sensitive" fold across scripts;
// the saved file holds exactly the expected bytes. A code page 437 file of the bytes
// 0x80 to 0xFF shows their glyphs, is saved back byte for byte, takes a typed é as its
// byte and refuses a character the code page lacks with the bell and a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/platform/tempdir.h"
#include "tmux.h"

namespace {

// Generous, for a loaded machine: each wait ends as soon as the screen shows its text.
constexpr int kPatience = 15000;

// The editor window fills the 80 columns: its frame, 78 cells of text, the scroll bar.
constexpr int kTextCells = 78;

std::string quillIn(const TempDir& dir, const std::string& file) {
  return "cd " + shellQuote(dir.path()) + " && env -u COLORTERM -u NO_COLOR LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
         shellQuote(quillBinary("quill")) + " " + file;
}

class TextsJourney : public ::testing::Test {
 protected:
  std::string cursor() const { return tmux->format("#{cursor_x},#{cursor_y}"); }
  // Waits until the terminal's cursor stands at (x, y).
  bool cursorAt(int x, int y) const {
    const std::string want = std::to_string(x) + "," + std::to_string(y);
    return tmux->waitUntil([&] { return cursor() == want; }, kPatience);
  }
  // Whether screen row y shows text, taking `cells` cells, from the frame's left edge,
  // blanks to the scroll bar, and the scroll bar in the last column: the row is then
  // exactly as wide as the screen.
  bool rowShows(int y, const std::string& text, int cells) const {
    const std::string row = tmux->lines().at(static_cast<size_t>(y));
    const std::string lead = "║" + text + std::string(static_cast<size_t>(kTextCells - cells), ' ');
    if (row.compare(0, lead.size(), lead) != 0) return false;
    const std::string bar = row.substr(lead.size());
    return bar == "▲" || bar == "▼" || bar == "▒" || bar == "■";
  }
  void expectRow(int y, const std::string& text, int cells) const {
    EXPECT_TRUE(tmux->waitUntil([&] { return rowShows(y, text, cells); }, kPatience))
        << "row " << y << " is not \"" << text << "\"\n"
        << tmux->capture();
  }
  void start(const std::string& name, const std::string& bytes) {
    dir.write(name, bytes);
    tmux = std::make_unique<Tmux>(80, 25, quillIn(dir, name));
    ASSERT_TRUE(tmux->ok()) << tmux->error();
  }
  bool saved(const std::string& name, const std::string& bytes) const {
    return tmux->waitUntil([&] { return slurp(dir / name) == bytes; }, kPatience);
  }
  void quit() {
    tmux->sendKeys({"M-x"});
    ASSERT_TRUE(tmux->waitFor("Thank You for Using Quill", kPatience)) << tmux->capture();
    ASSERT_TRUE(tmux->waitUntil([&] { return tmux->deadStatus().has_value(); }, kPatience))
        << tmux->capture();
    EXPECT_EQ(tmux->deadStatus(), 0);
  }

  TempDir dir;
  std::unique_ptr<Tmux> tmux;
};

const std::string kXs(77, 'x');

TEST_F(TextsJourney, AUtf8FileIsShownEditedSearchedAndSavedByCharacter) {
  start("world.txt",
        "naïve café — “quotes”\n"
        "日本語 text\n"
        "smile 😀 done\n"
        "e\xCC\x81té combining\n"  // e and a combining acute, then é composed
        "Σοφία ΣΟΦΊΑ\n" +
            kXs + "日\n");
  ASSERT_TRUE(tmux->waitFor("║naïve café", kPatience)) << tmux->capture();
  expectRow(2, "naïve café — “quotes”", 21);
  expectRow(3, "日本語 text", 11);
  expectRow(4, "smile 😀 done", 13);
  expectRow(5, "e\xCC\x81té combining", 13);
  expectRow(6, "Σοφία ΣΟΦΊΑ", 11);
  // The view's last cell holds the first half of 日: the half that is left is a blank.
  expectRow(7, kXs + " ", 78);

  // Keys step over whole characters, a wide one two columns; the indicator counts cells.
  tmux->sendKeys({"Down", "End"});
  ASSERT_TRUE(cursorAt(12, 3)) << cursor() << tmux->capture();
  EXPECT_TRUE(tmux->waitFor(" 2:12 ", kPatience)) << tmux->capture();
  tmux->sendKeys({"Home", "Right", "Right"});
  ASSERT_TRUE(cursorAt(5, 3)) << cursor() << tmux->capture();
  tmux->sendKeys({"Down", "Home", "Right", "Right", "Right", "Right", "Right", "Right", "Right"});
  ASSERT_TRUE(cursorAt(9, 4)) << cursor() << tmux->capture();  // after 😀
  tmux->sendKeys({"Down", "Home", "Right"});
  ASSERT_TRUE(cursorAt(2, 5)) << cursor() << tmux->capture();  // after e and its mark

  // Delete takes a cluster whole, and a wide character.
  tmux->sendKeys({"Home", "Delete"});
  expectRow(5, "té combining", 12);
  tmux->sendKeys({"Up", "Up", "Home", "Right", "Delete"});
  expectRow(3, "日語 text", 9);

  // Typed at the end of the first line; Backspace takes the emoji whole.
  tmux->sendKeys({"C-PPage", "End"});
  tmux->sendText(" é日😀");
  expectRow(2, "naïve café — “quotes” é日😀", 27);
  ASSERT_TRUE(cursorAt(28, 2)) << cursor() << tmux->capture();
  tmux->sendKeys({"BSpace"});
  expectRow(2, "naïve café — “quotes” é日", 25);
  tmux->sendText("ß");
  expectRow(2, "naïve café — “quotes” é日ß", 26);

  // Find: CAFÉ finds café, "Case sensitive" being off; the match ends after the é.
  tmux->sendKeys({"C-PPage", "C-q", "f"});
  ASSERT_TRUE(tmux->waitFor("Text to find", kPatience)) << tmux->capture();
  EXPECT_NE(tmux->capture().find("[ ] Case sensitive"), std::string::npos) << tmux->capture();
  tmux->sendKeys({"C-y"});
  tmux->sendText("CAFÉ");
  ASSERT_TRUE(tmux->waitFor("   CAFÉ ", kPatience)) << tmux->capture();
  tmux->sendKeys({"Enter"});
  ASSERT_TRUE(cursorAt(11, 2)) << cursor() << tmux->capture();

  // Replace all, without asking: the lower-case Greek word finds both of its cases.
  tmux->sendKeys({"C-PPage", "C-q", "a"});
  ASSERT_TRUE(tmux->waitFor("New text", kPatience)) << tmux->capture();
  tmux->sendKeys({"C-y"});
  tmux->sendText("σοφία");
  tmux->sendKeys({"Tab", "C-y"});
  tmux->sendText("Ω");
  tmux->sendKeys({"Tab", "Down", "Down", "Space", "Down", "Space"});
  ASSERT_TRUE(tmux->waitFor("[X] Replace all", kPatience)) << tmux->capture();
  EXPECT_NE(tmux->capture().find("[ ] Prompt on replace"), std::string::npos) << tmux->capture();
  tmux->sendKeys({"Enter"});
  expectRow(6, "Ω Ω", 3);

  tmux->sendKeys({"F2"});
  EXPECT_TRUE(saved("world.txt",
                    "naïve café — “quotes” é日ß\n"
                    "日語 text\n"
                    "smile 😀 done\n"
                    "té combining\n"
                    "Ω Ω\n" +
                        kXs + "日\n"))
      << slurp(dir / "world.txt");
  quit();
}

TEST_F(TextsJourney, ACodePage437FileKeepsItsBytesAndTakesOnlyItsCharacters) {
  std::string bytes;
  for (int row = 0; row < 8; ++row) {
    for (int b = 0x80 + 16 * row; b < 0x90 + 16 * row; ++b) bytes += static_cast<char>(b);
    bytes += '\n';
  }
  start("dos.txt", bytes);
  ASSERT_TRUE(tmux->waitFor("║ÇüéâäàåçêëèïîìÄÅ", kPatience)) << tmux->capture();
  expectRow(2, "ÇüéâäàåçêëèïîìÄÅ", 16);
  expectRow(5, "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐", 16);
  expectRow(8, "αßΓπΣσµτΦΘΩδ∞φε∩", 16);
  expectRow(9, "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0", 16);

  // Modified and put back, then saved: the bytes are the file's own.
  tmux->sendText("x");
  ASSERT_TRUE(tmux->waitFor("║xÇü", kPatience)) << tmux->capture();
  tmux->sendKeys({"BSpace", "F2"});
  ASSERT_TRUE(tmux->waitUntil([&] { return std::filesystem::exists(dir / "dos.BAK"); }, kPatience))
      << tmux->capture();
  EXPECT_TRUE(saved("dos.txt", bytes)) << slurp(dir / "dos.txt");

  // é has a byte in the code page; 日 has none: the bell, a message, and nothing typed.
  tmux->sendText("é");
  expectRow(2, "éÇüéâäàåçêëèïîìÄÅ", 17);
  ASSERT_EQ(tmux->format("#{window_bell_flag}"), "0");
  tmux->sendText("日");
  ASSERT_TRUE(tmux->waitFor("日 is not in code page 437", kPatience)) << tmux->capture();
  EXPECT_EQ(tmux->format("#{window_bell_flag}"), "1");
  tmux->sendKeys({"Enter"});
  ASSERT_TRUE(tmux->waitUntil([&] { return tmux->capture().find("not in code page") == std::string::npos; },
                              kPatience))
      << tmux->capture();
  tmux->sendKeys({"F2"});
  EXPECT_TRUE(saved("dos.txt", "\x82" + bytes)) << slurp(dir / "dos.txt");
}

}  // namespace
