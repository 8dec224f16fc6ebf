// Quill on texts of any size, as the user drives it: files past the old 64 KB ceiling
// and one of several hundred megabytes open, show their end after Ctrl+PgDn, take an
// edit at both ends and save byte for byte; a file too large is refused by name and
// opens no window; the clipboard carries a large text; and a growth that memory
// refuses changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editors/editors.h"
#include "support/app/app_fixture.h"
#include "support/editors/editor_support.h"
#include "support/platform/tempdir.h"

namespace {

namespace fs = std::filesystem;

class LargeTexts : public quilltest::AppTest {
 protected:
  TEditWindow* front() const { return dynamic_cast<TEditWindow*>(desktop->current); }
  TEditorApp& editorApp() { return static_cast<TEditorApp&>(*app); }
  // The indicator on the bottom frame line of a window over the whole desktop.
  std::string indicator() const { return text(2, 23, 14); }
  // The text of screen row y inside the window, without trailing blanks.
  std::string line(int y) const {
    std::string s = text(1, y, 78);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // Opens path in a window, goes to the text's end and checks what shows there: the
  // last line above the cursor and the line number of the empty line after it.
  void openAndGoToTheEnd(const std::string& path, const std::string& lastLine, int lines) {
    at([this, path] { ASSERT_NE(editorApp().openEditor(path, true), nullptr); });
    host.pushKey(kbCtrlPgDn);
    at([this, lastLine, lines] {
      TEditor& e = *front()->editor;
      EXPECT_EQ(e.curPtr, e.bufLen);
      EXPECT_EQ(e.curPos.y + 1, lines);
      const int cursorRow = 2 + e.curPos.y - e.delta.y;
      EXPECT_EQ(line(cursorRow - 1), lastLine);
      EXPECT_NE(indicator().find(" " + std::to_string(lines) + ":1 "), std::string::npos) << indicator();
    });
  }
  // Types at the end and, after Ctrl+PgUp, at the start, then saves with F2.
  void editBothEndsAndSave() {
    host.pushText("END");
    host.pushKey(kbCtrlPgUp);
    host.pushText("START");
    host.pushKey(kbF2);
    at([this] {
      EXPECT_FALSE(front()->editor->modified);
      EXPECT_EQ(line(2).substr(0, 5), "START");
    });
  }

  TempDir tmp;
};

TEST_F(LargeTexts, FilesPastTheOldCeilingOpenShowTheirEndAndSaveByteForByte) {
  auto numbered = [](int count, const char* end) {
    std::string s;
    char head[16];
    for (int i = 1; i <= count; ++i) {
      std::snprintf(head, sizeof head, "L%07d", i);
      s += std::string(head) + " lines of thirty more letters" + end;
    }
    return s;
  };
  const struct {
    const char* name;
    std::string text;
    std::string lastLine;
    int lines;  // with the empty one after the last line break
  } cases[] = {
      {"65521 bytes", std::string(65520, 'x') + "\n", std::string(78, 'x'), 2},
      {"1 MB of LF lines", numbered(26000, "\n"), "L0026000 lines of thirty more letters", 26001},
      {"1 MB of CR LF lines", numbered(26000, "\r\n"), "L0026000 lines of thirty more letters", 26001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tmp.write("f.txt", c.text);
    startApp();
    openAndGoToTheEnd(path, c.lastLine, c.lines);
    editBothEndsAndSave();
    runApp();
    EXPECT_EQ(slurp(path), "START" + c.text + "END");
  }
}

// The lines of the large text: "L0000001" to "L7500000", each with 30 letters more and
// an LF, 40 bytes a line, 300,000,000 bytes in all.
constexpr int hugeLines = 7500000;
void forEachChunkOfTheHugeText(const std::function<void(std::string_view)>& take) {
  std::string chunk;
  char line[48];
  for (int i = 1; i <= hugeLines; ++i) {
    std::snprintf(line, sizeof line, "L%07d abcdefghijklmnopqrstuvwxyz0123\n", i);
    chunk.append(line, 40);
    if (chunk.size() >= (1 << 20) || i == hugeLines) {
      take(chunk);
      chunk.clear();
    }
  }
}

TEST_F(LargeTexts, ATextOfSeveralHundredMegabytesTakesEditsAtBothEndsAndSavesWhole) {
  const std::string path = tmp / "huge.txt";
  {
    std::ofstream out(path, std::ios::binary);
    forEachChunkOfTheHugeText([&out](std::string_view chunk) { out.write(chunk.data(), std::ssize(chunk)); });
  }
  ASSERT_EQ(fs::file_size(path), 40u * hugeLines);
  startApp();
  openAndGoToTheEnd(path, "L7500000 abcdefghijklmnopqrstuvwxyz0123", hugeLines + 1);
  editBothEndsAndSave();
  runApp();

  // The saved file, compared a chunk at a time with what it must hold.
  std::ifstream in(path, std::ios::binary);
  auto expect = [&in](std::string_view want) {
    std::string got(want.size(), '\0');
    in.read(got.data(), std::ssize(got));
    return got == want;
  };
  bool same = expect("START");
  forEachChunkOfTheHugeText([&](std::string_view chunk) { same = same && expect(chunk); });
  same = same && expect("END");
  EXPECT_TRUE(same);
  EXPECT_EQ(in.peek(), EOF);
}

TEST_F(LargeTexts, AFileTooLargeToEditIsRefusedByNameAndOpensNoWindow) {
  // Sparse: its size is past the ceiling, and none of its bytes is ever read.
  const std::string path = tmp.write("huge.txt", "");
  fs::resize_file(path, uint64_t{maxTextSize} + 1);
  startApp();
  TEditWindow* w = reinterpret_cast<TEditWindow*>(1);
  at([&] { w = editorApp().openEditor(path, true); });
  at([&] {
    EXPECT_NE(messageBoxText().find("File " + path + " is too large to edit."), std::string::npos)
        << messageBoxText();
  });
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(w, nullptr);
  for (TView* v = desktop->first(); v; v = v->nextView())
    EXPECT_TRUE(v == clipWindow || !dynamic_cast<TEditWindow*>(v)) << "a window opened";
}

TEST_F(LargeTexts, TheClipboardCarriesALargeTextAndAGrowthMemoryRefusesChangesNothing) {
  std::string text;
  for (int i = 0; text.size() < 1000000; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string path = tmp.write("f.txt", text);
  startApp();
  at([&] { ASSERT_NE(editorApp().openEditor(path, true), nullptr); });
  // Everything selected and copied.
  host.pushKey(kbCtrlPgDn, kbLeftShift);
  host.pushKey(kbCtrlIns);
  // Too large for the terminal's clipboard: that is said once.
  at([&] {
    EXPECT_EQ(messageBoxText().rfind("The text is in Quill's clipboard only", 0), 0u) << messageBoxText();
  });
  host.pushKey(kbEnter);
  host.pushKey(kbCtrlPgUp);
  at([&] {
    EXPECT_EQ(quilltest::textOf(*clipboard).size(), front()->editor->bufLen);
    host.setLowMemory(true);
  });
  // The paste needs a buffer twice as large: refused while memory is low.
  host.pushKey(kbShiftIns);
  at([&] {
    EXPECT_EQ(messageBoxText().rfind("Not enough memory for this operation. OK", 0), 0u) << messageBoxText();
  });
  host.pushKey(kbEnter);
  at([&] {
    TFileEditor& e = *front()->editor;
    EXPECT_FALSE(e.modified);
    EXPECT_EQ(e.fileText(), text);
    EXPECT_EQ(e.curPtr, 0u);
    host.setLowMemory(false);
  });
  host.pushKey(kbShiftIns);
  host.pushKey(kbF2);
  runApp();
  EXPECT_EQ(slurp(path), text + text);
}

}  // namespace
