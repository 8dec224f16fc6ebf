// Quill working on files, as the user drives it: opening, new texts, the clipboard
// window, saving and the questions before a text is lost, and the editor dialog
// handler's boxes and dialogs with their exact texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/editdialogs.h"
#include "editors/editors.h"
#include "framework/button.h"
#include "framework/cluster.h"
#include "framework/dialog.h"
#include "framework/filedialog.h"
#include "framework/history.h"
#include "framework/inputline.h"
#include "framework/label.h"
#include "support/app/app_fixture.h"
#include "support/editors/editor_support.h"
#include "support/platform/sandbox.h"
#include "support/platform/tempdir.h"

namespace {

namespace fs = std::filesystem;

class AppFiles : public quilltest::AppInTempDirTest {
 protected:
  // The edit windows on the desktop, front first (the hidden clipboard's included).
  std::vector<TEditWindow*> windows() const {
    // Since the hidden clipboard window counts too, the list holds one entry with no text open and
    // three with two texts open. Views of other kinds on the desktop are skipped.
    std::vector<TEditWindow*> out;
    for (TView* v = desktop->first(); v; v = v->nextView())
      if (auto* w = dynamic_cast<TEditWindow*>(v)) out.push_back(w);
    return out;
  }
  TEditWindow* front() const {
    // Null when the current view is no edit window, which is why some tests assert on it before
    // looking at the editor.
    auto* w = dynamic_cast<TEditWindow*>(desktop->current);
    return w;
  }
  // The title row of the frontmost window (screen row 1) as text.
  std::string titleRow() const { return row(1); }
  // The message of the box on the screen, without its buttons.
  std::string boxMessage() {
    std::string t = messageBoxText();
    // Cuts at the first caption found. With Yes, No and Cancel the cut at " Yes " already removes
    // the rest, so Cancel needs no entry. A caption that is absent gives npos, which leaves the
    // text whole.
    for (const char* button : {" Yes ", " OK ", " No "}) t = t.substr(0, t.find(button));
    return t;
  }
};

TEST_F(AppFiles, StartsWithTheClipboardHiddenAndTheHookInstalled) {
  startApp();
  runApp();
  ASSERT_NE(clipWindow, nullptr);
  EXPECT_EQ(clipboard, clipWindow->editor);
  EXPECT_FALSE(clipboard->canUndo);
  EXPECT_FALSE(clipWindow->getState(sfVisible));
  EXPECT_EQ(clipWindow->getBounds(), desktop->getExtent());
  EXPECT_EQ(clipWindow->number, wnNoNumber);
  EXPECT_EQ(editorDialog, doEditDialog);
  EXPECT_NE(findStreamRec(73), nullptr) << "the editor types are registered";
  EXPECT_NE(findStreamRec(20), nullptr) << "after the framework's";
}

TEST_F(AppFiles, NewTwiceOpensTwoUntitledWindowsOverTheDesktop) {
  startApp();
  host.pushKey(kbAltF);
  host.pushText("n");
  host.pushKey(kbAltF);
  host.pushText("n");
  runApp();
  // The list runs from front to back, so the two new windows come first and the clipboard, there
  // since the start, comes last.
  auto w = windows();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(front(), w[0]);
  for (int i : {0, 1}) {
    EXPECT_EQ(w[i]->getBounds(), desktop->getExtent());
    EXPECT_EQ(w[i]->getTitle(80), "Untitled");
  }
  EXPECT_EQ(w[2], clipWindow);
  EXPECT_NE(titleRow().find(" Untitled "), std::string::npos) << titleRow();
}

TEST_F(AppFiles, F3OpensTheFileTypedInTheFileDialog) {
  const std::string path = tmp.write("notes.txt", "first line\nsecond\n");
  startApp();
  host.pushKey(kbF3);
  at([&] { EXPECT_NE(host.screenText().find(" Open file "), std::string::npos) << host.screenText(); });
  host.pushText("notes.txt\r");
  runApp();
  ASSERT_NE(front(), nullptr);
  EXPECT_EQ(front()->editor->fileName, tmp / "notes.txt");
  EXPECT_EQ(text(0, 2, 12), "║first line ");
  EXPECT_NE(titleRow().find(tmp / "notes.txt"), std::string::npos) << titleRow();
  EXPECT_TRUE(historyCount(100) == 1);

  // A cancelled dialog opens nothing and leaves the window as it was.
  host.pushKey(kbF3);
  host.pushKey(kbEsc);
  runApp();
  // The clipboard's window and the one for notes.txt; the cancelled dialog added no third.
  EXPECT_EQ(windows().size(), 2u);
}

// A path of the longest a name may hold is no limit: in a directory deeper than 255
// bytes, a file typed by its name in File, Open opens and saves.
TEST_F(AppFiles, AFileDeepDownOpensByItsNameAndSaves) {
  const std::string deep = tmp.nest(333);
  std::ofstream(deep + "/notes.txt") << "deep\n";
  fs::current_path(deep);
  startApp();
  host.pushKey(kbF3);
  host.pushText("notes.txt\r");
  host.pushText("still ");
  host.pushKey(kbF2);
  at([&] {
    ASSERT_NE(front(), nullptr);
    EXPECT_EQ(front()->editor->fileName, deep + "/notes.txt");
  });
  runApp();
  EXPECT_EQ(slurp(deep + "/notes.txt"), "still deep\n");
}

TEST_F(AppFiles, AFileThatCannotBeReadIsReportedAndNotOpened) {
  tmp.mkdir("folder");
  startApp();
  TEditWindow* w = nullptr;
  at([&] { w = static_cast<TEditorApp&>(*app).openEditor(tmp / "folder", true); });
  at([&] { EXPECT_EQ(boxMessage(), "Error reading file " + tmp / "folder" + ". Is a directory"); });
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(windows().size(), 1u);
}

TEST_F(AppFiles, TheClipboardShowsOnRequestAndClosingOnlyHidesIt) {
  const std::string path = tmp.write("a.txt", "copy me\n");
  startApp();
  host.pushKey(kbF3);
  host.pushText("a.txt\r");
  // Select "copy" and copy it.
  for (int i = 0; i < 4; ++i) host.pushKey(kbRight, kbLeftShift);
  host.pushKey(kbCtrlIns);
  host.pushKey(kbAltE);
  host.pushText("s");
  at([&] {
    EXPECT_EQ(front(), clipWindow);
    EXPECT_NE(titleRow().find(" Clipboard "), std::string::npos) << titleRow();
    EXPECT_EQ(text(0, 2, 5), "║copy");
  });
  host.pushKey(kbAltF3);
  runApp();
  EXPECT_FALSE(clipWindow->getState(sfVisible));
  // Closing left the copied text in place: the window is merely hidden, and the clipboard editor
  // inside it lives on for the paste that follows.
  EXPECT_EQ(quilltest::textOf(*clipboard), "copy");
  // And paste into another window.
  host.pushKey(kbAltF);
  host.pushText("n");
  host.pushKey(kbShiftIns);
  at([&] {
    EXPECT_EQ(quilltest::textOf(*front()->editor), "copy");
    front()->editor->modified = false;  // nothing to ask at the end
  });
  runApp();
}

TEST_F(AppFiles, F2SavesWithTheBackupAndTheMarkGoes) {
  const std::string path = tmp.write("a.txt", "old\n");
  startApp();
  host.pushKey(kbF3);
  // The cursor starts at the beginning of the file, so typing "new " in front of "old" makes the
  // text "new old" and marks it as modified.
  host.pushText("a.txt\rnew ");
  // Screen row 23 is the bottom frame of a window that fills the desktop. The sign stands there
  // while the text is modified, and after the save the plain frame line is back.
  at([&] { EXPECT_EQ(text(2, 23, 1), "☼"); });
  host.pushKey(kbF2);
  runApp();
  EXPECT_EQ(slurp(path), "new old\n");
  // The backup holds the contents from before the save, and its extension replaces the old one
  // instead of being added to it: a.txt gives a.BAK.
  EXPECT_EQ(slurp(tmp / "a.BAK"), "old\n");
  EXPECT_EQ(text(2, 23, 1), "═");
  // The window took the command: it never reached the application's own handling.
  EXPECT_EQ(std::count(recorder().unhandled.begin(), recorder().unhandled.end(), cmSave), 0);
}

TEST_F(AppFiles, SavingAnUntitledTextAsksForANameAndRetitlesTheWindow) {
  startApp();
  host.pushKey(kbAltF);
  host.pushText("n");
  host.pushText("draft");
  host.pushKey(kbF2);
  at([&] { EXPECT_NE(host.screenText().find("Save file as"), std::string::npos); });
  host.pushText("draft.txt\r");
  runApp();
  EXPECT_EQ(slurp(tmp / "draft.txt"), "draft");
  EXPECT_EQ(front()->editor->fileName, tmp / "draft.txt");
  EXPECT_NE(titleRow().find(tmp / "draft.txt"), std::string::npos) << titleRow();
  EXPECT_EQ(historyCount(101), 1);
}

TEST_F(AppFiles, QuittingAsksAboutEveryModifiedTextAndCancelKeepsQuillRunning) {
  tmp.write("a.txt", "a");
  tmp.write("b.txt", "b");
  startApp();
  // Each file is opened and changed at once, so b.txt, opened last, is in front and is the first
  // one asked about.
  for (const char* name : {"a.txt\r", "b.txt\r"}) {
    host.pushKey(kbF3);
    host.pushText(name);
    host.pushText("+");
  }
  host.pushKey(kbAltX);
  at([&] { EXPECT_EQ(boxMessage(), tmp / "b.txt" + " has been modified. Save?"); });
  host.pushText("n");  // b: No
  at([&] {
    EXPECT_EQ(boxMessage(), tmp / "a.txt" + " has been modified. Save?");
    EXPECT_EQ(windows()[0]->editor->fileName, tmp / "a.txt") << "the text asked about comes to the front";
  });
  host.pushKey(kbEsc);  // a: Cancel, so Quill goes on
  // Both texts and the clipboard are still open: answering No for b.txt closed nothing, because
  // the quit as a whole was called off.
  host.pushCall([&] { EXPECT_EQ(windows().size(), 3u); });
  // The next attempt asks about both again; Yes saves.
  host.pushKey(kbAltX);
  // The earlier No was not remembered, so b.txt is asked about again and this time saved. One "y"
  // answers for each file.
  host.pushText("y");
  host.pushText("y");
  // Called directly, since here the quit must go through and end the run by itself.
  app->run();
  EXPECT_EQ(slurp(tmp / "a.txt"), "+a");
  EXPECT_EQ(slurp(tmp / "b.txt"), "+b");
}

TEST_F(AppFiles, TheCloseIconAndAltF3AskToo) {
  tmp.write("a.txt", "a");
  startApp();
  host.pushKey(kbF3);
  host.pushText("a.txt\rx");
  host.pushKey(kbAltF3);
  at([&] { EXPECT_EQ(boxMessage(), tmp / "a.txt" + " has been modified. Save?"); });
  host.pushKey(kbEsc);
  // The window fills the desktop, so its title row is screen row 1, and the icon between the
  // brackets of "╔═[■]" stands in column 3.
  host.pushClick(3, 1);  // the close icon
  at([&] { EXPECT_EQ(boxMessage(), tmp / "a.txt" + " has been modified. Save?"); });
  host.pushText("n");
  runApp();
  // Only the clipboard's window is left, and the file on disk still lacks the typed x.
  EXPECT_EQ(windows().size(), 1u);
  EXPECT_EQ(slurp(tmp / "a.txt"), "a");
}

TEST_F(AppFiles, ChangeDirMovesTheProcess) {
  const std::string sub = tmp.mkdir("sub");
  startApp();
  host.pushKey(kbAltF);
  host.pushText("c");
  host.pushText(sub + "\r");
  runApp();
  EXPECT_EQ(fs::current_path(), fs::path(sub));
}

// Straight to the files: named on the command line, they open without the start-up
// box, the first one's window in front and active, F6 going through the others in the
// order named.
TEST_F(AppFiles, FilesGivenAtStartOpenAtOnceWithTheFirstInFront) {
  tmp.write("one.txt", "1");
  tmp.write("two.txt", "2");
  start<TEditorApp>(std::vector<std::string>{"one.txt", "two.txt", "new.txt"});
  auto w = windows();
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0]->editor->fileName, tmp / "one.txt");
  EXPECT_EQ(w[1]->editor->fileName, tmp / "new.txt");
  EXPECT_EQ(w[2]->editor->fileName, tmp / "two.txt");
  EXPECT_EQ(w[3], clipWindow);
  EXPECT_EQ(front(), w[0]);
  host.pushText("x");  // the first key goes into the first file
  at([&] {
    EXPECT_EQ(host.screenText().find("Quill text editor"), std::string::npos);
    EXPECT_EQ(quilltest::textOf(*w[0]->editor), "x1");
    EXPECT_NE(titleRow().find(tmp / "one.txt"), std::string::npos) << titleRow();
  });
  host.pushKey(kbF6);  // the next window is the second file, then the third
  at([&] { EXPECT_EQ(front(), w[2]); });
  host.pushKey(kbF6);
  at([&] { EXPECT_EQ(front(), w[1]); });
  host.pushKey(kbAltX);
  host.pushText("n");  // one.txt: not saved
  app->run();
}

TEST_F(AppFiles, ALoadErrorAtStartShowsOverTheDesktopAndTheOtherFilesOpen) {
  tmp.mkdir("folder");
  tmp.write("one.txt", "1");
  host.pushCall([&] {
    EXPECT_EQ(boxMessage(), "Error reading file " + tmp / "folder" + ". Is a directory");
    EXPECT_EQ(text(0, 2, 3), "░░░");  // nothing open yet but the desktop
  });
  host.pushKey(kbEnter);
  start<TEditorApp>(std::vector<std::string>{"folder", "one.txt"});
  ASSERT_EQ(windows().size(), 2u);
  EXPECT_EQ(front()->editor->fileName, tmp / "one.txt");
  host.pushText("y");
  at([&] { EXPECT_EQ(quilltest::textOf(*front()->editor), "y1"); });
  host.pushKey(kbAltX);
  host.pushText("n");
  app->run();
}

// One window per file: a name of a file that a window shows, however it is written,
// brings that window to the front instead of opening a second one.
TEST_F(AppFiles, TheSameFileByAnyNameOpensOneWindow) {
  tmp.mkdir("sub");
  const std::string path = tmp.write("one.txt", "1");
  fs::create_symlink("one.txt", tmp / "link.txt");
  fs::create_hard_link(path, tmp / "hard.txt");
  tmp.write("other.txt", "1");  // the same text, another file
  start<TEditorApp>(std::vector<std::string>{"one.txt", "./one.txt", path, "sub/../one.txt", "link.txt",
                                             "hard.txt", "other.txt", "new.txt", "./new.txt"});
  auto w = windows();
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0]->editor->fileName, path);
  EXPECT_EQ(w[1]->editor->fileName, tmp / "new.txt");
  EXPECT_EQ(w[2]->editor->fileName, tmp / "other.txt");
  runApp();
}

TEST_F(AppFiles, OpeningAnOpenFileBringsItsWindowToTheFront) {
  const std::string path = tmp.write("one.txt", "1");
  fs::create_symlink(path, tmp / "link.txt");
  tmp.write("two.txt", "2");
  start<TEditorApp>(std::vector<std::string>{"one.txt", "two.txt"});
  TEditWindow* one = front();
  host.pushKey(kbF6);
  at([&] { EXPECT_NE(front(), one); });
  host.pushText("+");  // a change that must survive
  host.pushKey(kbF3);
  host.pushText("link.txt\r");
  at([&] {
    EXPECT_EQ(front(), one);
    EXPECT_EQ(windows().size(), 3u);
  });
  host.pushKey(kbF3);
  host.pushText(tmp / "two.txt" + "\r");
  at([&] {
    EXPECT_EQ(windows().size(), 3u);
    EXPECT_EQ(quilltest::textOf(*front()->editor), "+2");
    EXPECT_TRUE(front()->editor->modified);
  });
  host.pushKey(kbAltX);
  host.pushText("n");
  app->run();
}

// --- The dialog handler

class EditDialogs : public AppFiles {};

TEST_F(EditDialogs, EveryBoxShowsItsTextWithTheFileNameInFull) {
  std::string name = tmp / "notes.txt";
  struct Case {
    int code;
    std::string text;
    const char* title;
    const char* buttons;
  };
  const Case cases[] = {
      {edOutOfMemory, "Not enough memory for this operation.", "Error", "OK"},
      {edReadError, "Error reading file " + name + ".", "Error", "OK"},
      {edWriteError, "Error writing file " + name + ".", "Error", "OK"},
      {edCreateError, "Error creating file " + name + ".", "Error", "OK"},
      {edSaveModify, name + " has been modified. Save?", "Information", "Yes No Cancel"},
      {edSaveUntitled, "Save untitled file?", "Information", "Yes No Cancel"},
      {edSearchFailed, "Search string not found.", "Error", "OK"},
      {edFileChanged, name + " has been changed on disk. Overwrite?", "Warning", "Yes No"},
      // These two carry a second text after the name.
      {edLinkChanged, name + " is now a link to /etc/motd. Overwrite?", "Warning", "Yes No"},
      {edBackupFailed, name + " is saved. Its backup could not be made: Disk full.", "Warning", "OK"},
  };
  std::string linked[2] = {name, "/etc/motd"};
  std::string unbacked[2] = {name, "Disk full"};
  startApp();
  TFileErrorInfo fileError{name};  // no reason to add
  for (const Case& c : cases) {
    uint16_t answer = 0;
    at([&] {
      void* info = c.code == edOutOfMemory || c.code == edSearchFailed ? nullptr
                   : c.code >= edReadError && c.code <= edCreateError  ? static_cast<void*>(&fileError)
                   : c.code == edLinkChanged                           ? static_cast<void*>(linked)
                   : c.code == edBackupFailed                          ? static_cast<void*>(unbacked)
                                                                       : static_cast<void*>(&name);
      answer = doEditDialog(c.code, info);
    });
    at([&] {
      SCOPED_TRACE(c.code);
      EXPECT_EQ(boxMessage(), c.text);
      EXPECT_NE(host.screenText().find(std::string(" ") + c.title + " "), std::string::npos);
      std::string shown;
      for (const char* b : {"Yes", "No", "OK", "Cancel"})
        if (host.screenText().find(std::string(" ") + b + " ") != std::string::npos)
          shown += shown.empty() ? b : std::string(" ") + b;
      EXPECT_EQ(shown, c.buttons);
    });
    host.pushKey(kbEsc);
    runApp();
    EXPECT_EQ(answer, cmCancel);
  }
}

TEST_F(EditDialogs, ALongNameShowsWholeInATallerBox) {
  std::string name = "/" + std::string(100, 'd') + "/" + std::string(100, 'f') + ".txt";
  startApp();
  TFileErrorInfo error{name};
  at([&] { doEditDialog(edWriteError, &error); });
  at([&] {
    std::string t = messageBoxText();
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    EXPECT_EQ(t.substr(0, name.size() + 17), "Errorwritingfile" + name + ".");
  });
  host.pushKey(kbEnter);
  runApp();
}

// A file error's box: the line that names the file, then the system's reason on a line
// of its own, from what really went wrong.
class FileErrorReasons : public AppFiles {
 protected:
  // Checks, when the script reaches it, that the box says first, then reason below it.
  void expectBox(const std::string& first, const std::string& reason) {
    at([this, first, reason] {
      // The text's rows, above the OK button and its shadow.
      std::vector<std::string> rows = messageBoxRows();
      ASSERT_GE(rows.size(), 4u) << messageBoxText();
      EXPECT_EQ(rows[rows.size() - 2].substr(0, 3), "OK ");
      rows.resize(rows.size() - 2);
      EXPECT_EQ(rows.back(), reason);
      std::string named;
      for (size_t i = 0; i + 1 < rows.size(); ++i) named += (i ? " " : "") + rows[i];
      EXPECT_EQ(named, first);
    });
    host.pushKey(kbEnter);
  }
  // Opens path in a new window as File, Open does.
  void open(const std::string& path) {
    at([this, path] { static_cast<TEditorApp&>(*app).openEditor(path, true); });
  }
};

TEST_F(FileErrorReasons, EachCodeWithEachReason) {
  const std::string name = "/x/notes.txt";
  startApp();
  for (int code : {edReadError, edWriteError, edCreateError}) {
    for (platform::FileError reason : {platform::FileError::AccessDenied, platform::FileError::DiskFull,
                                       platform::FileError::IsDirectory, platform::FileError::FileTooLarge}) {
      TFileErrorInfo info{name, reason};
      at([&, code] { doEditDialog(code, &info); });
      const char* verb = code == edReadError ? "reading" : code == edWriteError ? "writing" : "creating";
      expectBox(std::string("Error ") + verb + " file " + name + ".", platform::fileErrorText(reason));
      runApp();
    }
  }
  EXPECT_STREQ(platform::fileErrorText(platform::FileError::AccessDenied), "Permission denied");
  EXPECT_STREQ(platform::fileErrorText(platform::FileError::DiskFull), "No space left on device");
  EXPECT_STREQ(platform::fileErrorText(platform::FileError::IsDirectory), "Is a directory");
  EXPECT_STREQ(platform::fileErrorText(platform::FileError::FileTooLarge), "File too large");
}

TEST_F(FileErrorReasons, AFileTheUserMayNotRead) {
  ASSERT_TRUE(quilltest::openToEveryone(tmp.path()));
  quilltest::asOrdinaryUser([&] {
    const std::string secret = tmp.write("secret.txt", "x");
    fs::permissions(secret, fs::perms::none);
    startApp();
    open(secret);
    expectBox("Error reading file " + secret + ".", "Permission denied");
    runApp();
  });
}

TEST_F(FileErrorReasons, AFullDiskAndAFileSizeLimitWhenSaving) {
  const std::string path = tmp.write("f.txt", std::string(5000, 'x'));
  startApp();
  open(path);
  host.pushText("+");
  at([] { platform::injectFileFault(platform::FileOp::Write, platform::FileError::DiskFull, 100); });
  host.pushKey(kbF2);
  expectBox("Error writing file " + path + ".", "No space left on device");
  std::unique_ptr<quilltest::FileSizeLimit> limit;
  at([&] { limit = std::make_unique<quilltest::FileSizeLimit>(4096); });
  host.pushKey(kbF2);
  expectBox("Error writing file " + path + ".", "File too large");
  at([&] {
    limit.reset();
    EXPECT_EQ(slurp(path), std::string(5000, 'x'));
    EXPECT_TRUE(front()->editor->modified);
  });
  host.pushKey(kbF2);  // with room again the save goes through
  runApp();
  EXPECT_EQ(slurp(path), "+" + std::string(5000, 'x'));
}

TEST_F(EditDialogs, TheFindDialogAsGivenHandsBackTheOptionsWord) {
  const auto d = createFindDialog();
  EXPECT_EQ(d->getBounds(), TRect(0, 0, 38, 12));
  EXPECT_EQ(d->title, "Find");
  // Compares with the whole mask, so that every bit of it must be set and not just one.
  EXPECT_TRUE((d->options & ofCentered) == ofCentered);
  EXPECT_EQ(d->dataSize(), sizeof(TFindDialogRec));

  startApp();
  TFindDialogRec rec;
  rec.find.assign("old");
  // The lowest bit is off, so "Case sensitive" starts without its mark. Alt+C turns that bit on
  // and must leave the others as they were: 0x0104 becomes 0x0105.
  rec.options = 0x0104;
  uint16_t answer = 0;
  at([&] { answer = doEditDialog(edFind, &rec); });
  at([&] {
    EXPECT_NE(host.screenText().find("[ ] Case sensitive"), std::string::npos) << host.screenText();
    EXPECT_NE(host.screenText().find("[ ] Whole words only"), std::string::npos);
    EXPECT_NE(host.screenText().find("Text to find"), std::string::npos);
  });
  host.pushText("new");  // replaces the selected text of the line
  host.pushKey(kbAltC);  // marks "Case sensitive"
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(answer, cmOK);
  EXPECT_EQ(rec.find.view(), "new");
  const uint16_t options = rec.options;  // a packed field, read out before comparing
  EXPECT_EQ(options, 0x0105);
  EXPECT_EQ(historyCount(10), 1);
  EXPECT_EQ(historyStr(10, 0), "new");
}

TEST_F(EditDialogs, ACancelledDialogLeavesTheRecordAsItWas) {
  startApp();
  // The 0 stands for the mouse. The dialog begins at column (80 - 40) / 2 = 20 and desktop row (23
  // - 16) / 2 = 3, which is screen row 4, and its close icon is three columns further in, hence
  // the click at 23, 4.
  for (uint16_t how : {uint16_t(kbEsc), uint16_t(0)}) {
    TReplaceDialogRec rec;
    rec.find.assign("a");
    rec.replace.assign("b");
    rec.options = 0x0104;
    // A copy of the whole record, so that the comparison also covers the bytes behind the short
    // texts. The "xyz" typed before the cancel did change the input line, and must not get from
    // there into the record.
    TReplaceDialogRec before = rec;
    uint16_t answer = 0;
    at([&] { answer = doEditDialog(edReplace, &rec); });
    host.pushText("xyz");
    if (how)
      host.pushKey(how);
    else
      host.pushClick(23, 4);  // the close icon of the 40 x 16 dialog, centred on the desktop
    runApp();
    EXPECT_EQ(answer, cmCancel);
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
  }
}

TEST_F(EditDialogs, TheReplaceDialogAsGiven) {
  const auto d = createReplaceDialog();
  EXPECT_EQ(d->getBounds(), TRect(0, 0, 40, 16));
  EXPECT_EQ(d->title, "Replace");
  EXPECT_EQ(d->dataSize(), sizeof(TReplaceDialogRec));
  // The controls in the order they were inserted, with their places.
  std::vector<TView*> inserted;
  // The desktop and dialogs list their views from the front, the last inserted first. Putting each
  // one at the head of the vector turns that back into the order of insertion.
  for (TView* v = d->first(); v; v = v->nextView()) inserted.insert(inserted.begin(), v);
  std::vector<std::pair<std::string, TRect>> controls;
  for (TView* v : inserted) {
    const char* kind = dynamic_cast<TInputLine*>(v)    ? "line"
                       : dynamic_cast<TLabel*>(v)      ? "label"
                       : dynamic_cast<THistory*>(v)    ? "history"
                       : dynamic_cast<TCheckBoxes*>(v) ? "boxes"
                       : dynamic_cast<TButton*>(v)     ? "button"
                                                       : "other";
    controls.emplace_back(kind, v->getBounds());
  }
  const std::vector<std::pair<std::string, TRect>> want = {
      {"other", TRect(0, 0, 40, 16)},  // the frame
      {"line", TRect(3, 3, 34, 4)},   {"label", TRect(2, 2, 15, 3)},     {"history", TRect(34, 3, 37, 4)},
      {"line", TRect(3, 6, 34, 7)},   {"label", TRect(2, 5, 12, 6)},     {"history", TRect(34, 6, 37, 7)},
      {"boxes", TRect(3, 8, 37, 12)}, {"button", TRect(17, 13, 27, 15)}, {"button", TRect(28, 13, 38, 15)},
  };
  EXPECT_EQ(controls, want);
  // Index 0 is the frame, so index 1 is the first input line.
  EXPECT_EQ(d->current, inserted[1]) << "the search text has the focus";
}

TEST_F(EditDialogs, SaveAsNeverWritesPastTheNameItWasGiven) {
  // A name of the longest length comes back whole, and the record of the file dialog
  // around it is never written past.
  const std::string deep = tmp.nest(4000);
  const std::string longest = deep + "/" + std::string(platform::kMaxPathLength - deep.size() - 1, 'n');
  std::string name = longest;
  ASSERT_EQ(name.size(), 4095u);
  startApp();
  uint16_t answer = 0;
  at([&] { answer = doEditDialog(edSaveAs, &name); });
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(answer, cmOK);
  EXPECT_EQ(name, longest);

  struct Guarded {
    TFileDialogRec rec;
    char guard[32];
  } g;
  std::memset(g.guard, 'G', sizeof g.guard);
  g.rec.assign(name);
  TFileDialog dialog("*.*", "Save file as", "~N~ame", fdOKButton, 101);
  dialog.setData(&g.rec);
  dialog.getData(&g.rec);
  EXPECT_EQ(g.rec.view(), name);
  EXPECT_EQ(std::string(g.guard, sizeof g.guard), std::string(sizeof g.guard, 'G'));
}

TEST_F(EditDialogs, TheReplaceQuestionNeverHidesTheCursorsLine) {
  // 80 x 25: the desktop from screen row 1, 23 rows.
  struct Case {
    int cursorRow;
    TRect box;
  };
  // The box is 40 x 7. It normally sits low, ending two rows above the bottom of the desktop, 21
  // of 23, and it moves to the top for the lower cursor rows. Rows 10 and 11 are the two sides of
  // that switch.
  const Case cases[] = {
      {1, TRect(20, 14, 60, 21)},
      {10, TRect(20, 14, 60, 21)},
      {11, TRect(20, 1, 60, 8)},
      {23, TRect(20, 1, 60, 8)},
  };
  for (const Case& c : cases) EXPECT_EQ(replacePromptBounds({80, 23}, 1, c.cursorRow), c.box) << c.cursorRow;
  // 50 rows: the moved box ends two rows above the desktop's bottom.
  EXPECT_EQ(replacePromptBounds({80, 48}, 1, 5), TRect(20, 39, 60, 46));
  // However small the screen, where any place leaves the line free, the box takes one.
  for (int height = 8; height <= 48; ++height) {
    for (int row = 1; row <= height; ++row) {
      const TRect r = replacePromptBounds({60, height}, 1, row);
      const int line = row - 1;
      // The box needs 7 free rows on one side of the line. With 8 rows and the cursor on row 1,
      // line is 0 and 8 - 0 - 1 = 7 rows are free below, so it must fit there. On row 4 there are
      // 3 above and 4 below, so the line may be covered and nothing is checked.
      const bool roomAbove = line >= 7, roomBelow = height - line - 1 >= 7;
      if (roomAbove || roomBelow) {
        EXPECT_TRUE(line < r.a.y || line >= r.b.y) << height << " rows, cursor on " << row;
        EXPECT_TRUE(r.a.y >= 0 && r.b.y <= height) << height << " rows, cursor on " << row;
      }
    }
  }

  // On the screen, the box shows the question.
  startApp();
  uint16_t answer = 0;
  // The pointer is not an address but carries the cursor's cell itself: row 20 in the upper 16
  // bits, column 5 in the lower. Row 20 is low enough on the desktop to send the box to the top.
  const auto cell = reinterpret_cast<void*>(static_cast<uintptr_t>((20u << 16) | 5u));
  at([&] { answer = doEditDialog(edReplacePrompt, cell); });
  at([&] {
    // The desktop starts on screen row 1, so its row 1 is screen row 2.
    EXPECT_EQ(text(20, 2, 3), "╔═[") << "the box on the desktop's row 1";
    EXPECT_NE(host.screenText().find("Replace this occurence?"), std::string::npos) << host.screenText();
  });
  host.pushText("y");
  runApp();
  EXPECT_EQ(answer, cmYes);
}

TEST_F(EditDialogs, ADialogThatCannotBeUsedIsCancelledUnrun) {
  startApp();
  TFindDialogRec rec;
  rec.find.assign("kept");
  uint16_t answer = 0;
  // The notice runs inside execDialog, so memory stays low until the Enter below answers it, and
  // only then is the flag taken back. The dialog itself is never shown, which leaves the record
  // with its old text.
  at([&] {
    host.setLowMemory(true);
    answer = execDialog(createFindDialog(), &rec);
    host.setLowMemory(false);
  });
  at([&] { EXPECT_EQ(boxMessage(), "Not enough memory for this operation."); });
  host.pushKey(kbEnter);
  runApp();
  EXPECT_EQ(answer, cmCancel);
  EXPECT_EQ(rec.find.view(), "kept");
}

}  // namespace

namespace {

// --- The hang-up

TEST_F(AppFiles, AHangUpWritesEveryModifiedTextToARescueFileAndEnds) {
  tmp.write("a.txt", "a\n");
  tmp.write("b.txt", "b\n");
  startApp();
  for (const char* name : {"a.txt\r", "b.txt\r"}) {
    host.pushKey(kbF3);
    host.pushText(name);
  }
  // Goes to b.txt alone, because it was opened last and is in front; a.txt stays unmodified and
  // must get no rescue file.
  host.pushText("+");  // b only
  host.pushKey(kbAltF);
  host.pushText("n");
  host.pushText("draft\r");
  host.pushKey(kbAltF);
  host.pushText("n");  // untitled and unmodified
  // The hang-up comes in the middle of a question.
  host.pushKey(kbAltX);
  // The question about a modified text is still open at this point, so the hang-up has to be
  // handled from inside a box and not only from the main loop.
  host.pushHangUp();
  // Under the test platform the end of the program arrives as an exception that leaves run(), so
  // the test can go on and look at what was written.
  EXPECT_THROW(app->run(), platform::ProgramEnded);
  EXPECT_TRUE(host.ended);
  EXPECT_TRUE(host.suspended()) << "the terminal is given back";
  EXPECT_EQ(slurp(tmp / "b.txt.save"), "+b\n");
  // A text without a name is rescued under a fixed one. The second untitled window is empty and
  // unmodified, so no numbered file such as quill.save1 may appear beside it.
  EXPECT_EQ(slurp(tmp / "quill.save"), "draft\n");
  EXPECT_FALSE(fs::exists(tmp / "a.txt.save"));
  EXPECT_FALSE(fs::exists(tmp / "quill.save1"));
  EXPECT_EQ(slurp(tmp / "b.txt"), "b\n") << "the file itself is left alone";
  // Where they went is said on the normal screen.
  EXPECT_NE(
      host.consoleStream().find("The changes to " + tmp / "b.txt" + " are in " + tmp / "b.txt.save" + ".\n"),
      std::string::npos)
      << host.consoleStream();
  EXPECT_NE(host.consoleStream().find("The untitled text is in " + tmp / "quill.save" + ".\n"),
            std::string::npos);
}

}  // namespace

namespace {

// Whatever bytes a name holds, its report is one line, and no byte of it reaches the
// terminal as a command: control characters show in caret form.
TEST_F(AppFiles, TheReportNamesEachTextOnALineOfItsOwnWhateverTheNameHolds) {
  const std::string odd = "line\nend\x1b[31m.txt";
  tmp.write(odd, "text\n");
  start<TEditorApp>(std::vector<std::string>{odd});
  host.pushText("+");
  host.pushHangUp();
  EXPECT_THROW(app->run(), platform::ProgramEnded);
  EXPECT_EQ(slurp(tmp / odd + ".save"), "+text\n");
  const std::string shown = tmp / "line^Jend^[[31m.txt";
  EXPECT_EQ(host.consoleStream(), "The changes to " + shown + " are in " + shown + ".save.\n");
}

}  // namespace
