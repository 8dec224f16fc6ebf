/*
 * Checks the path functions, the File handle and the directory calls of the platform layer, partly
 * against tables of strings and partly against real files. The table tests for paths and wildcards
 * need nothing on disk. The others make their files through TempDir, act through the layer and
 * then look at the result with slurp, namesIn or the layer's own queries. The current directory
 * and the TZ variable belong to the whole process, so the tests that change them put them back for
 * whatever runs next. Errors are compared as FileError values, and several tests also check that a
 * refused call left the files as they were.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "support/platform/sandbox.h"
#include "support/platform/tempdir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Changes into a directory for one test and goes back afterwards.
class InDirectory {
 public:
  // The old directory is recorded before the change, or the destructor would go back to the wrong
  // place. EXPECT is needed here because the ASSERT macros return from the function, which a
  // constructor does not allow.
  explicit InDirectory(const std::string& dir) {
    EXPECT_EQ(currentDirectory(previous_), FileError::None);
    EXPECT_EQ(changeDirectory(dir), FileError::None);
  }
  // Locals are destroyed in reverse order, so a guard declared after its TempDir leaves the
  // directory before the TempDir is destroyed.
  ~InDirectory() { EXPECT_EQ(changeDirectory(previous_), FileError::None); }

 private:
  std::string previous_;
};

// The expansion works on the text alone, so none of these paths has to exist. For "./a/./b/../c"
// in "/", the dots drop out and ".." cancels b, which leaves "/a/c". A trailing slash is kept, and
// with no base a ".." that has nothing left to cancel stays: in "a/../../b" the first one removes
// a and the second remains.
TEST(FExpand, ResolvesByNameAgainstTheBase) {
  struct Case {
    const char* path;
    const char* base;
    const char* expanded;
  };
  const Case cases[] = {
      {"a.txt", "/home/u", "/home/u/a.txt"},
      {"/abs/x", "/home/u", "/abs/x"},
      {"", "/home/u", "/home/u"},
      {".", "/home/u", "/home/u"},
      {"..", "/home/u", "/home"},
      {"../..", "/home/u", "/"},
      {"../../../x", "/home/u", "/x"},  // the root has no parent
      {"a//b///c", "/b", "/b/a/b/c"},
      {"./a/./b/../c", "/", "/a/c"},
      {"Mixed/CASE.Txt", "/Base", "/Base/Mixed/CASE.Txt"},
      {"~/notes", "/w", "/w/~/notes"},
      {"link/..", "/w", "/w"},  // by name: a link is not followed
      {"sub/", "/w", "/w/sub/"},
      {"sub/../", "/w", "/w/"},
      {"//", "/w", "/"},
      {"a/../../b", "", "../b"},  // no base known: stays relative
      {"a/..", "", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(fExpand(c.path, c.base), c.expanded) << c.path << " in " << c.base;
}

// Only a tilde that is the whole name or stands right before a slash is replaced. With a home that
// itself ends in a slash, "~/" gives "/home/u/" and not a doubled slash.
TEST(ExpandHome, TildeAloneOrBeforeASlashIsHome) {
  struct Case {
    const char* name;
    const char* home;
    const char* expanded;
  };
  // clang-format off
  const Case cases[] = {
      {"~/notes.txt", "/home/u", "/home/u/notes.txt"}, {"~", "/home/u", "/home/u"},
      {"~/", "/home/u/", "/home/u/"},                  {"~other/x", "/home/u", "~other/x"},
      {"a/~/b", "/home/u", "a/~/b"},                   {"~/x", "", "~/x"},  // home unknown
      {"", "/home/u", ""},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(expandHome(c.name, c.home), c.expanded) << c.name;
}

// The form without a base takes the current directory. The expected text is built from what
// currentDirectory reports and not from tmp.path(), so it does not depend on both spelling the
// directory alike. No "sub" is made here: the ".." removes it by name.
TEST(FExpand, UsesTheCurrentDirectory) {
  TempDir tmp;
  InDirectory in(tmp.path());
  std::string cwd;
  ASSERT_EQ(currentDirectory(cwd), FileError::None);
  EXPECT_EQ(fExpand("sub/../notes.txt"), cwd + "/notes.txt");
  EXPECT_EQ(fExpand("/x/./y"), "/x/y");
}

// The extension starts at the last dot after the last slash, so "a.tar.gz" gives "a.tar" and
// ".gz", and the dot in "/d.ir/file" does not count. A leading dot belongs to the name, and ".."
// is a name without an extension.
TEST(FSplit, DirectoryNameAndExtension) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
  };
  const Case cases[] = {
      {"/home/u/a.txt", "/home/u/", "a", ".txt"},
      {"a.tar.gz", "", "a.tar", ".gz"},
      {"/x/.profile", "/x/", ".profile", ""},
      {"/x/.a.b", "/x/", ".a", ".b"},
      {"README", "", "README", ""},
      {"name.", "", "name", "."},
      {"/d.ir/file", "/d.ir/", "file", ""},
      {"/x/..", "/x/", "..", ""},
      {"/dir/", "/dir/", "", ""},
      {"/", "/", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    PathParts p = fSplit(c.path);
    EXPECT_EQ(p.dir, c.dir) << c.path;
    EXPECT_EQ(p.name, c.name) << c.path;
    EXPECT_EQ(p.ext, c.ext) << c.path;
    // The three parts joined give the path back byte for byte, so callers can swap one part and
    // put the rest together again.
    EXPECT_EQ(p.dir + p.name + p.ext, c.path);
  }
}

// As in DOS, a final ".*" also matches a name without a dot, so "*.*" takes README and "README.*"
// does too, but not READMEX. Unlike DOS, case counts. A question mark stands for exactly one
// character, and a star in the name is an ordinary character.
TEST(Wildcard, DosPatternsOnCaseSensitiveNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // The last row guards against slow matching: the name holds no b, so a matcher that tried every
  // way of sharing the letters among the stars would run through millions of combinations before
  // giving up.
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", "a.txt", true},
      {"*.*", ".profile", true},
      {"*", "anything.at.all", true},
      {"*.txt", "a.txt", true},
      {"*.txt", "a.TXT", false},
      {"*.TXT", "a.txt", false},
      {"*.txt", "a.txt.bak", false},
      {"?.c", "a.c", true},
      {"?.c", "ab.c", false},
      {"?.c", ".c", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbYcZ", false},
      {"*a", "aaaa", true},
      {"*ab", "aaab", true},
      {"**", "abc", true},
      {"*x", "a*x", true},
      {"README.*", "README", true},
      {"README.*", "README.md", true},
      {"README.*", "READMEX", false},
      {"*.c", "main.cc", false},
      {"notes", "notes", true},
      {"notes", "notes2", false},
      {"*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matchWildcard(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

TEST(Files, WriteThenReadBackEveryByte) {
  TempDir tmp;
  std::string data;
  // The cast keeps the low eight bits, so the 768 bytes hold each byte value three times. NUL, CR
  // and LF are among them, which would expose any text translation or a stop at a NUL.
  for (int i = 0; i < 3 * 256; ++i) data += static_cast<char>(i);
  const std::string path = tmp / "bytes.bin";

  File out;
  ASSERT_EQ(out.create(path), FileError::None);
  size_t written = 0;
  // The data goes out as 100 and then 668 bytes, which shows that a second write continues where
  // the first one ended.
  ASSERT_EQ(out.write(data.data(), 100, written), FileError::None);
  EXPECT_EQ(written, 100u);
  ASSERT_EQ(out.write(data.data() + 100, data.size() - 100, written), FileError::None);
  ASSERT_EQ(out.close(), FileError::None);
  EXPECT_FALSE(out.isOpen());

  File in;
  ASSERT_EQ(in.openRead(path), FileError::None);
  uint64_t size = 0;
  ASSERT_EQ(in.size(size), FileError::None);
  EXPECT_EQ(size, data.size());
  // The buffer has ten bytes more than the file, so a request for 778 must come back with 768.
  std::string back(data.size() + 10, '?');
  size_t got = 0;
  ASSERT_EQ(in.read(back.data(), back.size(), got), FileError::None);
  EXPECT_EQ(got, data.size());  // short only because the file ends
  back.resize(got);
  EXPECT_EQ(back, data);
  // Reading at the end of the file is no error: it succeeds with a count of 0, which is how a
  // reading loop knows it is done.
  EXPECT_EQ(in.read(back.data(), 1, got), FileError::None);
  EXPECT_EQ(got, 0u);
}

TEST(Files, CreateTruncatesAndAMovedHandleKeepsTheFile) {
  TempDir tmp;
  const std::string path = tmp.write("old.txt", "a much longer old text");
  File f;
  ASSERT_EQ(f.create(path), FileError::None);
  size_t n;
  ASSERT_EQ(f.write("new", 3, n), FileError::None);
  // The move hands over the open file with its position: the old handle reports closed, and the
  // "!" lands after "new" at offset 3. Since the old text was longer than four bytes, leftovers
  // would show in the final comparison if create did not truncate.
  File moved = std::move(f);
  EXPECT_FALSE(f.isOpen());
  ASSERT_TRUE(moved.isOpen());
  ASSERT_EQ(moved.write("!", 1, n), FileError::None);
  ASSERT_EQ(moved.close(), FileError::None);
  EXPECT_EQ(slurp(path), "new!");
}

TEST(Files, OpenErrors) {
  TempDir tmp;
  tmp.write("plain.txt", "x");
  tmp.mkdir("sub");
  struct Case {
    std::string path;
    FileError error;
  };
  // NotFound means that just the last name is missing, PathNotFound that something before it is
  // missing or is no directory. The path with a NUL is built with its length of 14, so the NUL and
  // "junk" stay in the string. A C call would stop at the NUL and open the existing plain.txt, so
  // the name has to be refused beforehand.
  const Case cases[] = {
      {tmp / "missing.txt", FileError::NotFound},
      {tmp / "nodir/missing.txt", FileError::PathNotFound},
      {tmp / "plain.txt/x", FileError::PathNotFound},
      {tmp / "sub", FileError::IsDirectory},
      {"", FileError::InvalidName},
      {tmp / std::string("plain.txt\0junk", 14), FileError::InvalidName},
      {"/dev/null", FileError::NotRegularFile},
  };
  for (const Case& c : cases) {
    File f;
    EXPECT_EQ(f.openRead(c.path), c.error) << c.path;
    EXPECT_FALSE(f.isOpen());
  }
  // One handle goes through three failed creates and must still be closed after them.
  File f;
  EXPECT_EQ(f.create(tmp / "nodir/new.txt"), FileError::PathNotFound);
  EXPECT_EQ(f.create(tmp / "sub"), FileError::IsDirectory);
  EXPECT_EQ(f.create("/dev/null"), FileError::NotRegularFile);
  EXPECT_FALSE(f.isOpen());
}

TEST(Files, PermissionErrors) {
  TempDir tmp;
  // The directory has to be opened up first, because the ordinary user makes files in it below.
  // Permission bits do not hold root back, so the checks would fail if they ran as root.
  ASSERT_TRUE(quilltest::openToEveryone(tmp.path()));
  quilltest::asOrdinaryUser([&] {
    const std::string secret = tmp.write("secret.txt", "x");
    fs::permissions(secret, fs::perms::none);
    const std::string locked = tmp.mkdir("locked");
    const std::string inside = tmp.write("locked/kept.txt", "kept");
    const std::string readOnly = tmp.write("readonly.txt", "ro");
    fs::permissions(readOnly, fs::perms::owner_read);
    // This comes last, since kept.txt could not be made once the write bit is gone. Read and
    // search permission still let the file inside be read, but adding, deleting or renaming a name
    // needs write permission on the directory, whatever the file's own bits say.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);

    File f;
    EXPECT_EQ(f.openRead(secret), FileError::AccessDenied);
    EXPECT_EQ(f.create(readOnly), FileError::AccessDenied);
    EXPECT_EQ(f.openRead(readOnly), FileError::None);  // it still loads
    EXPECT_EQ(f.close(), FileError::None);
    EXPECT_EQ(f.create(locked + "/new.txt"), FileError::AccessDenied);
    EXPECT_EQ(deleteFile(inside), FileError::AccessDenied);
    EXPECT_EQ(renameFile(inside, locked + "/renamed.txt"), FileError::AccessDenied);
    EXPECT_EQ(slurp(inside), "kept");
  });
}

// Each name in a path holds up to 255 bytes and the whole path up to 4095 (Linux's
// PATH_MAX with its NUL); past either, every operation refuses the path whole.
TEST(Files, NamesUpTo255AndPathsUpTo4095WorkAndLongerAreRefusedWhole) {
  TempDir tmp;
  const std::string deep = tmp.nest(4000);
  // The length must be exact, because the longest path is computed from it.
  ASSERT_EQ(deep.size(), 4000u);
  const std::string longestName = tmp / std::string(kMaxNameLength, 'n');
  // With 4000 bytes of directory and one slash, 94 bytes remain up to 4095. That is well below
  // 255, so this path tests the limit on the whole path and not the one on a name.
  const std::string longestPath = deep + "/" + std::string(kMaxPathLength - deep.size() - 1, 'p');
  for (const std::string& path : {longestName, longestPath}) {
    File f;
    ASSERT_EQ(f.create(path), FileError::None) << path.size();
    size_t n;
    ASSERT_EQ(f.write("ok", 2, n), FileError::None);
    ASSERT_EQ(f.close(), FileError::None);
    ASSERT_EQ(f.openRead(path), FileError::None);
    EXPECT_EQ(f.close(), FileError::None);
    unsigned mode = 0;
    EXPECT_EQ(fileMode(path, mode), FileError::None);
    EXPECT_TRUE(isFile(path));
  }
  // The refused rename must leave the source in place, as the next rename needs it.
  EXPECT_EQ(renameFile(longestName, longestName + "x"), FileError::NameTooLong);
  ASSERT_EQ(renameFile(longestName, deep + "/short"), FileError::None);  // to the longest path's directory
  std::vector<DirEntry> entries;
  EXPECT_EQ(listDirectory(deep, entries), FileError::None);
  EXPECT_EQ(entries.size(), 3u);  // "..", the longest path's file, "short"
  {
    InDirectory in(deep);
    std::string cwd;
    EXPECT_EQ(currentDirectory(cwd), FileError::None);
    EXPECT_EQ(cwd, deep);
  }

  // Each of these breaks one limit: the first has a name of 256 bytes in a short path, the second
  // a path of 4096 bytes whose last name has just 95.
  const std::string nameTooLong = longestName + "x";
  const std::string pathTooLong = longestPath + "x";
  for (const std::string& tooLong : {nameTooLong, pathTooLong}) {
    SCOPED_TRACE(tooLong.size());
    File f;
    unsigned mode = 0;
    EXPECT_EQ(f.create(tooLong), FileError::NameTooLong);
    EXPECT_EQ(f.openRead(tooLong), FileError::NameTooLong);
    // The longest path exists and is valid, so the refusal must come from the other argument, here
    // as the target and next as the source.
    EXPECT_EQ(renameFile(longestPath, tooLong), FileError::NameTooLong);
    EXPECT_EQ(renameFile(tooLong, longestPath), FileError::NameTooLong);
    EXPECT_EQ(deleteFile(tooLong), FileError::NameTooLong);
    EXPECT_EQ(fileMode(tooLong, mode), FileError::NameTooLong);
    EXPECT_EQ(setFileMode(tooLong, 0644), FileError::NameTooLong);
    EXPECT_EQ(changeDirectory(tooLong), FileError::NameTooLong);
    EXPECT_EQ(listDirectory(tooLong, entries), FileError::NameTooLong);
    EXPECT_FALSE(isFile(tooLong));
    EXPECT_FALSE(isDirectory(tooLong));
  }
  // Nothing was made or changed under a shortened name.
  EXPECT_EQ(slurp(longestPath), "ok");
  // The file with the longest name was moved into the deep directory above, so the top of the
  // nested directories is the one entry left here.
  EXPECT_EQ(namesIn(tmp.path()).size(), 1u);
}

TEST(Files, RenameAndDelete) {
  TempDir tmp;
  const std::string a = tmp.write("a.txt", "first");
  const std::string b = tmp.write("b.txt", "second");
  tmp.mkdir("sub");

  EXPECT_EQ(renameFile(a, tmp / "c.txt"), FileError::None);
  EXPECT_FALSE(isFile(a));
  EXPECT_EQ(slurp(tmp / "c.txt"), "first");
  EXPECT_EQ(renameFile(tmp / "c.txt", b), FileError::None);  // replaces b
  EXPECT_EQ(slurp(b), "first");
  // The source a was renamed away above, so it is the missing one here. In the next call b exists,
  // so PathNotFound must come from the target's directory.
  EXPECT_EQ(renameFile(a, tmp / "d.txt"), FileError::NotFound);
  EXPECT_EQ(renameFile(b, tmp / "nodir/b.txt"), FileError::PathNotFound);
  EXPECT_EQ(slurp(b), "first");

  EXPECT_EQ(deleteFile(b), FileError::None);
  EXPECT_FALSE(isFile(b));
  EXPECT_EQ(deleteFile(b), FileError::NotFound);
  EXPECT_EQ(deleteFile(tmp / "nodir/b.txt"), FileError::PathNotFound);
  EXPECT_EQ(deleteFile(tmp / "sub"), FileError::IsDirectory);
  EXPECT_TRUE(isDirectory(tmp / "sub"));
}

TEST(Files, PermissionBitsSurviveASaveThatRecreatesTheFile) {
  TempDir tmp;
  const std::string path = tmp.write("script.sh", "echo hi\n");
  // The mode is octal, and 0751 differs from what a plain create with a usual umask gives, such as
  // 0644, so finding it again later means the bits were really kept.
  ASSERT_EQ(setFileMode(path, 0751), FileError::None);
  unsigned mode = 0;
  ASSERT_EQ(fileMode(path, mode), FileError::None);
  EXPECT_EQ(mode, 0751u);

  File f;
  ASSERT_EQ(f.create(path), FileError::None);  // truncating keeps the bits
  EXPECT_EQ(f.close(), FileError::None);
  ASSERT_EQ(fileMode(path, mode), FileError::None);
  EXPECT_EQ(mode, 0751u);

  // The backup took the old file away: the new one gets its bits whatever the umask.
  ASSERT_EQ(renameFile(path, tmp / "script.BAK"), FileError::None);
  // The system clears the umask's bits from the mode given at creation: with a umask of 022, 0777
  // would become 0755. As 0777 sets every permission bit, any bit lost that way shows.
  ASSERT_EQ(f.create(path, 0777), FileError::None);
  EXPECT_EQ(f.close(), FileError::None);
  ASSERT_EQ(fileMode(path, mode), FileError::None);
  EXPECT_EQ(mode, 0777u);

  EXPECT_EQ(fileMode(tmp / "missing", mode), FileError::NotFound);
  EXPECT_EQ(setFileMode(tmp / "missing", 0600), FileError::NotFound);
}

TEST(Directories, ChangeAndAsk) {
  TempDir tmp;
  const std::string sub = tmp.mkdir("sub");
  const std::string file = tmp.write("file.txt", "x");
  InDirectory in(tmp.path());

  EXPECT_EQ(changeDirectory("sub"), FileError::None);
  std::string cwd;
  ASSERT_EQ(currentDirectory(cwd), FileError::None);
  EXPECT_EQ(fSplit(cwd).name, "sub");
  EXPECT_EQ(changeDirectory(".."), FileError::None);
  EXPECT_TRUE(isFile("file.txt"));

  EXPECT_EQ(changeDirectory("missing"), FileError::PathNotFound);
  EXPECT_EQ(changeDirectory("file.txt"), FileError::NotDirectory);
  EXPECT_EQ(changeDirectory(""), FileError::InvalidName);
  std::string after;
  ASSERT_EQ(currentDirectory(after), FileError::None);
  // The variable cwd still ends in "/sub", so its parent by name is the temporary directory as the
  // system spells it.
  EXPECT_EQ(after, fExpand("..", cwd));  // failures left it where it was

  EXPECT_TRUE(isDirectory(sub));
  EXPECT_FALSE(isFile(sub));
  EXPECT_TRUE(isFile(file));
  EXPECT_FALSE(isDirectory(file));
  EXPECT_FALSE(isFile(tmp / "missing"));
  EXPECT_FALSE(isDirectory(tmp / "missing"));
}

TEST(Directories, ListingReportsEntriesAndTheWayUp) {
  TempDir tmp;
  tmp.write("b.txt", "hello");
  tmp.write("a", "");
  tmp.mkdir("sub");
  tmp.write("sub/deep.txt", "deeper");
  // A link to a directory is listed as a directory, so it can be entered like one, while a link
  // that leads nowhere is listed as a file of size 0.
  fs::create_directory_symlink(tmp / "sub", tmp / "dl");
  fs::create_symlink(tmp / "nowhere", tmp / "dangling");

  std::vector<DirEntry> entries;
  ASSERT_EQ(listDirectory(tmp.path(), entries), FileError::None);
  struct Want {
    const char* name;
    bool directory;
    uint64_t size;
  };
  // The rows are compared by position, so the order is checked too: ".." first, then the names
  // sorted with files and directories mixed. Directories report size 0, and deep.txt is absent
  // because a listing does not descend.
  const Want want[] = {{"..", true, 0},        {"a", false, 0}, {"b.txt", false, 5},
                       {"dangling", false, 0}, {"dl", true, 0}, {"sub", true, 0}};
  // This must stop the test on a mismatch, because the loop uses the index of entries to read
  // want.
  ASSERT_EQ(entries.size(), std::size(want));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, want[i].name);
    EXPECT_EQ(entries[i].directory, want[i].directory) << want[i].name;
    EXPECT_EQ(entries[i].size, want[i].size) << want[i].name;
  }

  // The root has no parent, so its listing offers no way up.
  ASSERT_EQ(listDirectory("/", entries), FileError::None);
  for (const DirEntry& e : entries) {
    EXPECT_NE(e.name, "..");
    EXPECT_NE(e.name, ".");
  }
  EXPECT_EQ(listDirectory(tmp / "missing", entries), FileError::PathNotFound);
  EXPECT_EQ(listDirectory(tmp / "b.txt", entries), FileError::NotDirectory);
  // The vector held the root's listing before the two failures; a failed call must not leave an
  // earlier directory's entries for the caller to show.
  EXPECT_TRUE(entries.empty());
}

TEST(Directories, ListingGivesTheLocalModificationTime) {
  TempDir tmp;
  const std::string path = tmp.write("dated.txt", "x");
  using namespace std::chrono;
  const sys_seconds when = sys_days{year{2024} / March / 5} + 14h + 30min + 10s;
  fs::last_write_time(path, file_clock::from_sys(when));

  const char* oldTz = std::getenv("TZ");
  // The text is copied because setenv may invalidate what getenv returned. Afterwards oldTz serves
  // just to tell whether TZ was set at all, which the copy cannot.
  const std::string saved = oldTz ? oldTz : "";
  // In POSIX notation the sign is reversed: "UTC-2" means that local time is UTC plus two hours,
  // so 14:30:10 becomes 16:30:10. The zone has no summer time that could shift the result.
  setenv("TZ", "UTC-2", 1);  // two hours east of UTC
  tzset();
  std::vector<DirEntry> entries;
  // The result is kept and checked after TZ is restored, since a failing ASSERT here would return
  // at once and leave the changed zone to later tests.
  FileError e = listDirectory(tmp.path(), entries);
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // The C library keeps the zone it last read, so it has to be told to read TZ again after the
  // change back.
  tzset();

  ASSERT_EQ(e, FileError::None);
  ASSERT_EQ(entries.size(), 2u);
  // Entry 0 is "..", so the file is entry 1.
  const DirEntry& d = entries[1];
  EXPECT_EQ(d.name, "dated.txt");
  EXPECT_EQ(d.date.year, 2024);
  EXPECT_EQ(d.date.month, 3);
  EXPECT_EQ(d.date.day, 5);
  EXPECT_EQ(d.date.dayOfWeek, 2);  // a Tuesday
  EXPECT_EQ(d.time.hour, 16);
  EXPECT_EQ(d.time.minute, 30);
  EXPECT_EQ(d.time.second, 10);
}

TEST(Files, EveryErrorHasItsOwnText) {
  std::set<std::string> seen;
  // The loop relies on IoError being the last enumerator; one added after it would go unchecked
  // until the bound is moved.
  for (int i = 0; i <= static_cast<int>(FileError::IoError); ++i) {
    std::string text = fileErrorText(static_cast<FileError>(i));
    EXPECT_NE(text, "Unknown error") << i;
    // The insertion reports false for a text already in the set, so two errors sharing a text fail
    // here.
    EXPECT_TRUE(seen.insert(text).second) << text;
  }
  EXPECT_STREQ(fileErrorText(FileError::NotFound), "File not found");
}

}  // namespace
}  // namespace platform
