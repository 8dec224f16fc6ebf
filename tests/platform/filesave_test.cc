#include "platform/filesave.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/platform/sandbox.h"
#include "support/platform/tempdir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using quilltest::asOrdinaryUser;
using quilltest::FileSizeLimit;
using quilltest::makeFifo;
using quilltest::openToEveryone;

// The stamp of what path names now; stamp.exists tells whether anything is there.
FileStamp stampOf(const std::string& path) {
  FileStamp s;
  (void)fileStamp(path, s);
  return s;
}

// Clears the injected faults however a test ends.
struct Faults {
  ~Faults() { clearFileFaults(); }
};

TEST(ResolveLinks, FollowsTheChainToTheFileItNames) {
  TempDir tmp;
  tmp.mkdir("sub");
  const std::string file = tmp.write("sub/real.txt", "x");
  fs::create_symlink("sub/real.txt", tmp / "rel");          // relative to its directory
  fs::create_symlink(file, tmp / "abs");                    // absolute
  fs::create_symlink("../rel", tmp / "sub/up");             // a chain through another
  fs::create_symlink("sub/missing.txt", tmp / "dangling");  // a file still to be made
  fs::create_symlink("loop2", tmp / "loop1");
  fs::create_symlink("loop1", tmp / "loop2");
  struct Case {
    std::string path;
    FileError error;
    std::string target;
  };
  const Case cases[] = {
      {file, FileError::None, file},
      {tmp / "rel", FileError::None, tmp / "sub/real.txt"},
      {tmp / "abs", FileError::None, file},
      {tmp / "sub/up", FileError::None, tmp / "sub/../sub/real.txt"},
      {tmp / "dangling", FileError::None, tmp / "sub/missing.txt"},
      {tmp / "none.txt", FileError::None, tmp / "none.txt"},
      {tmp / "loop1", FileError::LinkLoop, ""},
  };
  for (const Case& c : cases) {
    std::string target;
    EXPECT_EQ(resolveLinks(c.path, target), c.error) << c.path;
    if (c.error == FileError::None) {
      EXPECT_EQ(target, c.target) << c.path;
    }
  }
}

TEST(FileStamps, TellAChangedOrReplacedFileFromTheSameOne) {
  TempDir tmp;
  const std::string path = tmp.write("a.txt", "first");
  const FileStamp before = stampOf(path);
  ASSERT_TRUE(before.exists);
  EXPECT_TRUE(before.regular);
  EXPECT_EQ(before.size, 5u);
  EXPECT_EQ(before.links, 1u);
  EXPECT_TRUE(before.sameContent(stampOf(path)));

  // Changing the mode moves the inode's change time but not its modification time, so a comparison
  // that looked at the former would fail here.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(before.sameContent(stampOf(path))) << "new permissions leave the content alone";

  // Another file of the same size and time in its place is another file.
  const auto time = fs::last_write_time(path);
  // Five bytes, like "first", and given the same time below, so only the file's identity can tell
  // the two apart. Both exist at once before the rename, which guarantees different inodes.
  tmp.write("b.txt", "other");
  fs::last_write_time(tmp / "b.txt", time);
  fs::rename(tmp / "b.txt", path);
  EXPECT_FALSE(before.sameContent(stampOf(path)));

  // Written over in place: the size tells.
  const FileStamp replaced = stampOf(path);
  // Opening the stream truncates the same file, so the inode stays. With the time set back
  // afterwards, the growth from 5 to 8 bytes is the only difference left.
  std::ofstream(path, std::ios::binary) << "changed!";
  fs::last_write_time(path, time);
  EXPECT_FALSE(replaced.sameContent(stampOf(path)));

  FileStamp missing;
  EXPECT_EQ(fileStamp(tmp / "gone.txt", missing), FileError::NotFound);
  EXPECT_FALSE(missing.exists);
  // Two absent files count as the same, so a name that was free and still is free has not changed;
  // a file that has appeared or vanished has.
  EXPECT_TRUE(missing.sameContent(FileStamp{}));
  EXPECT_FALSE(missing.sameContent(before));
}

TEST(MayReplace, OnlyAWritableRegularFileOrAFreeName) {
  TempDir tmp;
  tmp.mkdir("dir");
  // Opening a pipe for writing waits for a reader, so a check that tried the open instead of
  // looking at the type would hang here.
  ASSERT_TRUE(makeFifo(tmp / "pipe"));
  EXPECT_EQ(mayReplace(tmp / "new.txt", stampOf(tmp / "new.txt")), FileError::None);
  EXPECT_EQ(mayReplace(tmp / "dir", stampOf(tmp / "dir")), FileError::IsDirectory);
  EXPECT_EQ(mayReplace(tmp / "pipe", stampOf(tmp / "pipe")), FileError::NotRegularFile);
  // Anyone may write to this device, so the mode bits alone would let it through; the type has to
  // refuse it.
  EXPECT_EQ(mayReplace("/dev/null", stampOf("/dev/null")), FileError::NotRegularFile);

  // The directory must be opened up first, as the ordinary user creates the files in it. Being
  // their owner, that user is bound by the owner bits set below.
  ASSERT_TRUE(openToEveryone(tmp.path()));
  asOrdinaryUser([&] {
    const std::string readOnly = tmp.write("ro.txt", "keep");
    const std::string writable = tmp.write("rw.txt", "change");
    fs::permissions(readOnly, fs::perms::owner_read);
    EXPECT_EQ(mayReplace(readOnly, stampOf(readOnly)), FileError::AccessDenied);
    EXPECT_EQ(mayReplace(writable, stampOf(writable)), FileError::None);
  });
}

TEST(TemporaryFiles, AreNewNamesBesideTheFileWithExactBits) {
  TempDir tmp;
  File a, b;
  std::string pa, pb;
  // The bits have to come out exactly as asked. Were the umask applied, one of 077 would cut 0640
  // down to 0600.
  ASSERT_EQ(a.createTemp(tmp / "notes.txt", 0640, pa), FileError::None);
  ASSERT_EQ(b.createTemp(tmp / "notes.txt", 0640, pb), FileError::None);
  EXPECT_NE(pa, pb);
  EXPECT_EQ(fSplit(pa).dir, tmp.path() + "/");
  // With a start of 0, rfind can match only at the beginning, so a result of 0 means the name has
  // this prefix. Name and extension are joined again because fSplit takes them apart.
  EXPECT_EQ((fSplit(pa).name + fSplit(pa).ext).rfind(".notes.txt.quill-", 0), 0u) << pa;
  EXPECT_EQ(stampOf(pa).mode, 0640u);

  File c;
  EXPECT_EQ(c.createNew(pa), FileError::Exists) << "createNew never opens what exists";
  // The same File is used again after its refused createNew, so a failure must leave it ready for
  // another try.
  ASSERT_EQ(c.createNew(tmp / "fresh.txt", 0604), FileError::None);
  EXPECT_EQ(stampOf(tmp / "fresh.txt").mode, 0604u);
  // The link dangles, so a create that followed it would succeed and make elsewhere.txt; the last
  // check shows that no such file appeared.
  fs::create_symlink(tmp / "elsewhere.txt", tmp / "trap");
  File d;
  EXPECT_NE(d.createNew(tmp / "trap"), FileError::None) << "a link in the place is not followed";
  EXPECT_FALSE(fs::exists(tmp / "elsewhere.txt"));
}

TEST(ReplaceFile, PutsTheNewTextInPlaceAndTheOldUnderTheBackup) {
  TempDir tmp;
  const std::string path = tmp.write("notes.txt", "old text\n");
  fs::permissions(path, fs::perms(0640));
  tmp.write("notes.BAK", "the backup before");
  // Taken before the save, because afterwards this inode is to be found under the backup name.
  const FileStamp old = stampOf(path);

  SaveResult r = replaceFile(path, "new text\n", tmp / "notes.BAK");
  ASSERT_EQ(r.failure, SaveFailure::None) << fileErrorText(r.error);
  EXPECT_EQ(slurp(path), "new text\n");
  EXPECT_EQ(slurp(tmp / "notes.BAK"), "old text\n");
  EXPECT_EQ(stampOf(tmp / "notes.BAK").inode, old.inode) << "the old file itself became the backup";
  const FileStamp now = stampOf(path);
  EXPECT_NE(now.inode, old.inode);
  EXPECT_EQ(now.mode, 0640u);
  EXPECT_EQ(now.links, 1u);
  // The stamp returned must describe the file now in place, so that a caller can keep it and later
  // notice a change made by someone else.
  EXPECT_TRUE(r.stamp.sameContent(now));
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"notes.txt", "notes.BAK"}));

  // Without a backup name nothing else is touched.
  r = replaceFile(path, "third", "");
  ASSERT_EQ(r.failure, SaveFailure::None);
  EXPECT_EQ(slurp(path), "third");
  EXPECT_EQ(slurp(tmp / "notes.BAK"), "old text\n");
}

TEST(ReplaceFile, ANewFileHasNoBackupAndLeavesAFileOfThatNameAlone) {
  TempDir tmp;
  // There is no old text to keep when the target does not exist yet, so a file that happens to
  // have the backup's name must survive.
  tmp.write("new.BAK", "unrelated");
  SaveResult r = replaceFile(tmp / "new.txt", "hello", tmp / "new.BAK");
  ASSERT_EQ(r.failure, SaveFailure::None);
  EXPECT_EQ(slurp(tmp / "new.txt"), "hello");
  EXPECT_EQ(slurp(tmp / "new.BAK"), "unrelated");
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"new.txt", "new.BAK"}));

  r = replaceFile(tmp / "nodir/new.txt", "hello", "");
  EXPECT_EQ(r.failure, SaveFailure::Create);
  EXPECT_EQ(r.error, FileError::PathNotFound);
}

TEST(ReplaceFile, WhatMayNotBeWrittenIsRefusedUntouched) {
  TempDir tmp;
  tmp.mkdir("dir");
  ASSERT_TRUE(makeFifo(tmp / "pipe"));
  EXPECT_EQ(replaceFile(tmp / "dir", "x", "").failure, SaveFailure::Create);
  EXPECT_EQ(replaceFile(tmp / "pipe", "x", tmp / "pipe.BAK").failure, SaveFailure::Create);
  EXPECT_TRUE(fs::is_fifo(tmp / "pipe"));
  // Neither a temporary file nor pipe.BAK may appear: the refusal comes before anything is made.
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"dir", "pipe"}));

  ASSERT_TRUE(openToEveryone(tmp.path()));
  asOrdinaryUser([&] {
    const std::string readOnly = tmp.write("ro.txt", "keep");
    fs::permissions(readOnly, fs::perms::owner_read);
    // Renaming over a file needs write permission on the directory only, which this user has. The
    // read-only file is therefore protected by the check on the file itself, not by the system.
    SaveResult r = replaceFile(readOnly, "x", tmp / "ro.BAK");
    EXPECT_EQ(r.failure, SaveFailure::Create);
    EXPECT_EQ(r.error, FileError::AccessDenied);
    EXPECT_EQ(slurp(readOnly), "keep");
    EXPECT_FALSE(fs::exists(tmp / "ro.BAK")) << "nothing was touched, the backup included";
  });
}

TEST(ReplaceFile, AHardLinkedFileIsWrittenInPlaceForEveryName) {
  TempDir tmp;
  const std::string path = tmp.write("a.txt", "a long old text");
  // A second name rules out the rename: it would give a.txt a new inode and leave b.txt with the
  // old text.
  fs::create_hard_link(path, tmp / "b.txt");
  const FileStamp old = stampOf(path);

  SaveResult r = replaceFile(path, "short", tmp / "a.BAK");
  ASSERT_EQ(r.failure, SaveFailure::None) << fileErrorText(r.error);
  // The new text has 5 bytes against 15 before, so this also fails if the file is not cut to its
  // new length.
  EXPECT_EQ(slurp(path), "short");
  EXPECT_EQ(slurp(tmp / "b.txt"), "short");
  EXPECT_EQ(stampOf(path).inode, old.inode);
  EXPECT_EQ(stampOf(path).links, 2u);
  EXPECT_EQ(slurp(tmp / "a.BAK"), "a long old text");
  // The backup has to be a separate copy here. A hard link to the old file would share its inode
  // and be overwritten together with it.
  EXPECT_NE(stampOf(tmp / "a.BAK").inode, old.inode);
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"a.txt", "b.txt", "a.BAK"}));

  // Without backups the old text is kept in a temporary copy, gone afterwards.
  r = replaceFile(path, "third", "");
  ASSERT_EQ(r.failure, SaveFailure::None);
  EXPECT_EQ(slurp(tmp / "b.txt"), "third");
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"a.txt", "b.txt", "a.BAK"}));
}

// A text handed over in pieces lands whole, each piece asked for once and in order, by
// a rename and by a write in place alike, which cuts the file to the pieces' total.
TEST(ReplaceFile, TakesTheTextInPieces) {
  TempDir tmp;
  const std::vector<std::string> parts{"first ", "", "second ", std::string(100000, 'x'), " end"};
  std::string whole;
  for (const std::string& p : parts) whole += p;
  const std::string path = tmp.write("a.txt", std::string(200000, 'o'));
  fs::create_hard_link(path, tmp / "b.txt");  // the second save goes in place
  for (const std::string& target : {tmp.write("new.txt", "old"), path}) {
    SCOPED_TRACE(target);
    size_t asked = 0;
    const TextPieces pieces = [&](std::string_view& piece) {
      if (asked == parts.size()) return false;
      piece = parts[asked++];
      return true;
    };
    SaveResult r = replaceFile(target, pieces, "");
    ASSERT_EQ(r.failure, SaveFailure::None) << fileErrorText(r.error);
    EXPECT_EQ(asked, parts.size());
    EXPECT_EQ(slurp(target), whole);
    EXPECT_EQ(r.stamp.size, whole.size());
  }
  EXPECT_EQ(slurp(tmp / "b.txt"), whole);
}

struct FaultCase {
  const char* name;
  FileOp op;
  FileError error;
  // How much passes before the fault strikes: bytes for Write, calls for the other operations.
  // Sync with 1 lets the first flush through and fails the second.
  uint64_t after;
  SaveFailure failure;
};

// A failure at any step of a save leaves the old file as it was, the backup whole and
// nothing of the save behind.
TEST(ReplaceFile, AFailureAtAnyStepLeavesTheOldFileAndBackupWhole) {
  const FaultCase cases[] = {
      {"no room for the temporary file", FileOp::Create, FileError::DiskFull, 0, SaveFailure::Create},
      {"a full disk halfway", FileOp::Write, FileError::DiskFull, 3000, SaveFailure::Write},
      {"a full disk at once", FileOp::Write, FileError::DiskFull, 0, SaveFailure::Write},
      {"the flush", FileOp::Sync, FileError::IoError, 0, SaveFailure::Write},
      {"the close", FileOp::Close, FileError::IoError, 0, SaveFailure::Write},
      // The first rename puts the backup in place, the second the new text.
      {"the rename", FileOp::Rename, FileError::IoError, 1, SaveFailure::Write},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const std::string path = tmp.write("f.txt", "the old text");
    tmp.write("f.BAK", "the old backup");
    Faults faults;
    injectFileFault(c.op, c.error, c.after);
    SaveResult r = replaceFile(path, std::string(10000, 'n'), tmp / "f.BAK");
    EXPECT_EQ(r.failure, c.failure);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(slurp(path), "the old text");
    // Only a failure after the text was safely written can find the backup made.
    EXPECT_EQ(slurp(tmp / "f.BAK"), c.op == FileOp::Rename ? "the old text" : "the old backup");
    EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"f.txt", "f.BAK"}));
  }
}

// The rename took place but its directory did not reach the disk: the save is not
// confirmed, so it fails, and says what the name holds now.
TEST(ReplaceFile, ADirectoryThatDoesNotReachTheDiskFailsTheSave) {
  TempDir tmp;
  const std::string path = tmp.write("f.txt", "the old text");
  Faults faults;
  injectFileFault(FileOp::Sync, FileError::IoError, 1);  // the file's flush, then the directory's
  SaveResult r = replaceFile(path, "new", tmp / "f.BAK");
  EXPECT_EQ(r.failure, SaveFailure::Write);
  EXPECT_EQ(r.error, FileError::IoError);
  EXPECT_EQ(slurp(path), "new");
  EXPECT_EQ(slurp(tmp / "f.BAK"), "the old text");
  EXPECT_TRUE(r.stamp.sameContent(stampOf(path)));
}

// Written in place, a file whose writing fails gets its old text back.
TEST(ReplaceFile, AFailureWritingInPlacePutsTheOldTextBack) {
  // These are 42 characters, so the Write fault strikes after 3042 bytes: 42 for the copy, then
  // 3000 of the 10000 new ones. The file is thus already partly overwritten when the old text has
  // to come back.
  const std::string oldText = "the old text, longer than the part written";
  const FaultCase cases[] = {
      // The first write, flush and close are those of the copy kept meanwhile.
      {"a full disk halfway", FileOp::Write, FileError::DiskFull, oldText.size() + 3000, SaveFailure::Write},
      {"the flush", FileOp::Sync, FileError::IoError, 1, SaveFailure::Write},
      {"the close", FileOp::Close, FileError::IoError, 1, SaveFailure::Write},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const std::string path = tmp.write("f.txt", oldText);
    // The second name is what forces writing in place; without it the save would go through a
    // temporary file and a rename.
    fs::create_hard_link(path, tmp / "g.txt");
    Faults faults;
    injectFileFault(c.op, c.error, c.after);
    SaveResult r = replaceFile(path, std::string(10000, 'n'), tmp / "f.BAK");
    EXPECT_EQ(r.failure, c.failure);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(slurp(path), oldText);
    EXPECT_EQ(slurp(tmp / "g.txt"), oldText);
    EXPECT_EQ(slurp(tmp / "f.BAK"), oldText);
    EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"f.txt", "g.txt", "f.BAK"}));
  }
}

TEST(ReplaceFile, WithoutHardLinksTheBackupIsMadeByRenaming) {
  TempDir tmp;
  const std::string path = tmp.write("f.txt", "old");
  Faults faults;
  injectFileFault(FileOp::Link, FileError::AccessDenied);
  SaveResult r = replaceFile(path, "new", tmp / "f.BAK");
  ASSERT_EQ(r.failure, SaveFailure::None);
  EXPECT_EQ(slurp(path), "new");
  EXPECT_EQ(slurp(tmp / "f.BAK"), "old");

  // Should the new file not take the name after all, the old one gets it back.
  injectFileFault(FileOp::Link, FileError::AccessDenied);
  // The 1 lets the first rename pass, which moves f.txt to f.BAK, and fails the second, which
  // should bring the new file to f.txt. At that moment nothing has the name f.txt.
  injectFileFault(FileOp::Rename, FileError::IoError, 1);
  r = replaceFile(path, "newer", tmp / "f.BAK");
  EXPECT_EQ(r.failure, SaveFailure::Write);
  EXPECT_EQ(slurp(path), "new");
  // No f.BAK remains: the file moved there has gone back to f.txt, and the backup from the first
  // save is no longer there either.
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"f.txt"}));
}

TEST(ReplaceFile, AFileSizeLimitIsAWriteError) {
  TempDir tmp;
  const std::string path = tmp.write("f.txt", "the old text");
  SaveResult r;
  {
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    r = replaceFile(path, std::string(10000, 'x'), tmp / "f.BAK");
  }
  EXPECT_EQ(r.failure, SaveFailure::Write);
  EXPECT_EQ(r.error, FileError::FileTooLarge);
  EXPECT_EQ(slurp(path), "the old text");
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"f.txt"}));
}

TEST(ReplaceFile, InADirectoryThatTakesNoNewFileTheFileIsWrittenInPlace) {
  TempDir tmp;
  ASSERT_TRUE(openToEveryone(tmp.path()));
  asOrdinaryUser([&] {
    const std::string dir = tmp.mkdir("locked");
    const std::string path = tmp.write("locked/f.txt", "old");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);

    SaveResult r = replaceFile(path, "new text", dir + "/f.BAK");
    ASSERT_EQ(r.failure, SaveFailure::None) << fileErrorText(r.error);
    EXPECT_EQ(slurp(path), "new text");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"f.txt"})) << "no backup fits in the directory";
    EXPECT_EQ(r.backupError, FileError::AccessDenied) << "and the result says so";

    // A new file cannot be made there at all.
    r = replaceFile(dir + "/g.txt", "x", "");
    EXPECT_EQ(r.failure, SaveFailure::Create);
    EXPECT_EQ(r.error, FileError::AccessDenied);
  });
}

// A backup that cannot be made does not stop the save, and the result says why; the
// previous backup stays as it was rather than going first.
TEST(ReplaceFile, ABackupThatCannotBeMadeIsReportedAndThePreviousOneStays) {
  TempDir tmp;
  const std::string path = tmp.write("f.txt", "old");
  tmp.write("f.BAK", "the backup before");
  Faults faults;
  injectFileFault(FileOp::Link, FileError::AccessDenied);
  injectFileFault(FileOp::Rename, FileError::DiskFull);  // nor can the old file move there
  SaveResult r = replaceFile(path, "new", tmp / "f.BAK");
  ASSERT_EQ(r.failure, SaveFailure::None) << fileErrorText(r.error);
  EXPECT_EQ(r.backupError, FileError::AccessDenied);
  EXPECT_EQ(slurp(path), "new");
  EXPECT_EQ(slurp(tmp / "f.BAK"), "the backup before");
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"f.txt", "f.BAK"}));

  // A backup made says nothing.
  r = replaceFile(path, "newer", tmp / "f.BAK");
  EXPECT_EQ(r.backupError, FileError::None);
  EXPECT_EQ(slurp(tmp / "f.BAK"), "new");
}

// A file written in place (here: one with two names) is written only once its old text
// is safe: in the backup, else in a temporary copy; with neither, the save fails and the
// file is untouched.
TEST(ReplaceFile, InPlaceOnlyOnceTheOldTextIsSafe) {
  TempDir tmp;
  const std::string path = tmp.write("f.txt", "the old text");
  fs::create_hard_link(path, tmp / "g.txt");
  const std::string tooLong = tmp / std::string(256, 'b');
  SaveResult r = replaceFile(path, "new", tooLong);
  ASSERT_EQ(r.failure, SaveFailure::None) << fileErrorText(r.error);
  EXPECT_EQ(r.backupError, FileError::NameTooLong);
  EXPECT_EQ(slurp(tmp / "g.txt"), "new");
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"f.txt", "g.txt"})) << "the copy went with the save";

  // A full disk everywhere: no backup, no copy, and so no save.
  tmp.write("f.BAK", "the backup before");
  Faults faults;
  injectFileFault(FileOp::Create, FileError::DiskFull, 0, kEveryCall);
  r = replaceFile(path, "newer", tmp / "f.BAK");
  EXPECT_EQ(r.failure, SaveFailure::Create);
  EXPECT_EQ(r.error, FileError::DiskFull);
  EXPECT_EQ(slurp(path), "new");
  EXPECT_EQ(slurp(tmp / "f.BAK"), "the backup before");
  EXPECT_EQ(namesIn(tmp.path()), (std::set<std::string>{"f.txt", "g.txt", "f.BAK"}));
}

// In a sticky directory that anyone may write (the system's temporary directory), a
// file of another user that this one may write is saved, in place: the directory
// would refuse to let it be replaced. As root the test has two users; run as an
// ordinary user it has one, and the save is an ordinary one.
TEST(ReplaceFile, AnotherUsersWritableFileInAStickyDirectoryIsSavedInPlace) {
  TempDir tmp;
  ASSERT_TRUE(openToEveryone(tmp.path()));
  const std::string dir = tmp.mkdir("shared");
  fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
  const std::string path = dir + "/notes.txt";
  std::ofstream(path) << "the owner's text";
  fs::permissions(path, fs::perms(0666));
  const FileStamp before = stampOf(path);
  const bool twoUsers = processUser() == 0;
  asOrdinaryUser([&] {
    SaveResult r = replaceFile(path, "another user's text", dir + "/notes.BAK");
    ASSERT_EQ(r.failure, SaveFailure::None) << fileErrorText(r.error);
    EXPECT_EQ(r.backupError, FileError::None);
    EXPECT_EQ(slurp(path), "another user's text");
    EXPECT_EQ(slurp(dir + "/notes.BAK"), "the owner's text");
    if (twoUsers) {
      EXPECT_EQ(stampOf(path).inode, before.inode) << "written in place";
      EXPECT_EQ(stampOf(path).owner, before.owner);
    }
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"notes.txt", "notes.BAK"}));
  });
}

// A save killed on the way leaves its temporary file; the next save of that file
// removes such files, and only those: of its own name's pattern, plain files of this
// user that no save in progress holds.
TEST(ReplaceFile, TheNextSaveRemovesWhatAKilledSaveLeftBehind) {
  TempDir tmp;
  const std::string path = tmp.write("f.txt", "old");
  for (const char* leftover : {".f.txt.quill-aB3dE9", ".f.txt.quill-000000"}) tmp.write(leftover, "cut");
  const std::set<std::string> kept = {
      ".f.txt.quill-aB3dE",    // not the pattern
      ".f.txt.quill-aB3dE9x",  // nor this
      ".g.txt.quill-aB3dE9",   // another file's
      ".quill-aB3dE9",         // the short form names no file
      "f.txt.quill-aB3dE9",    // no leading dot
  };
  for (const std::string& name : kept) tmp.write(name, "keep");
  fs::create_symlink(path, tmp / ".f.txt.quill-link00");
  tmp.mkdir(".f.txt.quill-dir000");
  // A save in progress holds its file.
  File busy;
  std::string busyPath;
  ASSERT_EQ(busy.createTemp(path, 0600, busyPath), FileError::None);
  const bool twoUsers = processUser() == 0;
  if (twoUsers) {
    tmp.write(".f.txt.quill-other0", "another user's");
    ASSERT_EQ(::chown((tmp / ".f.txt.quill-other0").c_str(), 65534, 65534), 0);
  }

  ASSERT_EQ(replaceFile(path, "new", "").failure, SaveFailure::None);
  std::set<std::string> expected = kept;
  expected.insert(
      {"f.txt", ".f.txt.quill-link00", ".f.txt.quill-dir000", fSplit(busyPath).name + fSplit(busyPath).ext});
  if (twoUsers) expected.insert(".f.txt.quill-other0");
  EXPECT_EQ(namesIn(tmp.path()), expected);
  EXPECT_EQ(slurp(path), "new");
  EXPECT_TRUE(fs::is_symlink(tmp / ".f.txt.quill-link00"));
  EXPECT_EQ(busy.close(), FileError::None);
}

}  // namespace
}  // namespace platform
