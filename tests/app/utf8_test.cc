// Quill with the texts and file names Linux users have: UTF-8 texts typed into and
// saved, a code page 437 file edited byte for byte, the clipboard and the ASCII chart
// between the two kinds, the find dialog across scripts, and file names that are
// UTF-8 or not in titles, the file dialog and a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "app/accessorycmds.h"
#include "editors/editors.h"
#include "platform/screen.h"
#include "support/app/app_fixture.h"
#include "support/editors/editor_support.h"
#include "support/platform/tempdir.h"

namespace {

namespace fs = std::filesystem;
using quilltest::textOf;

// Every byte from 0x80 to 0xFF, in lines of 32: not UTF-8, so a code page 437 text.
std::string highBytes() {
  std::string s;
  for (int b = 0x80; b <= 0xFF; ++b) {
    s += static_cast<char>(b);
    if ((b & 31) == 31) s += '\n';
  }
  return s;
}

class AppUtf8 : public quilltest::AppInTempDirTest {
 protected:
  TEditWindow* front() const { return dynamic_cast<TEditWindow*>(desktop->current); }
  TFileEditor* frontEditor() const { return front() ? front()->editor : nullptr; }
  // Opens a file by the name typed into File, Open.
  void openTyped(const std::string& name) {
    host.pushKey(kbF3);
    host.pushText(name + "\r");
  }
  // The message of the box on the screen, without its button.
  std::string boxMessage() {
    const std::string t = messageBoxText();
    return t.substr(0, t.find(" OK "));
  }
  // The interior of the front window's first text row (screen row 2), trimmed.
  std::string firstRow() const { return quilltest::trimmed(text(1, 2, 78)); }
};

TEST_F(AppUtf8, TypedCharactersAreSavedAsTheirUtf8) {
  const std::string path = tmp.write("notes.txt", "naïve café\n");
  startApp();
  openTyped("notes.txt");
  at([&] {
    ASSERT_NE(frontEditor(), nullptr);
    EXPECT_TRUE(frontEditor()->isUtf8());
    EXPECT_EQ(firstRow(), "naïve café");
  });
  host.pushKey(kbEnd);
  host.pushText(" é日😀");
  at([&] {
    EXPECT_EQ(firstRow(), "naïve café é日😀");
    EXPECT_EQ(frontEditor()->curPos.x, 16);  // display cells
  });
  host.pushKey(kbBack);  // the emoji, whole
  host.pushText("😀");
  host.pushKey(kbF2);
  runApp();
  EXPECT_EQ(slurp(path), "naïve café \xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\n");

  // A new text is UTF-8 too.
  host.pushKey(kbAltF);
  host.pushText("n");
  host.pushText("Ä日");
  host.pushKey(kbAltF);
  host.pushText("a");
  host.pushText("new.txt\r");
  runApp();
  EXPECT_EQ(slurp(tmp / "new.txt"), "Ä日");
}

TEST_F(AppUtf8, ACodePage437FileIsEditedAndSavedByteForByte) {
  const std::string path = tmp.write("dos.txt", highBytes());
  startApp();
  openTyped("dos.txt");
  at([&] {
    ASSERT_NE(frontEditor(), nullptr);
    EXPECT_FALSE(frontEditor()->isUtf8());
    // Each byte shows as its glyph, one cell each.
    EXPECT_EQ(firstRow(), "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ");
    EXPECT_EQ(quilltest::trimmed(text(1, 5, 78)),
              "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0");  // 0xFF: a no-break space
  });
  host.pushText("x");  // ASCII
  host.pushText("é");  // 0x82 there
  at([&] { EXPECT_EQ(firstRow().rfind("xéÇüé", 0), 0u) << firstRow(); });
  host.pushText("日");  // no form there
  at([&] {
    EXPECT_EQ(boxMessage(), "日 is not in code page 437, the character set of this text, and was left out.");
    EXPECT_EQ(host.bellCount, 1);
  });
  host.pushKey(kbEnter);
  host.pushKey(kbF2);
  runApp();
  EXPECT_EQ(slurp(path), "x\x82" + highBytes());
  EXPECT_FALSE(frontEditor()->modified);
  // Saved unchanged, it stays as it is.
  host.pushKey(kbBack);
  host.pushKey(kbBack);
  host.pushKey(kbF2);
  runApp();
  EXPECT_EQ(slurp(path), highBytes());
}

TEST_F(AppUtf8, TheClipboardCarriesCharactersBetweenTheKinds) {
  tmp.write("dos.txt", "\xB0\x82\x9C \xCD\n");  // ░é£ ═
  tmp.write("utf8.txt", "日é😀\n");
  startApp();
  openTyped("dos.txt");
  openTyped("utf8.txt");
  // Copy 日é😀 and paste it into the code page 437 text: é goes in, the others are
  // told about once.
  host.pushKey(kbEnd, kbLeftShift);
  host.pushKey(kbCtrlIns);
  at([&] { EXPECT_EQ(host.clipboardTexts.back(), "日é😀"); });
  host.pushKey(kbF6);
  host.pushKey(kbShiftIns);
  at([&] {
    EXPECT_EQ(
        boxMessage(),
        "日 and 1 more characters are not in code page 437, the character set of this text, and were left "
        "out.");
  });
  host.pushKey(kbEnter);
  at([&] {
    ASSERT_NE(frontEditor(), nullptr);
    EXPECT_EQ(textOf(*frontEditor()), "\x82\xB0\x82\x9C \xCD\r\n");
    EXPECT_EQ(firstRow(), "é░é£ ═");
  });
  // The other way: the code page 437 line becomes its characters in the UTF-8 text.
  host.pushKey(kbHome);
  host.pushKey(kbEnd, kbLeftShift);
  host.pushKey(kbCtrlIns);
  at([&] { EXPECT_EQ(host.clipboardTexts.back(), "é░é£ ═"); });
  host.pushKey(kbF6);
  host.pushKey(kbCtrlPgUp);
  host.pushKey(kbShiftIns);
  host.pushKey(kbF2);
  host.pushKey(kbF6);
  host.pushKey(kbF2);
  runApp();
  EXPECT_EQ(slurp(tmp / "utf8.txt"), "é░é£ ═日é😀\n");
  EXPECT_EQ(slurp(tmp / "dos.txt"), "\x82\xB0\x82\x9C \xCD\n");
  EXPECT_EQ(host.bellCount, 1);
}

TEST_F(AppUtf8, TheChartTypesItsCharacterIntoEitherKind) {
  const std::string dos = tmp.write("dos.txt", "\xB0\n");
  const std::string utf8 = tmp.write("utf8.txt", "日\n");
  startApp();
  // Θ (0xE9) and ═ (0xCD) picked in the chart, the chart closed and the text saved.
  auto pickAndSave = [&] {
    at([&] { message(app.get(), evCommand, cmAsciiTab, nullptr); });
    for (int ch : {0xE9, 0xCD}) host.pushDoubleClick(1 + ch % 32, 2 + ch / 32);
    host.pushKey(kbAltF3);
    host.pushKey(kbF2);
    runApp();
  };
  openTyped("dos.txt");
  pickAndSave();
  EXPECT_EQ(slurp(dos), "\xE9\xCD\xB0\n");  // the bytes themselves
  openTyped("utf8.txt");
  pickAndSave();
  EXPECT_EQ(slurp(utf8), "Θ═日\n");  // the characters they are
  EXPECT_EQ(host.bellCount, 0);
}

TEST_F(AppUtf8, TheFindDialogFindsAcrossScriptsAndCase) {
  tmp.write("greek.txt", "x ΣΟΦΊΑ éclair\n");
  tmp.write("dos.txt", "caf\x82 \xB0\n");
  startApp();
  openTyped("greek.txt");
  host.pushKey(kbCtrlQ);
  host.pushText("f");
  host.pushText("σοφία\r");
  at([&] {
    ASSERT_NE(frontEditor(), nullptr);
    EXPECT_EQ(frontEditor()->selStart, 2u);
    EXPECT_EQ(frontEditor()->selEnd, 2u + std::string_view("ΣΟΦΊΑ").size());
  });
  host.pushKey(kbCtrlQ);
  host.pushText("f");
  host.pushKey(kbCtrlY);  // the line keeps the last text: empty it
  host.pushText("ÉCLAIR\r");
  at([&] {
    EXPECT_EQ(frontEditor()->selStart, 2u + std::string_view("ΣΟΦΊΑ ").size());
    EXPECT_EQ(frontEditor()->curPos.x, 14);
  });
  // In a code page 437 text é is 0x82, and 日 is nowhere.
  openTyped("dos.txt");
  host.pushKey(kbCtrlQ);
  host.pushText("f");
  host.pushKey(kbCtrlY);
  host.pushText("café\r");
  at([&] {
    EXPECT_EQ(frontEditor()->selStart, 0u);
    EXPECT_EQ(frontEditor()->selEnd, 4u);
  });
  host.pushKey(kbHome);
  host.pushKey(kbCtrlQ);
  host.pushText("f");
  host.pushKey(kbCtrlY);
  host.pushText("日\r");
  at([&] { EXPECT_EQ(boxMessage(), "Search string not found."); });
  host.pushKey(kbEnter);
  runApp();
}

TEST_F(AppUtf8, FileNamesShowAsCharactersAndKeepTheirBytes) {
  const std::string latin1 = "caf\xE9.txt";  // Latin-1, not UTF-8: shows as code page 437 glyphs
  tmp.write("Übersicht.txt", "ü\n");
  tmp.write(latin1, "latin\n");
  tmp.write("cafe.txt", "");
  startApp();
  host.pushKey(kbF3);
  at([&] {
    const std::string screen = host.screenText();
    EXPECT_NE(screen.find(" Übersicht.txt "), std::string::npos) << screen;
    EXPECT_NE(screen.find(" cafΘ.txt "), std::string::npos) << screen;
  });
  host.pushKey(kbTab);
  // The list's incremental search goes by what the names show: "caf" is cafe.txt,
  // "cafθ" the name whose byte shows as Θ.
  host.pushText("caf");
  at([&] { EXPECT_NE(host.screenText().find("║ cafe.txt  "), std::string::npos); });
  host.pushText("θ");
  at([&] {
    const std::string screen = host.screenText();
    // The name line and the information pane show it by its glyphs, with its size.
    EXPECT_NE(screen.find("║   cafΘ.txt    "), std::string::npos) << screen;
    EXPECT_NE(screen.find("║ cafΘ.txt" + std::string(24, ' ') + "6  "), std::string::npos) << screen;
  });
  host.pushKey(kbEnter);
  at([&] {
    ASSERT_NE(frontEditor(), nullptr);
    EXPECT_EQ(frontEditor()->fileName, tmp / latin1);
    EXPECT_NE(row(1).find(tmp.path() + "/cafΘ.txt"), std::string::npos) << row(1);
  });
  host.pushText("x");
  host.pushKey(kbF2);
  runApp();
  EXPECT_EQ(slurp(tmp / latin1), "xlatin\n");

  // A UTF-8 name typed in the dialog: the title shows it, a save keeps its bytes.
  openTyped("Übersicht.txt");
  at([&] {
    ASSERT_NE(frontEditor(), nullptr);
    EXPECT_EQ(frontEditor()->fileName, tmp / "Übersicht.txt");
    EXPECT_NE(row(1).find(tmp.path() + "/Übersicht.txt"), std::string::npos) << row(1);
    EXPECT_EQ(firstRow(), "ü");
  });
  host.pushText("ä");
  host.pushKey(kbAltF);
  host.pushText("a");
  host.pushText("日記 ß.txt\r");
  runApp();
  EXPECT_EQ(slurp(tmp / "日記 ß.txt"), "äü\n");
  EXPECT_EQ(slurp(tmp / "Übersicht.txt"), "ü\n");
  EXPECT_NE(row(1).find(tmp.path() + "/日記 ß.txt"), std::string::npos) << row(1);
  EXPECT_EQ(namesIn(tmp.path()),
            (std::set<std::string>{"Übersicht.txt", latin1, "caf\xE9.BAK", "cafe.txt", "日記 ß.txt"}));
}

TEST_F(AppUtf8, ATitleTooLongForItsFrameKeepsItsEndInWholeCharacters) {
  std::string name;
  for (int i = 0; i < 40; ++i) name += "日";
  name += ".txt";  // 84 cells
  tmp.write(name, "x");
  startApp();
  openTyped(name);
  at([&] {
    ASSERT_NE(frontEditor(), nullptr);
    EXPECT_EQ(frontEditor()->fileName, tmp / name);
    const std::string title = row(1);
    // The frame keeps both its corners and its icons; the title ends with the name.
    EXPECT_EQ(title.rfind("╔═[■]", 0), 0u) << title;
    EXPECT_NE(title.find("...日"), std::string::npos) << title;
    EXPECT_NE(title.find("日日.txt ═"), std::string::npos) << title;
    EXPECT_EQ(title.substr(title.size() - std::string_view("[↕]═╗").size()), "[↕]═╗") << title;
    for (int x = 0; x < 80; ++x)
      if (platform::isWideTail(host.screen().at(x, 1))) {
        EXPECT_EQ(platform::cellChar(host.screen().at(x - 1, 1)), U'日') << x;
      }
  });
  runApp();
}

}  // namespace
