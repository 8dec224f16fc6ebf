// The change-directory dialog on a temporary directory: the tree from the root down,
// showing another directory by Chdir, by the tree and by Revert, changing the process's
// current directory only with OK, and refusing a directory that does not exist.
#include "framework/chdirdialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/desktop.h"
#include "framework/dirlistbox.h"
#include "framework/inputline.h"
#include "platform/keycodes.h"
#include "support/framework/dir_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::HeadlessPlatform;
using Rows = std::vector<std::string>;
using quilltest::Script;
using quilltest::trimmed;

// The dialog (50x17) stands centred on the desktop at screen (15, 4): the line's text
// from (19, 7), the tree's rows from (19, 10), nine of them.
constexpr int kLineX = 19, kLineY = 7, kTreeX = 19, kTreeY = 10, kTreeRows = 9, kTreeWidth = 27;

class ChDirDialogs : public quilltest::DirectoryTest {
 protected:
  // The directory of every test: docs/ (with deep/ in it) and src/.
  void SetUp() override {
    DirectoryTest::SetUp();
    dir.mkdir("src");
    dir.mkdir("docs");
    dir.mkdir("docs/deep");
    start();
  }

  // Runs a new dialog with the script and answers how it ended.
  uint16_t run(const Script& script) {
    dialog = new TChDirDialog(cdNormal, 0);
    uint16_t result = runModal(dialog, script);
    delete dialog;
    dialog = nullptr;
    return result;
  }
  Rows tree() const {
    Rows rows;
    for (int y = 0; y < kTreeRows; ++y) {
      std::string s = trimmed(text(kTreeX, kTreeY + y, kTreeWidth));
      if (!s.empty()) rows.push_back(s);
    }
    return rows;
  }
  std::string line() const { return trimmed(text(kLineX, kLineY, 38)); }
  static std::string cwd() { return fs::current_path().string(); }

  // The rows of the tree above the temporary directory's own, from the root down.
  Rows treeDownTo(const std::string& path) const {
    Rows rows{"/"};
    std::string indent;
    for (const auto& part : fs::path(path).relative_path()) {
      rows.push_back(indent + "└─" + part.string());
      indent += "  ";
    }
    return rows;
  }
  // The tree the dialog opens with: down to the temporary directory, then its two.
  Rows startingTree() const {
    Rows rows = treeDownTo(dir.path());
    std::string indent(2 * (rows.size() - 1), ' ');
    rows.push_back(indent + "├─docs");
    rows.push_back(indent + "└─src");
    return rows;
  }

  TChDirDialog* dialog = nullptr;
};

TEST_F(ChDirDialogs, ShowsTheTreeFromTheRootToTheCurrentDirectoryAndItsSubdirectories) {
  Rows shown;
  std::string shownLine, title;
  run([&](HeadlessPlatform& h) {
    h.pushCall([&] { shown = tree(), shownLine = line(), title = text(15, 4, 50); });
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(shown, startingTree());
  EXPECT_EQ(shownLine, root);
  EXPECT_EQ(title, "╔═[■]═══════════ Change Directory ═══════════════╗");
}

TEST_F(ChDirDialogs, OkChangesTheCurrentDirectory) {
  std::string parent = fs::path(dir.path()).parent_path().string();
  struct Case {
    const char* how;
    Script script;
    std::string after;
  };
  const Case cases[] = {
      {"a name typed, then Enter", [](auto& h) { h.pushText("docs\r"); }, root + "docs"},
      {"an absolute name with a slash", [&](auto& h) { h.pushText(root + "src/\r"); }, root + "src"},
      {"..", [](auto& h) { h.pushText("..\r"); }, parent},
      // In the tree, Down moves to docs (the line follows) and Alt+K is OK.
      {"the focused row of the tree", [](auto& h) { h.pushKey(kbTab), h.pushKey(kbDown), h.pushKey(kbAltK); },
       root + "docs"},
      {"a row chosen in the tree, then one of its own",
       [](auto& h) {
         h.pushKey(kbTab), h.pushKey(kbDown), h.pushKey(kbEnter);  // shows docs
         h.pushKey(kbDown), h.pushKey(kbEnter);                    // and deep below it
         h.pushKey(kbAltK);
       },
       root + "docs/deep"},
      {"Chdir, then OK", [](auto& h) { h.pushText("src"), h.pushKey(kbAltC), h.pushKey(kbAltK); },
       root + "src"},
  };
  for (const Case& c : cases) {
    fs::current_path(dir.path());
    EXPECT_EQ(run(c.script), cmOK) << c.how;
    EXPECT_EQ(cwd(), c.after) << c.how;
  }
}

TEST_F(ChDirDialogs, ChdirAndTheTreeShowADirectoryAndCancelLeavesTheProcessWhereItWas) {
  Rows afterChdir, afterChoice;
  std::string lineAfterChdir, lineAfterChoice;
  uint16_t result = run([&](HeadlessPlatform& h) {
    h.pushText("docs");
    h.pushKey(kbAltC);
    h.pushCall([&] { afterChdir = tree(), lineAfterChdir = line(); });
    // The tree's first row is the root; choosing it shows the root.
    h.pushKey(kbTab), h.pushKey(kbCtrlPgUp), h.pushKey(kbEnter);
    h.pushCall([&] { afterChoice = tree(), lineAfterChoice = line(); });
    h.pushKey(kbEsc);
  });
  EXPECT_EQ(result, cmCancel);
  Rows expected = treeDownTo(root + "docs");
  expected.push_back(std::string(2 * (expected.size() - 1), ' ') + "└─deep");
  EXPECT_EQ(afterChdir, expected);
  EXPECT_EQ(lineAfterChdir, root + "docs/");
  ASSERT_FALSE(afterChoice.empty());
  EXPECT_EQ(afterChoice[0], "/");
  EXPECT_EQ(lineAfterChoice, "/");
  // Neither moved the process, and Cancel did not either.
  EXPECT_EQ(cwd() + "/", root);
}

TEST_F(ChDirDialogs, RevertShowsTheStartingDirectoryAgain) {
  Rows reverted;
  std::string lineReverted;
  uint16_t result = run([&](HeadlessPlatform& h) {
    h.pushText("docs/deep");
    h.pushKey(kbAltC);
    h.pushKey(kbAltR);
    h.pushCall([&] { reverted = tree(), lineReverted = line(); });
    h.pushKey(kbEnter);
  });
  EXPECT_EQ(result, cmOK);
  EXPECT_EQ(reverted, startingTree());
  EXPECT_EQ(lineReverted, root);
  EXPECT_EQ(cwd() + "/", root);
}

TEST_F(ChDirDialogs, RefusesADirectoryThatDoesNotExist) {
  dir.write("plain", "a file, not a directory");
  struct Case {
    const char* typed;
    uint16_t key;  // Enter for OK, Alt+C for Chdir
  };
  const Case cases[] = {{"nodir", kbEnter}, {"nodir", kbAltC}, {"plain", kbEnter}, {"docs/nodir/", kbAltC}};
  for (const Case& c : cases) {
    std::string message, lineAfter;
    Rows treeAfter;
    uint16_t result = run([&](HeadlessPlatform& h) {
      h.pushText(c.typed);
      h.pushKey(c.key);
      h.pushCall([&] { message = messageBoxText(); });
      h.pushKey(kbEnter);  // the message box's OK
      h.pushCall([&] { treeAfter = tree(), lineAfter = dialog->dirInput->data; });
      h.pushKey(kbEsc);
    });
    std::string expected = "The directory " + root + c.typed + " does not exist.";
    EXPECT_EQ(message.substr(0, expected.size()), expected) << c.typed;
    // The dialog stays on the directory it showed, with the name there to fix.
    EXPECT_EQ(result, cmCancel) << c.typed;
    EXPECT_EQ(treeAfter, startingTree()) << c.typed;
    EXPECT_EQ(lineAfter, c.typed) << c.typed;
    EXPECT_EQ(cwd() + "/", root) << c.typed;
  }
}

}  // namespace

namespace {

// A directory deeper than the line's 255 bytes shows there as the way to it from the
// directory shown, so OK goes exactly there: never to a directory cut short.
TEST_F(ChDirDialogs, ADeepDirectoryShowsAsTheWayThereAndOkGoesThere) {
  const std::string deep = dir.nest(700);
  const std::string parent = fs::path(deep).parent_path().string();
  fs::current_path(deep);
  std::string opened, focusedUp;
  uint16_t result = run([&](HeadlessPlatform& h) {
    h.pushCall([&] { opened = dialog->dirInput->data; });
    h.pushKey(kbTab), h.pushKey(kbUp);  // the parent's row
    h.pushCall([&] { focusedUp = dialog->dirInput->data; });
    h.pushKey(kbAltK);
  });
  EXPECT_EQ(opened, ".");
  EXPECT_EQ(focusedUp, "../");
  EXPECT_EQ(result, cmOK);
  EXPECT_EQ(cwd(), parent);
}

// With the current directory removed, nothing is taken in "/": the tree is empty, a
// relative name is refused with the path error, and an absolute one still works.
TEST_F(ChDirDialogs, WithTheCurrentDirectoryGoneRelativeNamesAreRefused) {
  const std::string gone = dir.mkdir("gone");
  fs::current_path(gone);
  fs::remove(gone);
  std::string message;
  Rows opened;
  uint16_t result = run([&](HeadlessPlatform& h) {
    h.pushCall([&] { opened = tree(); });
    h.pushText("docs\r");
    h.pushCall([&] { message = messageBoxText(); });
    h.pushKey(kbEnter);
    h.pushKey(kbCtrlY);
    h.pushText(root + "docs\r");
  });
  EXPECT_EQ(opened, Rows{"<empty>"});
  EXPECT_NE(message.find("Cannot read the current directory: Path not found."), std::string::npos) << message;
  EXPECT_EQ(result, cmOK);
  EXPECT_EQ(cwd(), root + "docs");
}

}  // namespace
