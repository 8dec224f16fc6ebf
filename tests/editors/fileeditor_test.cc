// The file editor: its buffer in the buffer heap, loading and saving in the file's own
// line ends, the backup, the questions before changes are lost, and every failure of
// the disk reported with the file's name while the text stays.
#include "editors/fileeditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "editors/editors.h"
#include "platform/filesave.h"
#include "platform/headless.h"
#include "support/editors/editor_support.h"
#include "support/platform/sandbox.h"
#include "support/platform/tempdir.h"

namespace {

namespace fs = std::filesystem;
using quilltest::DialogRecorder;
using quilltest::invariantsHold;
using quilltest::textOf;

class FileEditorTest : public quilltest::EditorTest {
 protected:
  void SetUp() override { platform::setHost(&host); }
  void TearDown() override {
    platform::clearFileFaults();
    platform::setHost(nullptr);
    EditorTest::TearDown();
  }

  // The null arguments stand for the scroll bars and the indicator, so the editor works here
  // without a window.
  std::unique_ptr<TFileEditor> open(const std::string& path) {
    return std::make_unique<TFileEditor>(TRect(0, 0, 40, 10), nullptr, nullptr, nullptr, path);
  }
  // Types text at the cursor, "\r" as Enter.
  static void type(TEditor& e, std::string_view text) {
    // Each character is an edit of its own, so a long text makes the buffer grow step by step, as
    // it would under a user's typing.
    for (char c : text) {
      if (c == '\r')
        e.newLine();
      else
        e.insertText(&c, 1, false);
    }
  }

  platform::HeadlessPlatform host;
  quilltest::TestBufferHeap heap;
  TempDir tmp;
  DialogRecorder dialogs;  // cancels every question unless a test answers otherwise
};

TEST_F(FileEditorTest, TheBufferFollowsTheFileInStepsOf4096) {
  struct Case {
    size_t bytes;
    uint16_t bufSize;
  };
  // Sizes round up to a multiple of 4096: 5000 gives 8192, and 61440 is exactly 15 steps. One byte
  // more would round to 65536, which a 16-bit size cannot hold, so the buffer stops at 65520.
  const Case cases[] = {{0, 0},         {1, 4096},      {4096, 4096},  {5000, 8192},
                        {61440, 61440}, {61441, 65520}, {65520, 65520}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string text(c.bytes, 'x');
    auto e = open(tmp.write("f.txt", text));
    EXPECT_TRUE(e->valid(cmValid));
    EXPECT_EQ(e->bufSize, c.bufSize);
    EXPECT_EQ(e->bufLen, c.bytes);
    EXPECT_FALSE(e->modified);
    EXPECT_EQ(e->curPtr, 0);
    EXPECT_EQ(textOf(*e), text);
  }
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(FileEditorTest, AFileOverTheLargestTextIsRefusedBeforeItIsRead) {
  // Sparse: the size is there, the bytes are not, and reading them would take long.
  const std::string path = tmp.write("huge.txt", "");
  fs::resize_file(path, uint64_t{maxTextSize} + 1);
  auto e = open(path);
  EXPECT_FALSE(e->valid(cmValid));
  EXPECT_EQ(e->bufLen, 0);
  EXPECT_EQ(e->bufSize, 0);
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edTooLarge}));
  EXPECT_EQ(dialogs.names[0], path);
  EXPECT_TRUE(invariantsHold(*e));
}

TEST_F(FileEditorTest, AFileMemoryCannotTakeIsRefusedAndSmallOnesStillOpen) {
  const std::string large = tmp.write("large.txt", std::string(200000, 'x'));
  const std::string small = tmp.write("small.txt", "a\nb\n");
  host.setLowMemory(true);
  auto refused = open(large);
  auto opened = open(small);
  host.setLowMemory(false);
  EXPECT_FALSE(refused->valid(cmValid));
  EXPECT_EQ(refused->bufLen, 0);
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edTooLarge}));
  EXPECT_EQ(dialogs.names[0], large);
  // The heap's region is memory already held.
  EXPECT_TRUE(opened->valid(cmValid));
  EXPECT_EQ(textOf(*opened), "a\r\nb\r\n");
}

TEST_F(FileEditorTest, ANameNotThereOpensAnEmptyTextUnderThatName) {
  // A missing directory is no error on opening either; it matters when the text is saved.
  for (std::string name : {tmp / "new.txt", tmp / "no/such/dir/new.txt"}) {
    auto e = open(name);
    EXPECT_TRUE(e->valid(cmValid));
    EXPECT_EQ(e->fileName, name);
    EXPECT_EQ(e->bufLen, 0);
    // Recording that there was no file lets a later save notice one that has appeared meanwhile.
    EXPECT_FALSE(e->diskStamp.exists);
  }
  auto relative = open("relative.txt");
  EXPECT_EQ(relative->fileName, platform::fExpand("relative.txt"));
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(FileEditorTest, AnExistingFileThatCannotBeReadIsNeverShownEmpty) {
  tmp.mkdir("dir");
  ASSERT_TRUE(quilltest::makeFifo(tmp / "pipe"));
  for (std::string name : {tmp / "dir", tmp / "pipe", std::string("/dev/null")}) {
    auto e = open(name);
    EXPECT_FALSE(e->valid(cmValid)) << name;
  }
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edReadError, edReadError, edReadError}));
  EXPECT_EQ(dialogs.names[0], tmp / "dir");
  EXPECT_EQ(dialogs.reasons, (std::vector<platform::FileError>{platform::FileError::IsDirectory,
                                                               platform::FileError::NotRegularFile,
                                                               platform::FileError::NotRegularFile}));

  ASSERT_TRUE(quilltest::openToEveryone(tmp.path()));
  quilltest::asOrdinaryUser([&] {
    const std::string secret = tmp.write("secret.txt", "x");
    fs::permissions(secret, fs::perms::none);
    auto e = open(secret);
    EXPECT_FALSE(e->valid(cmValid));
    EXPECT_EQ(dialogs.codes().back(), edReadError);
    EXPECT_EQ(dialogs.reasons.back(), platform::FileError::AccessDenied);
  });
}

TEST_F(FileEditorTest, AReadOnlyFileShowsItsTextAndItsSaveIsRefusedUntouched) {
  ASSERT_TRUE(quilltest::openToEveryone(tmp.path()));
  quilltest::asOrdinaryUser([&] {
    const std::string path = tmp.write("ro.txt", "keep me\n");
    fs::permissions(path, fs::perms::owner_read);
    auto e = open(path);
    ASSERT_TRUE(e->valid(cmValid));
    EXPECT_EQ(textOf(*e), "keep me\r\n");
    type(*e, "x");
    EXPECT_FALSE(e->save());
    EXPECT_EQ(dialogs.codes(), (std::vector<int>{edCreateError}));
    EXPECT_EQ(dialogs.names[0], path);
    EXPECT_EQ(dialogs.reasons[0], platform::FileError::AccessDenied);
    EXPECT_TRUE(e->modified);
    EXPECT_EQ(slurp(path), "keep me\n");
    EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"ro.txt"}));
  });
}

TEST_F(FileEditorTest, AFileIsReadInOnePassWhateverItsSizeAndLineEnds) {
  // Texts of a few bytes to a few megabytes, past the reads' chunks and the region's
  // largest block, with the first CR LF pair far from the start (a DOS file then, byte
  // for byte) or none; each opens with its lines counted and saves back identical.
  std::string lf, late;
  for (int i = 0; lf.size() < 3000000; ++i) lf += "line " + std::to_string(i) + (i % 5 ? "\n" : "\r \n");
  late = lf.substr(0, 400000) + "\r\n" + lf.substr(400000);
  const struct {
    const char* name;
    std::string file;
    TFileEditor::LineEnds ends;
  } cases[] = {
      {"small", "a\nb\rc\n", TFileEditor::LineEnds::Unix},
      {"65521 bytes", std::string(65520, 'x') + "\n", TFileEditor::LineEnds::Unix},
      {"grows past the region as LFs become CR LF", std::string(40000, '\n'), TFileEditor::LineEnds::Unix},
      {"megabytes of LF lines", lf, TFileEditor::LineEnds::Unix},
      {"the first CR LF after the first reads", late, TFileEditor::LineEnds::Dos},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tmp.write("f.txt", c.file);
    auto e = open(path);
    ASSERT_TRUE(e->valid(cmValid));
    EXPECT_EQ(e->lineEnds, c.ends);
    std::string buffer = c.file;
    if (c.ends == TFileEditor::LineEnds::Unix) {
      buffer.clear();
      for (char ch : c.file) buffer += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }
    EXPECT_EQ(textOf(*e), buffer);
    EXPECT_TRUE(invariantsHold(*e));  // the line count among them
    EXPECT_GE(e->gapLen, e->bufLen > maxBufSize ? e->bufLen / 16 : 0) << "room to type in";
    ASSERT_TRUE(e->saveFile());
    EXPECT_EQ(slurp(path), c.file);
  }
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(FileEditorTest, UnixAndDosFilesKeepTheirOwnLineEnds) {
  struct Case {
    const char* name;
    std::string file;
    std::string buffer;  // as the editor holds it
    uint16_t lineTwo;    // where the second line starts in the buffer
    std::string withLine;
  };
  // The first line takes 5 bytes in the buffer in the first four cases, as in "one" CR LF, so the
  // second starts at 5. The last case has no line end: its insertion point is the end of the text,
  // and the new line end is saved as LF. Its strings are given with their lengths because they
  // begin with a zero byte.
  const Case cases[] = {
      {"unix", "one\ntwo\nthree", "one\r\ntwo\r\nthree", 5, "one\nnew\ntwo\nthree"},
      {"dos", "one\r\ntwo\r\nthree\r\n", "one\r\ntwo\r\nthree\r\n", 5, "one\r\nnew\r\ntwo\r\nthree\r\n"},
      // A lone LF in a DOS file and a lone CR in a Unix file are ordinary bytes.
      {"dos with a lone LF", "a\nb\r\n", "a\nb\r\n", 5, "a\nb\r\nnew\r\n"},
      {"unix with a lone CR", "a\rb\nc", "a\rb\r\nc", 5, "a\rb\nnew\nc"},
      {"no line end", std::string("\0\x1a\xff\x80 x", 6), std::string("\0\x1a\xff\x80 x", 6), 6,
       std::string("\0\x1a\xff\x80 xnew\n", 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tmp.write(std::string(c.name) + ".txt", c.file);
    auto e = open(path);
    ASSERT_TRUE(e->valid(cmValid));
    EXPECT_EQ(textOf(*e), c.buffer);
    ASSERT_TRUE(e->saveFile());
    EXPECT_EQ(slurp(path), c.file) << "saved unchanged, the file is written back identical";

    e->setCurPtr(c.lineTwo, 0);
    // The new line goes into the buffer as CR LF whatever the file's style; the style decides what
    // the save writes.
    type(*e, "new\r");
    ASSERT_TRUE(e->save());
    EXPECT_EQ(slurp(path), c.withLine);
    EXPECT_TRUE(invariantsHold(*e));
  }
  // A new text is saved in the Unix style.
  auto e = open(tmp / "fresh.txt");
  type(*e, "a\rb\r");
  ASSERT_TRUE(e->save());
  EXPECT_EQ(slurp(tmp / "fresh.txt"), "a\nb\n");
}

TEST_F(FileEditorTest, SavingKeepsThePreviousVersionUnderTheBackupName) {
  const std::string path = tmp.write("A.TXT", "first\n");
  auto e = open(path);
  type(*e, "second ");
  ASSERT_TRUE(e->save());
  EXPECT_FALSE(e->modified);
  // The cursor starts at 0, so the typed text stands before the loaded text.
  EXPECT_EQ(slurp(path), "second first\n");
  EXPECT_EQ(slurp(tmp / "A.BAK"), "first\n");
  // Every save replaces the backup with the version before it.
  type(*e, "third ");
  ASSERT_TRUE(e->save());
  EXPECT_EQ(slurp(tmp / "A.BAK"), "second first\n");

  // Without backups no other file is touched.
  editorFlags &= static_cast<uint16_t>(~efBackupFiles);
  type(*e, "x");
  const bool saved = e->save();
  editorFlags |= efBackupFiles;
  ASSERT_TRUE(saved);
  // Still the version from before the second save, as the third made no backup.
  EXPECT_EQ(slurp(tmp / "A.BAK"), "second first\n");
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"A.TXT", "A.BAK"}));
}

TEST_F(FileEditorTest, BackupNamesReplaceTheLastExtension) {
  EXPECT_EQ(backupName("/d/notes.txt"), "/d/notes.BAK");
  EXPECT_EQ(backupName("/d/archive.tar.gz"), "/d/archive.tar.BAK");
  // A dot that begins the name starts no extension, so the suffix is added; in the next case the
  // dot belongs to the directory and is passed over.
  EXPECT_EQ(backupName("/d/.profile"), "/d/.profile.BAK");
  EXPECT_EQ(backupName("/d.x/README"), "/d.x/README.BAK");
  // The name maps to itself, so a backup of such a file would be the very file being saved.
  EXPECT_EQ(backupName("/d/old.BAK"), "/d/old.BAK");
}

TEST_F(FileEditorTest, NoBackupForANewFileOrForAFileThatHasTheBackupName) {
  tmp.write("new.BAK", "unrelated");
  auto fresh = open(tmp / "new.txt");
  type(*fresh, "hello");
  ASSERT_TRUE(fresh->save());
  // A new file has no previous version to keep, so an existing file that happens to have the
  // backup name is left alone.
  EXPECT_EQ(slurp(tmp / "new.BAK"), "unrelated");

  const std::string bak = tmp.write("old.BAK", "before");
  auto e = open(bak);
  type(*e, "after ");
  ASSERT_TRUE(e->save());
  EXPECT_EQ(slurp(bak), "after before");
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"new.txt", "new.BAK", "old.BAK"}));
}

TEST_F(FileEditorTest, AFullDiskLeavesTheFileAndBackupWholeAndTheTextModified) {
  const std::string path = tmp.write("f.txt", "on disk\n");
  tmp.write("f.BAK", "older\n");
  auto e = open(path);
  type(*e, std::string(10000, 'x'));
  platform::injectFileFault(platform::FileOp::Write, platform::FileError::DiskFull, 4096);
  EXPECT_FALSE(e->save());
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edWriteError}));
  EXPECT_EQ(dialogs.names[0], path);
  EXPECT_EQ(dialogs.reasons[0], platform::FileError::DiskFull);
  EXPECT_TRUE(e->modified);
  EXPECT_EQ(slurp(path), "on disk\n");
  EXPECT_EQ(slurp(tmp / "f.BAK"), "older\n");
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"f.txt", "f.BAK"}));
  // Once there is room again, the same text saves.
  EXPECT_TRUE(e->save());
  EXPECT_EQ(slurp(path).size(), 10008u);
}

// The new text took the name but the disk did not confirm it: the save failed, and the
// file holds the editor's own text, so saving again asks nothing about a change.
TEST_F(FileEditorTest, AnUnconfirmedSaveStaysModifiedAndSavesAgainUnasked) {
  const std::string path = tmp.write("f.txt", "on disk\n");
  auto e = open(path);
  type(*e, "new ");
  platform::injectFileFault(platform::FileOp::Sync, platform::FileError::IoError, 1);
  EXPECT_FALSE(e->save());
  EXPECT_TRUE(e->modified);
  EXPECT_TRUE(e->save());
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edWriteError}));
  EXPECT_EQ(slurp(path), "new on disk\n");
}

TEST_F(FileEditorTest, AFileSizeLimitIsAWriteError) {
  const std::string path = tmp.write("f.txt", "on disk\n");
  auto e = open(path);
  type(*e, std::string(20000, 'x'));
  bool saved;
  {
    quilltest::FileSizeLimit limit(8192);
    ASSERT_TRUE(limit.ok());
    saved = e->save();
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edWriteError}));
  EXPECT_EQ(dialogs.reasons[0], platform::FileError::FileTooLarge);
  EXPECT_EQ(slurp(path), "on disk\n");
  EXPECT_TRUE(e->modified);
}

TEST_F(FileEditorTest, ASymbolicLinkStaysALinkAndItsTargetGetsTheText) {
  tmp.mkdir("real");
  const std::string target = tmp.write("real/notes.txt", "old\n");
  // The target is relative and is resolved from the link's own directory.
  fs::create_symlink("real/notes.txt", tmp / "link.txt");
  auto e = open(tmp / "link.txt");
  EXPECT_EQ(e->fileName, tmp / "link.txt");
  EXPECT_EQ(textOf(*e), "old\r\n");
  type(*e, "new ");
  ASSERT_TRUE(e->save());
  EXPECT_TRUE(fs::is_symlink(tmp / "link.txt"));
  EXPECT_EQ(fs::read_symlink(tmp / "link.txt"), "real/notes.txt");
  EXPECT_EQ(slurp(target), "new old\n");
  // The backup lies beside the target and has its name, not the link's.
  EXPECT_EQ(slurp(tmp / "real/notes.BAK"), "old\n");
}

// A name that became a symbolic link since the load, or a link that leads elsewhere
// now, is written through only when the user says so to a question that names where it
// leads; No leaves everything.
TEST_F(FileEditorTest, ALinkMadeOrChangedSinceTheLoadIsFollowedOnlyWhenTheUserSaysSo) {
  const std::string elsewhere = tmp.write("elsewhere.txt", "someone else's\n");
  const std::string other = tmp.write("other.txt", "another\n");
  fs::create_symlink("other.txt", tmp / "link.txt");
  struct Case {
    const char* what;
    std::string name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a file made a link", tmp.write("plain.txt", "mine\n"),
       [&] {
         fs::remove(tmp / "plain.txt");
         fs::create_symlink(elsewhere, tmp / "plain.txt");
       }},
      {"a link pointed elsewhere", tmp / "link.txt",
       [&] {
         fs::remove(tmp / "link.txt");
         fs::create_symlink(elsewhere, tmp / "link.txt");
       }},
      {"a new name made a link", tmp / "new.txt", [&] { fs::create_symlink(elsewhere, tmp / "new.txt"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = open(c.name);
    type(*e, "typed ");
    c.change();
    dialogs.calls.clear(), dialogs.names.clear();
    std::string leadsTo;
    dialogs.respond = [&leadsTo](int dialog, void* info) -> uint16_t {
      if (dialog == edLinkChanged) leadsTo = static_cast<const std::string*>(info)[1];
      return cmNo;
    };
    EXPECT_FALSE(e->save());
    ASSERT_EQ(dialogs.codes(), (std::vector<int>{edLinkChanged}));
    EXPECT_EQ(dialogs.names[0], c.name);
    EXPECT_EQ(leadsTo, elsewhere);
    EXPECT_TRUE(e->modified);
    EXPECT_EQ(slurp(elsewhere), "someone else's\n");
    EXPECT_EQ(slurp(other), "another\n");

    dialogs.respond = nullptr;
    dialogs.answer = cmYes;
    ASSERT_TRUE(e->save());
    EXPECT_TRUE(fs::is_symlink(c.name));
    EXPECT_EQ(slurp(elsewhere).substr(0, 6), "typed ");
    // Where it leads is the editor's file now: the next save asks nothing.
    dialogs.calls.clear();
    type(*e, "x");
    ASSERT_TRUE(e->save());
    EXPECT_TRUE(dialogs.calls.empty());
    tmp.write("elsewhere.txt", "someone else's\n");
  }
}

// The save went on without its backup: the user hears of it once the text is saved.
TEST_F(FileEditorTest, ASaveWithoutItsBackupSaysSo) {
  const std::string path = tmp.write("f.txt", "old\n");
  auto e = open(path);
  type(*e, "new ");
  platform::injectFileFault(platform::FileOp::Link, platform::FileError::AccessDenied);
  platform::injectFileFault(platform::FileOp::Rename, platform::FileError::AccessDenied);
  std::string reason;
  dialogs.respond = [&reason](int dialog, void* info) -> uint16_t {
    if (dialog == edBackupFailed) reason = static_cast<const std::string*>(info)[1];
    return cmOK;
  };
  ASSERT_TRUE(e->save());
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edBackupFailed}));
  EXPECT_EQ(dialogs.names[0], path);
  EXPECT_EQ(reason, "Permission denied");
  EXPECT_FALSE(e->modified);
  EXPECT_EQ(slurp(path), "new old\n");
}

TEST_F(FileEditorTest, HardLinkedNamesAllSeeTheSavedText) {
  const std::string path = tmp.write("a.txt", "shared\n");
  fs::create_hard_link(path, tmp / "b.txt");
  auto e = open(path);
  type(*e, "both ");
  ASSERT_TRUE(e->save());
  // Both names must still lead to one file. A save that put a new file in place of the old would
  // leave the former text under b.txt and a link count of 1.
  EXPECT_EQ(slurp(tmp / "b.txt"), "both shared\n");
  EXPECT_EQ(fs::hard_link_count(path), 2u);
}

TEST_F(FileEditorTest, AFileChangedOnDiskIsOverwrittenOnlyWhenTheUserSaysSo) {
  const std::string path = tmp.write("f.txt", "loaded\n");
  auto e = open(path);
  type(*e, "mine ");
  // The file now differs from what the editor noted on loading, which is what makes the save ask.
  tmp.write("f.txt", "another program's text\n");

  EXPECT_FALSE(e->save());  // No
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edFileChanged}));
  EXPECT_EQ(dialogs.names[0], path);
  EXPECT_EQ(slurp(path), "another program's text\n");
  EXPECT_TRUE(e->modified);

  dialogs.answer = cmYes;
  ASSERT_TRUE(e->save());
  EXPECT_EQ(slurp(path), "mine loaded\n");
  // The backup takes what was on disk just before the save, so the other program's text is not
  // lost by overwriting it.
  EXPECT_EQ(slurp(tmp / "f.BAK"), "another program's text\n");
  // What was just saved is the file's version now: the next save asks nothing.
  type(*e, "x");
  ASSERT_TRUE(e->save());
  // One question was refused and one answered with Yes; the third save added none.
  EXPECT_EQ(dialogs.count(edFileChanged), 2);

  // A file made meanwhile under the name of a new text is another program's too.
  dialogs.answer = cmNo;
  auto fresh = open(tmp / "fresh.txt");
  type(*fresh, "mine");
  tmp.write("fresh.txt", "theirs");
  EXPECT_FALSE(fresh->save());
  EXPECT_EQ(slurp(tmp / "fresh.txt"), "theirs");
}

TEST_F(FileEditorTest, SaveAsTakesTheNewNameOnlyOnceTheSaveSucceeded) {
  const std::string path = tmp.write("a.txt", "text\n");
  auto e = open(path);
  type(*e, "more ");
  std::string chosen;
  // Any dialog but Save as, such as the error report, gets Cancel. The variable is held by
  // reference, so the path can change between calls.
  dialogs.respond = [&chosen](int dialog, void* info) -> uint16_t {
    if (dialog != edSaveAs) return cmCancel;
    *static_cast<std::string*>(info) = chosen;
    return cmOK;
  };

  chosen = tmp / "no/such/dir/b.txt";
  EXPECT_FALSE(e->saveAs());
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edSaveAs, edCreateError}));
  EXPECT_EQ(dialogs.names[0], path) << "the dialog starts with the present name";
  EXPECT_EQ(dialogs.names[1], chosen) << "the error names the file that failed";
  EXPECT_EQ(e->fileName, path);
  EXPECT_TRUE(e->modified);

  // The directory "sub" does not exist: the name is reduced to its plain form before it is used,
  // and that form becomes the file name.
  chosen = tmp / "sub/../b.txt";
  ASSERT_TRUE(e->saveAs());
  EXPECT_EQ(e->fileName, tmp / "b.txt");
  EXPECT_EQ(slurp(tmp / "b.txt"), "more text\n");
  // The file under the old name keeps its text, since the changes went to the new one alone.
  EXPECT_EQ(slurp(path), "text\n");
  EXPECT_FALSE(e->modified);

  // Cancelled: nothing changes.
  dialogs.respond = nullptr;
  type(*e, "x");
  EXPECT_FALSE(e->saveAs());
  EXPECT_EQ(e->fileName, tmp / "b.txt");
  EXPECT_TRUE(e->modified);
}

TEST_F(FileEditorTest, AnUntitledTextAsksForANameAndTheClipboardStaysUntitled) {
  auto e = open("");
  EXPECT_TRUE(e->fileName.empty());
  type(*e, "draft");
  EXPECT_FALSE(e->save());  // the name is asked for and the dialog cancelled
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edSaveAs}));
  EXPECT_TRUE(e->fileName.empty());
  EXPECT_TRUE(e->modified);

  dialogs.respond = [this](int dialog, void* info) -> uint16_t {
    if (dialog == edSaveAs) *static_cast<std::string*>(info) = tmp / "clip.txt";
    return cmOK;
  };
  auto clip = open("");
  clipboard = clip.get();
  clip->insertText("kept", 4, false);
  EXPECT_FALSE(clip->modified);
  EXPECT_TRUE(clip->saveAs());
  EXPECT_EQ(slurp(tmp / "clip.txt"), "kept");
  EXPECT_TRUE(clip->fileName.empty());
}

TEST_F(FileEditorTest, ClosingAModifiedTextAsksFirst) {
  struct Case {
    bool titled;
    uint16_t answer;
    bool closes;
    int question;
  };
  // Yes closes the window only if the save succeeds. For an untitled text it leads on to Save as,
  // which is cancelled here, so the window stays open.
  const Case cases[] = {
      {true, cmYes, true, edSaveModify},
      {true, cmNo, true, edSaveModify},
      {true, cmCancel, false, edSaveModify},
      {false, cmNo, true, edSaveUntitled},
      {false, cmCancel, false, edSaveUntitled},
      {false, cmYes, false, edSaveUntitled},  // and the name asked for is cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.titled) + " " + std::to_string(c.answer));
    // Written anew for each case, as the one answered with Yes changes the file.
    const std::string path = tmp.write("f.txt", "old");
    auto e = open(c.titled ? path : "");
    EXPECT_TRUE(e->valid(cmClose)) << "unmodified, nothing is asked";
    type(*e, "new ");
    // A recorder for each case starts with an empty list, so calls[0] is the first question of
    // this case.
    DialogRecorder asked;
    asked.respond = [&c](int dialog, void*) -> uint16_t { return dialog == edSaveAs ? cmCancel : c.answer; };
    EXPECT_EQ(e->valid(cmClose), c.closes);
    ASSERT_FALSE(asked.calls.empty());
    EXPECT_EQ(asked.calls[0].first, c.question);
    EXPECT_EQ(slurp(path), c.titled && c.answer == cmYes ? "new old" : "old");
    // No lets the window close but leaves the text marked as modified; a successful save is what
    // clears the mark.
    EXPECT_EQ(e->modified, !(c.titled && c.answer == cmYes));
  }
  // With the default hook every question is cancelled: the text cannot be lost.
  DialogRecorder none;
  editorDialog = defEditorDialog;
  auto e = open(tmp / "f.txt");
  type(*e, "x");
  EXPECT_FALSE(e->valid(cmQuit));
}

// A whole path holds up to 4095 bytes and each name in it 255: a file deep down opens
// and saves (with its backup and temporary file beside it), and a longer name is
// refused whole, never opened under a shortened one.
TEST_F(FileEditorTest, LongPathsOpenAndSaveAndLongerNamesAreRefused) {
  for (size_t depth : {333u, 4000u}) {
    SCOPED_TRACE(depth);
    const std::string dir = tmp.nest(depth);
    const std::string path = dir + "/notes.txt";
    std::ofstream(path) << "deep\n";
    auto e = open(path);
    EXPECT_TRUE(e->valid(cmValid));
    EXPECT_EQ(e->fileName, path);
    EXPECT_EQ(textOf(*e), "deep\r\n");
    type(*e, "still ");
    ASSERT_TRUE(e->save());
    EXPECT_EQ(slurp(path), "still deep\n");
    EXPECT_EQ(slurp(dir + "/notes.BAK"), "deep\n");
  }
  const std::string deep = tmp.nest(4000);
  const std::string longestPath = deep + "/" + std::string(platform::kMaxPathLength - deep.size() - 1, 'p');
  std::ofstream(longestPath) << "old";
  auto longest = open(longestPath);
  EXPECT_TRUE(longest->valid(cmValid));
  type(*longest, "fits ");
  dialogs.calls.clear();
  EXPECT_TRUE(longest->save());
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edBackupFailed})) << "no backup name fits beside it";
  EXPECT_EQ(slurp(longestPath), "fits old");

  dialogs.calls.clear();
  for (const std::string& tooLong : {tmp / std::string(256, 'n'), longestPath + "x"}) {
    auto e = open(tooLong);
    EXPECT_FALSE(e->valid(cmValid));
    EXPECT_EQ(dialogs.codes().back(), edReadError);
    EXPECT_EQ(dialogs.names.back(), tooLong) << "the name is reported whole";
  }
}

// With the current directory removed, a relative name has no full path: it is refused
// rather than opened under a name taken anywhere else.
TEST_F(FileEditorTest, WithTheCurrentDirectoryGoneARelativeNameIsRefused) {
  const fs::path saved = fs::current_path();
  const std::string gone = tmp.mkdir("gone");
  fs::current_path(gone);
  fs::remove(gone);
  auto e = open("notes.txt");
  fs::current_path(saved);
  EXPECT_FALSE(e->valid(cmValid));
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edReadError}));
  EXPECT_EQ(dialogs.names[0], "notes.txt");
}

TEST_F(FileEditorTest, ASymbolicLinkLoopIsRefusedWithTheReadError) {
  fs::create_symlink("b", tmp / "a");
  fs::create_symlink("a", tmp / "b");
  auto e = open(tmp / "a");
  EXPECT_FALSE(e->valid(cmValid));
  EXPECT_EQ(dialogs.codes(), (std::vector<int>{edReadError}));
  EXPECT_TRUE(fs::is_symlink(tmp / "a"));
}

TEST_F(FileEditorTest, EditingGrowsAndShrinksTheBlockAndUndoRestoresAcrossIt) {
  auto e = open(tmp.write("f.txt", std::string(4000, 'a')));
  EXPECT_EQ(e->bufSize, 4096);
  e->setCurPtr(2000, 0);
  // 4000 and 200 characters make 4200, over the block of 4096, so it grows by one step.
  type(*e, std::string(200, 'b'));
  EXPECT_EQ(e->bufSize, 8192);
  e->setCurPtr(0, 0);
  // The selection spans 2000 a, the 200 b and 800 more a, so undo has to restore text from both
  // sides of the insertion.
  e->setSelect(0, 3000, true);
  e->deleteSelect();
  EXPECT_EQ(e->bufLen, 1200);
  EXPECT_EQ(e->bufSize, 8192) << "the deleted text is kept for undo";
  e->undo();
  EXPECT_EQ(textOf(*e), std::string(2000, 'a') + std::string(200, 'b') + std::string(2000, 'a'));
  EXPECT_TRUE(invariantsHold(*e));
  e->setCurPtr(0, 0);
  e->setSelect(0, 4000, true);
  // 200 characters remain, which fit in one step once the undo text is dropped.
  e->deleteSelect();
  e->setCurPtr(10, 0);  // the undo store goes: the block shrinks to the text
  EXPECT_EQ(e->bufSize, 4096);
  EXPECT_TRUE(invariantsHold(*e));
}

TEST_F(FileEditorTest, TextsTheHeapsRegionCannotHoldGetMemoryOfTheirOwn) {
  // The region holds fifteen texts of 65520 bytes; the sixteenth and later ones, and
  // growth past the region's room, take memory of their own.
  const std::string path = tmp.write("big.txt", std::string(65520, 'x'));
  std::vector<std::unique_ptr<TFileEditor>> editors;
  for (int i = 0; i < 18; ++i) {
    editors.push_back(open(path));
    ASSERT_TRUE(editors.back()->valid(cmValid)) << i;
  }
  EXPECT_TRUE(dialogs.calls.empty());
  editors[2]->setCurPtr(100, 0);
  type(*editors[2], "grown");
  // Blocks above move when one goes; every text is still whole.
  editors.erase(editors.begin() + 3);
  for (size_t i = 0; i < editors.size(); ++i) {
    std::string expected(65520, 'x');
    if (i == 2) expected.insert(100, "grown");
    EXPECT_EQ(textOf(*editors[i]), expected) << i;
    EXPECT_TRUE(invariantsHold(*editors[i])) << i;
  }
}

TEST_F(FileEditorTest, RescueCopiesGoBesideTheFileUnderAFreeName) {
  const std::string path = tmp.write("notes.txt", "a\nb\n");
  fs::permissions(path, fs::perms(0600));
  // The first rescue name is taken, so the copy must go to the next one and leave this file as it
  // is.
  tmp.write("notes.txt.save", "an older rescue");
  auto e = open(path);
  type(*e, "typed ");
  EXPECT_EQ(e->saveRescueCopy(), path + ".save1");
  EXPECT_EQ(slurp(path + ".save1"), "typed a\nb\n");
  EXPECT_EQ(slurp(path + ".save"), "an older rescue");
  // The copy has the permissions of the file, so a private text does not become readable to others
  // through its rescue.
  EXPECT_EQ(fs::status(path + ".save1").permissions() & fs::perms::all, fs::perms(0600));
  EXPECT_EQ(slurp(path), "a\nb\n");

  const fs::path saved = fs::current_path();
  // An untitled text has no directory of its own, so its copy goes to the current one; that is set
  // to the temporary directory and put back before the checks.
  fs::current_path(tmp.path());
  auto untitled = open("");
  type(*untitled, "draft\r");
  const std::string written = untitled->saveRescueCopy();
  fs::current_path(saved);
  EXPECT_EQ(written, tmp / "quill.save");
  EXPECT_EQ(slurp(tmp / "quill.save"), "draft\n");
}

// The places in order, each taken when the ones before it take nothing: beside the
// file, the current directory, $HOME, the temporary directory. HOME unset, or the current
// directory gone, only leaves a place out: a relative name is never taken in "/".
TEST_F(FileEditorTest, ARescueGoesToTheFirstPlaceThatTakesIt) {
  ASSERT_TRUE(quilltest::openToEveryone(tmp.path()));
  const fs::path saved = fs::current_path();
  host.setEnv("HOME", tmp / "home");
  host.setEnv("TMPDIR", tmp / "tmpdir");
  quilltest::asOrdinaryUser([&] {
    for (const char* d : {"file", "cwd", "home", "tmpdir"}) tmp.mkdir(d);
    const std::string path = tmp.write("file/notes.txt", "x");
    fs::permissions(path, fs::perms(0640));
    auto e = open(path);
    type(*e, "y");
    fs::current_path(tmp / "cwd");
    auto close = [&](const char* d) {
      fs::permissions(tmp / d, fs::perms::owner_read | fs::perms::owner_exec);
    };
    EXPECT_EQ(e->saveRescueCopy(), tmp / "file/notes.txt.save");
    close("file");
    EXPECT_EQ(e->saveRescueCopy(), tmp / "cwd/notes.txt.save");
    close("cwd");
    EXPECT_EQ(e->saveRescueCopy(), tmp / "home/notes.txt.save");
    host.unsetEnv("HOME");
    EXPECT_EQ(e->saveRescueCopy(), tmp / "tmpdir/notes.txt.save");
    EXPECT_EQ(fs::status(tmp / "tmpdir/notes.txt.save").permissions(), fs::perms(0600))
        << "for the user alone";
    EXPECT_EQ(fs::status(tmp / "home/notes.txt.save").permissions(), fs::perms(0640)) << "as the file was";
    for (const char* d : {"file", "cwd", "home", "tmpdir"}) {
      fs::permissions(tmp / d, fs::perms::owner_all);
      EXPECT_EQ(slurp(tmp / d + "/notes.txt.save"), "yx") << d;
    }

    // The current directory gone: an untitled text goes home, not to "/".
    host.setEnv("HOME", tmp / "home");
    const std::string gone = tmp.mkdir("gone");
    fs::current_path(gone);
    fs::remove(gone);
    auto untitled = open("");
    type(*untitled, "draft");
    EXPECT_EQ(untitled->saveRescueCopy(), tmp / "home/quill.save");
    EXPECT_EQ(slurp(tmp / "home/quill.save"), "draft");
  });
  fs::current_path(saved);
}

// A rescue copy is whole or not there: one that fails on the way leaves nothing behind
// and goes to the next place; when no place takes it, there is none at all.
TEST_F(FileEditorTest, ARescueIsWrittenWholeOrNotAtAll) {
  tmp.mkdir("file");
  const std::string path = tmp.write("file/notes.txt", "x");
  tmp.mkdir("home");
  tmp.mkdir("tmpdir");
  host.setEnv("HOME", tmp / "home");
  host.setEnv("TMPDIR", tmp / "tmpdir");
  auto e = open(path);
  type(*e, std::string(10000, 'y'));
  const fs::path saved = fs::current_path();
  fs::current_path(tmp / "home");
  platform::injectFileFault(platform::FileOp::Write, platform::FileError::DiskFull, 4096);
  EXPECT_EQ(e->saveRescueCopy(), tmp / "home/notes.txt.save");
  EXPECT_EQ(slurp(tmp / "home/notes.txt.save").size(), 10001u);
  EXPECT_EQ(namesIn(tmp / "file"), (std::set<std::string>{"notes.txt"}));

  platform::injectFileFault(platform::FileOp::Sync, platform::FileError::IoError, 0, platform::kEveryCall);
  EXPECT_EQ(e->saveRescueCopy(), "");
  fs::current_path(saved);
  EXPECT_EQ(namesIn(tmp / "file"), (std::set<std::string>{"notes.txt"}));
  EXPECT_EQ(namesIn(tmp / "home"), (std::set<std::string>{"notes.txt.save"}));
  EXPECT_TRUE(namesIn(tmp / "tmpdir").empty());
}

TEST_F(FileEditorTest, RescueNamesTooLongLoseTheMiddleOfTheNameBetweenWholeCharacters) {
  EXPECT_EQ(rescueName("notes.txt", 0), "notes.txt.save");
  EXPECT_EQ(rescueName("notes.txt", 12), "notes.txt.save12");
  EXPECT_EQ(rescueName(std::string(250, 'a'), 0), std::string(250, 'a') + ".save");
  const std::string longName = std::string(100, 'h') + std::string(100, 'm') + std::string(52, 't') + ".txt";
  for (int n : {0, 1, 999}) {
    const std::string r = rescueName(longName, n);
    SCOPED_TRACE(r);
    EXPECT_EQ(r.size(), 255u);
    EXPECT_EQ(r.substr(0, 100), std::string(100, 'h'));
    EXPECT_NE(r.find("..."), std::string::npos);
    const std::string end = std::string(20, 't') + ".txt" + (n == 0 ? ".save" : ".save" + std::to_string(n));
    EXPECT_EQ(r.substr(r.size() - end.size()), end);
  }
  // Two-byte characters throughout: the cut falls between them.
  std::string accents;
  for (int i = 0; i < 127; ++i) accents += "\xC3\xA9";
  const std::string r = rescueName(accents, 0);
  EXPECT_LE(r.size(), 255u);
  const size_t gap = r.find("...");
  ASSERT_NE(gap, std::string::npos);
  EXPECT_EQ(gap % 2, 0u);
  EXPECT_EQ((r.size() - gap - 3 - 5) % 2, 0u);
  EXPECT_EQ(r.substr(r.size() - 5), ".save");

  // And such a name is what the rescue writes.
  const std::string dir = tmp.mkdir("d");
  auto e = open(dir + "/" + longName);
  type(*e, "z");
  EXPECT_EQ(e->saveRescueCopy(), dir + "/" + rescueName(longName, 0));
  EXPECT_EQ(slurp(dir + "/" + rescueName(longName, 0)), "z");
}

}  // namespace
