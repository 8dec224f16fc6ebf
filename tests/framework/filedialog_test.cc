// The file dialog on a temporary directory: the sorted list with its directories, the
// information pane, wild cards typed into the line, going down into a directory and up
// again by keys and by mouse, the full path handed back, and the names it refuses.
#include "framework/filedialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/desktop.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "platform/keycodes.h"
#include "support/framework/dir_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::HeadlessPlatform;
using Names = std::vector<std::string>;
using quilltest::Script;
using quilltest::trimmed;

// The dialog (60x20) stands centred on the desktop at screen (10, 2): the line's text
// from (14, 5), the list's two columns from (14, 8) and (36, 8) down to row 16, the
// buttons from (57, 5), the pane on rows 19 and 20 from column 11.
constexpr int kLineX = 14, kLineY = 5;
constexpr int kListX = 14, kListY = 8, kListRows = 9, kColumnStep = 22;
constexpr int kPaneX = 11, kPaneY = 19, kPaneWidth = 58;

std::string stripped(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : trimmed(s.substr(b));
}

// A double click with nothing after it, for one that ends the dialog.
void doubleClick(HeadlessPlatform& h, int x, int y) {
  for (int i = 0; i < 2; ++i) {
    h.pushMouse(platform::MouseAction::Press, x, y);
    h.pushMouse(platform::MouseAction::Release, x, y, 0);
  }
}

// Local time is UTC while it lives, so that file times show as a known clock reads.
class UtcLocalTime {
 public:
  UtcLocalTime() {
    if (const char* tz = std::getenv("TZ")) old_ = tz;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  ~UtcLocalTime() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  UtcLocalTime(const UtcLocalTime&) = delete;
  UtcLocalTime& operator=(const UtcLocalTime&) = delete;

 private:
  std::optional<std::string> old_;
};

// A data record of the dialog holding s.
TFileDialogRec nameRec(std::string_view s = {}) {
  TFileDialogRec rec;
  EXPECT_TRUE(rec.assign(s));
  return rec;
}

class FileDialogs : public quilltest::DirectoryTest {
 protected:
  // The directory of every test:
  //   A.c  b.txt (1234 bytes)  notes.md  Zeta  docs/guide.txt  src/
  void SetUp() override {
    DirectoryTest::SetUp();
    dir.write("b.txt", std::string(1234, 'x'));
    dir.write("A.c", "int main;");
    dir.write("notes.md", "");
    dir.write("Zeta", "z");
    dir.mkdir("src");
    dir.mkdir("docs");
    dir.write("docs/guide.txt", "guide");
    start();
  }
  void TearDown() override {
    delete dialog;
    DirectoryTest::TearDown();
  }

  TFileDialog* open(uint16_t options = fdOpenButton, std::string_view name = "*.*") {
    dialog = new TFileDialog("*.*", "Open file", "~N~ame", options, 100);
    const TFileDialogRec rec = nameRec(name);
    dialog->setData(&rec);
    return dialog;
  }
  std::string handedBack() {
    TFileDialogRec rec;
    dialog->getData(&rec);
    return std::string(rec.view());
  }
  void closeDialog() {
    delete dialog;
    dialog = nullptr;
  }

  // The list as the screen shows it, column by column.
  Names shownList() const {
    Names names;
    for (int col = 0; col < 2; ++col)
      for (int y = 0; y < kListRows; ++y) {
        std::string s = trimmed(text(kListX + col * kColumnStep, kListY + y, kColumnStep - 2));
        if (!s.empty()) names.push_back(s);
      }
    return names;
  }
  std::string line() const { return trimmed(text(kLineX, kLineY, 28)); }
  std::string pane(int row) const { return trimmed(text(kPaneX, kPaneY + row, kPaneWidth)); }

  TFileDialog* dialog = nullptr;
};

const Names kAll = {"A.c", "b.txt", "notes.md", "Zeta", "../", "docs/", "src/"};

TEST_F(FileDialogs, ListsTheDirectorySortedWithItsSubdirectoriesAfterTheFiles) {
  open();
  std::vector<std::string> rows;
  Names listed;
  runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushCall([&] {
      rows = block(10, 2, 60, 16);
      listed = shownList();
    });
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "╔═[■]═══════════════════ Open file ════════════════════════╗",
                      "║                                                          ║",
                      "║  Name                                                    ║",
                      "║   *.*                                    ▐↓▌    Open   ▄ ║",
                      "║                                               ▀▀▀▀▀▀▀▀▀▀ ║",
                      "║  Files                                                   ║",
                      "║   A.c                 │                        Cancel  ▄ ║",
                      "║   b.txt               │                       ▀▀▀▀▀▀▀▀▀▀ ║",
                      "║   notes.md            │                                  ║",
                      "║   Zeta                │                                  ║",
                      "║   ../                 │                                  ║",
                      "║   docs/               │                                  ║",
                      "║   src/                │                                  ║",
                      "║                       │                                  ║",
                      "║                       │                                  ║",
                      "║  ◄■▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►             ║",
                  }));
  // Case does not split the order, and "*.*" takes "Zeta", which has no extension.
  EXPECT_EQ(listed, kAll);
  closeDialog();
}

TEST_F(FileDialogs, ItemsRunDownTheColumnsAndTheListScrollsToTheRest) {
  // Twelve more files: nineteen entries, one more than the two columns show.
  for (char c = 'a'; c <= 'l'; ++c) dir.write(std::string("f") + c, "");
  open();
  Names first, last;
  runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushCall([&] { first = shownList(); });
    h.pushKey(kbTab), h.pushKey(kbCtrlPgDn);
    h.pushCall([&] { last = shownList(); });
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(first, (Names{"A.c", "b.txt", "fa", "fb", "fc", "fd", "fe", "ff", "fg",  // first column
                          "fh", "fi", "fj", "fk", "fl", "notes.md", "Zeta", "../", "docs/"}));
  // The list moves on a column at a time.
  EXPECT_EQ(last, (Names{"fh", "fi", "fj", "fk", "fl", "notes.md", "Zeta", "../", "docs/", "src/"}));
  closeDialog();
}

TEST_F(FileDialogs, TheLineAndThePaneFollowTheFocusedEntry) {
  UtcLocalTime utc;
  using namespace std::chrono;
  sys_seconds fileTime = sys_days{2026y / December / 20} + hours(15) + minutes(7);
  sys_seconds dirTime = sys_days{2025y / March / 9} + hours(9) + minutes(30);
  fs::last_write_time(root + "b.txt", file_clock::from_sys(fileTime));
  fs::last_write_time(root + "docs", file_clock::from_sys(dirTime));

  open();
  struct Seen {
    std::string line, pane;
  };
  std::vector<Seen> seen;
  std::string path;
  auto look = [&] { seen.push_back({line(), pane(1)}); };
  runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushCall([&] { path = pane(0); });
    h.pushCall(look);                    // the line has the focus: it keeps "*.*"
    h.pushKey(kbTab), h.pushCall(look);  // the list: its first entry
    h.pushKey(kbDown), h.pushCall(look);
    h.pushText("do"), h.pushCall(look);  // incremental search to a directory
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(path, " " + root + "*.*");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].line, "*.*");
  EXPECT_EQ(seen[0].pane.substr(0, 5), " A.c ");
  EXPECT_EQ(seen[1].line, "A.c");
  EXPECT_EQ(seen[2].line, "b.txt");
  EXPECT_EQ(seen[2].pane, " b.txt                        1234  Dec 20, 2026   3:07pm");
  EXPECT_EQ(seen[3].line, "docs/*.*");
  EXPECT_EQ(seen[3].pane, " docs                    Directory  Mar  9, 2025   9:30am");
  closeDialog();
}

TEST_F(FileDialogs, ThePaneKeepsTheEndOfALongDirectory) {
  std::string deep = std::string(50, 'd');
  dir.mkdir(deep);
  open(fdOpenButton, deep + "/*.*");
  std::string top;
  runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushCall([&] { top = pane(0); });
    h.pushKey(kbEsc);
  });
  std::string full = root + deep + "/*.*";
  ASSERT_GT(full.size(), static_cast<size_t>(kPaneWidth - 2));
  EXPECT_EQ(top, " ..." + full.substr(full.size() - (kPaneWidth - 5)));
  closeDialog();
}

TEST_F(FileDialogs, AWildCardTypedIntoTheLineRefiltersTheList) {
  struct Case {
    const char* typed;
    std::string directory;
    const char* pattern;
    Names listed;
  };
  const Case cases[] = {
      {"*.txt", "", "*.txt", {"b.txt", "../", "docs/", "src/"}},
      {"?.c", "", "?.c", {"A.c", "../", "docs/", "src/"}},
      {"*", "", "*", kAll},
      {"*.zzz", "", "*.zzz", {"../", "docs/", "src/"}},
      {"docs/*.txt", "docs/", "*.txt", {"guide.txt", "../"}},
  };
  for (const Case& c : cases) {
    open();
    Names listed;
    std::string shownLine, path;
    uint16_t result = runModal(dialog, [&](HeadlessPlatform& h) {
      h.pushText(c.typed);
      h.pushKey(kbEnter);
      h.pushCall([&] { listed = shownList(), shownLine = line(), path = pane(0); });
      h.pushKey(kbEsc);
    });
    EXPECT_EQ(result, cmCancel) << c.typed;  // refiltering does not end the dialog
    EXPECT_EQ(listed, c.listed) << c.typed;
    EXPECT_EQ(shownLine, c.pattern) << c.typed;
    EXPECT_EQ(path, " " + root + c.directory + c.pattern) << c.typed;
    EXPECT_EQ(dialog->wildCard, c.pattern) << c.typed;
    closeDialog();
  }
}

TEST_F(FileDialogs, GoesDownIntoADirectoryAndUpAgain) {
  // Screen rows of the entries "docs/" and "src/" in the first list, and of "../" in
  // the list of docs (after guide.txt).
  const int docsRow = kListY + 5, srcRow = kListY + 6, upRow = kListY + 1;
  struct Case {
    const char* how;
    Script down, up;
    Names below;
  };
  const Case cases[] = {
      {"Enter in the list",
       [](auto& h) { h.pushKey(kbTab), h.pushText("do"), h.pushKey(kbEnter); },
       [](auto& h) { h.pushKey(kbDown), h.pushKey(kbEnter); },
       {"guide.txt", "../"}},
      {"names typed into the line",
       [](auto& h) { h.pushText("src"), h.pushKey(kbEnter); },
       [](auto& h) { h.pushText(".."), h.pushKey(kbEnter); },
       {"../"}},
      {"a name with a slash, then the parent's",
       [](auto& h) { h.pushText("src/"), h.pushKey(kbEnter); },
       [&](auto& h) { h.pushText(root), h.pushKey(kbEnter); },
       {"../"}},
      {"double clicks",
       [&](auto& h) { h.pushDoubleClick(kListX + 1, docsRow); },
       [&](auto& h) { h.pushDoubleClick(kListX + 1, upRow); },
       {"guide.txt", "../"}},
      {"a double click on src, Enter on its only entry",
       [&](auto& h) { h.pushDoubleClick(kListX + 1, srcRow); },
       [](auto& h) { h.pushKey(kbEnter); },
       {"../"}},
  };
  for (const Case& c : cases) {
    open();
    Names below, above;
    std::string belowPath, abovePath;
    runModal(dialog, [&](HeadlessPlatform& h) {
      c.down(h);
      h.pushCall([&] { below = shownList(), belowPath = pane(0); });
      c.up(h);
      h.pushCall([&] { above = shownList(), abovePath = pane(0); });
      h.pushKey(kbEsc);
    });
    EXPECT_EQ(below, c.below) << c.how;
    EXPECT_EQ(belowPath.substr(0, root.size() + 1), " " + root) << c.how;
    EXPECT_EQ(belowPath.substr(root.size() + 1), std::string(c.below.size() == 1 ? "src/" : "docs/") + "*.*")
        << c.how;
    EXPECT_EQ(above, kAll) << c.how;
    EXPECT_EQ(abovePath, " " + root + "*.*") << c.how;
    closeDialog();
  }
}

TEST_F(FileDialogs, HandsBackTheFullPathOfTheChosenName) {
  // Screen cells of the Open button and of "b.txt" in the list.
  const int openX = 59, openY = kLineY, fileRow = kListY + 1;
  struct Case {
    const char* how;
    Script script;
    std::string path;
  };
  const Case cases[] = {
      {"a new name typed", [](auto& h) { h.pushText("new.txt\r"); }, root + "new.txt"},
      {"a name in a subdirectory", [](auto& h) { h.pushText("docs/guide.txt\r"); }, root + "docs/guide.txt"},
      {"a name with .. in it", [](auto& h) { h.pushText("src/../notes.md\r"); }, root + "notes.md"},
      {"an absolute name", [&](auto& h) { h.pushText(root + "src/x\r"); }, root + "src/x"},
      {"Enter on a file in the list",
       [](auto& h) { h.pushKey(kbTab), h.pushKey(kbDown), h.pushKey(kbEnter); }, root + "b.txt"},
      {"a double click on a file", [&](auto& h) { doubleClick(h, kListX + 1, fileRow); }, root + "b.txt"},
      {"the Open button with a file focused",
       [&](auto& h) {
         h.pushKey(kbTab), h.pushKey(kbDown);
         h.pushMouse(platform::MouseAction::Press, openX, openY);
         h.pushMouse(platform::MouseAction::Release, openX, openY, 0);
       },
       root + "b.txt"},
      {"a name typed after going into docs", [](auto& h) { h.pushText("docs\rnew.txt\r"); },
       root + "docs/new.txt"},
  };
  for (const Case& c : cases) {
    open();
    uint16_t result = runModal(dialog, c.script);
    EXPECT_EQ(result, cmFileOpen) << c.how;
    EXPECT_EQ(handedBack(), c.path) << c.how;
    closeDialog();
  }
}

TEST_F(FileDialogs, ANameTypedWithATildeIsTakenInHome) {
  const std::string home = dir.mkdir("home");
  host.setEnv("HOME", home);
  open();
  EXPECT_EQ(runModal(dialog, [](auto& h) { h.pushText("~/notes.txt\r"); }), cmFileOpen);
  EXPECT_EQ(handedBack(), home + "/notes.txt");
}

TEST_F(FileDialogs, TheRecordNamesTheFileToSaveAndTheDialogEndsWithItsButton) {
  // A save-as dialog given the editor's file name: the line shows it, the list shows
  // its directory, and OK hands it back whole.
  dialog = new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101);
  const TFileDialogRec rec = nameRec(root + "docs/old.txt");
  dialog->setData(&rec);
  Names listed;
  std::string shownLine;
  uint16_t result = runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushCall([&] { listed = shownList(), shownLine = trimmed(text(kLineX, kLineY, 38)); });
    h.pushKey(kbEnter);
  });
  EXPECT_EQ(result, cmOK);
  EXPECT_EQ(shownLine, root + "docs/old.txt");
  EXPECT_EQ(listed, (Names{"guide.txt", "../"}));
  EXPECT_EQ(handedBack(), root + "docs/old.txt");
  // Accepting remembers what the line held in its history list.
  EXPECT_EQ(historyStr(101, 0), root + "docs/old.txt");
  closeDialog();

  // A relative name is taken in the current directory.
  dialog = new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101);
  const TFileDialogRec relative = nameRec("report.txt");
  dialog->setData(&relative);
  EXPECT_EQ(runModal(dialog, [](auto& h) { h.pushKey(kbEnter); }), cmOK);
  EXPECT_EQ(handedBack(), root + "report.txt");
  closeDialog();

  // The other buttons end the dialog with their own commands.
  const struct {
    uint16_t key, command;
  } buttons[] = {{kbAltR, cmFileReplace}, {kbAltC, cmFileClear}, {kbEsc, cmCancel}};
  for (const auto& b : buttons) {
    open(fdOpenButton | fdReplaceButton | fdClearButton | fdHelpButton, "x.txt");
    Names titles;
    uint16_t ended = runModal(dialog, [&](HeadlessPlatform& h) {
      h.pushCall([&] {
        for (int y = kLineY; y < kLineY + 12; y += 2) titles.push_back(stripped(text(57, y, 9)));
      });
      h.pushKey(b.key);
    });
    EXPECT_EQ(titles, (Names{"Open", "Replace", "Clear", "Cancel", "Help", ""}));
    EXPECT_EQ(ended, b.command);
    closeDialog();
  }
}

TEST_F(FileDialogs, RefusesANameItCannotHandBack) {
  struct Case {
    std::string typed;
    std::string message;
  };
  const Case cases[] = {
      {"nodir/x.txt", "The directory " + root + "nodir/ does not exist."},
      {"nodir/*.c", "The directory " + root + "nodir/ does not exist."},
      {"b.txt/x", "The directory " + root + "b.txt/ does not exist."},  // a file is no directory
  };
  for (const Case& c : cases) {
    open();
    std::string message, afterLine;
    Names afterList;
    uint16_t result = runModal(dialog, [&](HeadlessPlatform& h) {
      h.pushText(c.typed);
      h.pushKey(kbEnter);
      h.pushCall([&] { message = messageBoxText(); });
      h.pushKey(kbEnter);  // the message box's OK
      h.pushCall([&] { afterList = shownList(), afterLine = dialog->fileName->data; });
      h.pushKey(kbEsc);
    });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.typed << ": " << message;
    // The dialog stays open on the same directory, with the name still there to fix.
    EXPECT_EQ(result, cmCancel) << c.typed;
    EXPECT_EQ(afterList, kAll) << c.typed;
    EXPECT_EQ(dialog->directory, root) << c.typed;
    EXPECT_EQ(afterLine, c.typed) << c.typed;
    closeDialog();
  }
}

// A full path holds up to 4095 bytes: a file deep down is handed back whole, and a
// name whose full path would be longer, typed or picked from the list, is refused whole.
TEST_F(FileDialogs, DeepPathsComeBackWholeAndLongerOnesAreRefused) {
  const std::string deep = dir.nest(3900) + "/";
  const std::string fits(fileNameLen - deep.size(), 'f');
  const std::string longName = "l" + std::string(fileNameLen - deep.size() - 6, 'o') + "ng.txt";
  ASSERT_EQ(deep.size() + longName.size(), static_cast<size_t>(fileNameLen) + 1);
  // Only a relative name reaches a file of that path.
  ASSERT_EQ(platform::changeDirectory(deep), platform::FileError::None);
  std::ofstream(longName) << "";
  ASSERT_EQ(platform::changeDirectory(root), platform::FileError::None);

  open(fdOpenButton, deep + "*.*");
  EXPECT_EQ(dialog->directory, deep);
  EXPECT_EQ(runModal(dialog, [&](HeadlessPlatform& h) { h.pushText(fits + "\r"); }), cmFileOpen);
  EXPECT_EQ(handedBack(), deep + fits);

  const struct {
    const char* what;
    std::function<void(HeadlessPlatform&)> choose;
  } ways[] = {
      {"typed", [&](HeadlessPlatform& h) { h.pushText(fits + "x\r"); }},
      {"from the list", [&](HeadlessPlatform& h) { h.pushKey(kbTab), h.pushText("lo"), h.pushKey(kbEnter); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    std::string message;
    uint16_t result = runModal(dialog, [&](HeadlessPlatform& h) {
      way.choose(h);
      h.pushCall([&] { message = messageBoxText(); });
      h.pushKey(kbEnter);
      h.pushKey(kbEsc);
    });
    EXPECT_EQ(message.find(
                  "The file name is too long (a full path holds at most 4095 bytes, each name in it 255):"),
              0u)
        << message.substr(0, 200);
    EXPECT_EQ(result, cmCancel);
  }
}

// A name longer than the line holds (an editor's file deep down, for Save as) shows by
// its last part with its directory listed: accepting hands the whole path back.
TEST_F(FileDialogs, ARecordLongerThanTheLineShowsByItsLastPart) {
  const std::string deep = dir.nest(600) + "/";
  std::ofstream(deep + "old.txt") << "";
  dialog = new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101);
  const TFileDialogRec rec = nameRec(deep + "old.txt");
  dialog->setData(&rec);
  EXPECT_EQ(dialog->fileName->data, "old.txt");
  EXPECT_EQ(dialog->directory, deep);
  EXPECT_EQ(runModal(dialog, [](auto& h) { h.pushKey(kbEnter); }), cmOK);
  EXPECT_EQ(handedBack(), deep + "old.txt");
  closeDialog();

  // In a directory that cannot be listed the line stays empty: never another name.
  dialog = new TFileDialog("*.*", "Save file as", "~N~ame", fdOKButton, 101);
  const TFileDialogRec gone = nameRec(deep + "missing/" + std::string(300, 'm'));
  dialog->setData(&gone);
  EXPECT_EQ(dialog->fileName->data, "");
  EXPECT_EQ(dialog->directory, root);
}

// With the current directory removed, nothing is taken in "/": a relative name is
// refused with the path error, and an absolute one still works.
TEST_F(FileDialogs, WithTheCurrentDirectoryGoneRelativeNamesAreRefused) {
  const std::string gone = dir.mkdir("gone");
  ASSERT_EQ(platform::changeDirectory(gone), platform::FileError::None);
  std::filesystem::remove(gone);
  open();
  EXPECT_EQ(dialog->directory, "");
  EXPECT_EQ(dialog->fileList->range, 0);
  std::string message;
  uint16_t result = runModal(dialog, [&](HeadlessPlatform& h) {
    h.pushText("notes.txt\r");
    h.pushCall([&] { message = messageBoxText(); });
    h.pushKey(kbEnter);
    h.pushKey(kbCtrlY);
    h.pushText(root + "b.txt\r");
  });
  EXPECT_NE(message.find("Cannot read the current directory: Path not found."), std::string::npos) << message;
  EXPECT_EQ(result, cmFileOpen);
  EXPECT_EQ(handedBack(), root + "b.txt");
}

}  // namespace
