/*
 * Exercises four file helpers inside a fresh temporary directory: atomic replacement of a file,
 * bounded reading of regular files, creation of private directories, and recognition and cleanup
 * of the temporary files an atomic write leaves behind. The FilesDir fixture creates the directory
 * in SetUp and removes it recursively in TearDown. Its helpers resolve names inside that
 * directory, write and read text, list entries in sorted order, test for a regular file without
 * following links, and backdate timestamps. Most tests loop over a table of cases under
 * SCOPED_TRACE, then check both the target and the whole directory listing, so a stray temporary
 * file shows up as a failure.
 */
#include "base/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace zorv {
namespace {

namespace fs = std::filesystem;

// Fixture giving each test its own empty directory under the system temp directory; every helper
// takes a name relative to that root.
class FilesDir : public testing::Test {
 protected:
  // mkdtemp rewrites the trailing XXXXXX in place, which is why the template is a mutable string
  // whose buffer is passed; a null return stops setup before root_ is set.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zorv-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  // The error_code overload reports failure in ec instead of throwing, so a directory left holding
  // FIFOs, links or odd modes cannot throw out of teardown.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string at(const std::string& name) const { return (root_ / name).string(); }
  // The temporary ofstream is flushed and closed at the end of the full expression, so the text is
  // on disk before the next statement; an existing file is truncated.
  void put(const std::string& name, const std::string& text) const { std::ofstream(at(name)) << text; }
  // Reads the whole file; a missing or unreadable file yields an empty string rather than an
  // error.
  std::string content(const std::string& name) const {
    std::ifstream in(at(name));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Sorted so comparisons against an expected vector do not depend on directory order;
  // directory_iterator does not list . or .., so an empty directory gives an empty vector.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(root_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // lstat rather than stat, so a symlink to a regular file does not count as regular; this is how
  // the atomic-write test tells a replaced link from one that was written through.
  bool is_regular_file(const std::string& name) const {
    struct stat st;
    return ::lstat(at(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  // Moves both timestamps to now minus seconds; a negative value puts them in the future.
  // AT_SYMLINK_NOFOLLOW sets the times of a link itself, not of its target.
  void age(const std::string& name, int seconds) const {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    // For example, seconds 3600 puts the access time one hour in the past, and -3600 puts it one
    // hour ahead.
    times[0].tv_sec -= seconds;
    // times[1] is the modification time; copying times[0] gives both timestamps the same value.
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, at(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
  }

  // Absolute path of this test's directory, set only once mkdtemp succeeds.
  fs::path root_;
};

// ---- write_file_atomically ----

using AtomicWrite = FilesDir;

// Each case clears the name state, puts something there, then writes. Afterwards state must be a
// regular file holding new, the link's target must be untouched, and no temporary file may remain
// beside them.
TEST_F(AtomicWrite, ReplacesWhateverIsThereAndNeverWritesThroughIt) {
  put("target", "the user's own file");
  struct Case {
    const char* name;
    // Prepares whatever should sit at the path before the write; the first case leaves nothing
    // there.
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"nothing", [](const std::string&) {}},
      {"a file", [&](const std::string& p) { std::ofstream(p) << "old content that is longer"; }},
      {"a link", [&](const std::string& p) { ASSERT_EQ(::symlink(at("target").c_str(), p.c_str()), 0); }},
      {"a dangling link", [&](const std::string& p) { ASSERT_EQ(::symlink(at("created").c_str(), p.c_str()), 0); }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = at("state");
    ::unlink(path.c_str());
    // The file case holds longer content, so leftover trailing bytes would show if the file were
    // overwritten in place rather than replaced. The FIFO case would block an open for writing
    // that has no reader.
    c.make(path);
    ASSERT_TRUE(write_file_atomically(path, "new", 0644).ok());
    EXPECT_TRUE(is_regular_file("state"));
    EXPECT_EQ(content("state"), "new");
    EXPECT_EQ(content("target"), "the user's own file");
    // Exactly state and target: the dangling link points at created, so a write that followed it
    // would add created to this list, and a leftover temporary file would also appear here.
    EXPECT_EQ(entries(), (std::vector<std::string>{"state", "target"}));
  }
}

// With umask 022 the expected permission bits are mode & ~022, so 0666 becomes 0644 while 0644 and
// 0600 are unchanged. The same f is written each round, so the later rounds check the mode of a
// replacement, not only of a first creation.
TEST_F(AtomicWrite, NewFilesGetTheModeLessTheUmask) {
  // The previous mask is kept so it can be restored afterwards, because umask applies to the whole
  // process.
  const mode_t old = ::umask(022);
  for (mode_t mode : {0666, 0644, 0600}) {
    ASSERT_TRUE(write_file_atomically(at("f"), "x", mode).ok());
    struct stat st;
    ASSERT_EQ(::stat(at("f").c_str(), &st), 0);
    // std::oct makes the failure message print the mode in octal, such as 644 rather than 420.
    EXPECT_EQ(st.st_mode & 0777, mode & ~0022u) << std::oct << mode;
  }
  ::umask(old);
}

// Three failures are provoked in turn. At the end state still holds old, and the directory holds
// only the three entries made beforehand, so none of the failures left a temporary file.
TEST_F(AtomicWrite, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  put("plain", "x");
  put("state", "old");
  ::mkdir(at("dir").c_str(), 0700);

  // Through a regular file: the temporary file cannot be created.
  auto through = write_file_atomically(at("plain/state"), "new", 0644);
  // A parent path component that is a regular file gives ENOTDIR, which is reported as
  // ErrorKind::NotADirectory.
  ASSERT_FALSE(through.ok());
  EXPECT_EQ(through.error().kind, ErrorKind::NotADirectory);

  // A directory at the path: the rename fails.
  EXPECT_FALSE(write_file_atomically(at("dir"), "new", 0644).ok());

  // The file-size limit: writing fails half-way (EFBIG), as on a full disk.
  struct rlimit saved;
  // The limit is saved so it can be restored right after the one write, because RLIMIT_FSIZE
  // applies to the whole process and would break later writes.
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; ignoring the
  // signal makes the write fail with EFBIG instead.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Four bytes, so the 20-byte text cannot fit and the write stops part way through.
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto too_big = write_file_atomically(at("state"), "more than four bytes", 0644);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  // Checked only after the limit and the handler are back, so a failing assertion here cannot
  // leave them changed.
  ASSERT_FALSE(too_big.ok());
  EXPECT_NE(too_big.error().message, "");

  EXPECT_EQ(content("state"), "old");
  EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "plain", "state"}));
}

// ---- read_regular_file ----

using BoundedRead = FilesDir;

// With a limit of 16, exact (16 bytes) is read and over (17 bytes) is refused, and empty is
// accepted. Links are followed: link reaches small and is read, while zero reaches a device and
// fifo-link reaches a FIFO, and both are refused as not regular.
TEST_F(BoundedRead, OnlyRegularFilesUpToTheLimit) {
  put("small", "hello");
  put("exact", std::string(16, 'a'));
  put("over", std::string(17, 'a'));
  put("empty", "");
  ::mkdir(at("dir").c_str(), 0700);
  ::mkfifo(at("fifo").c_str(), 0600);
  ASSERT_EQ(::symlink(at("small").c_str(), at("link").c_str()), 0);
  // A character device behind a link: it must be refused because of its type, since reading the
  // target itself would not end.
  ASSERT_EQ(::symlink("/dev/zero", at("zero").c_str()), 0);
  ASSERT_EQ(::symlink(at("fifo").c_str(), at("fifo-link").c_str()), 0);
  ASSERT_EQ(::symlink(at("missing").c_str(), at("dangling").c_str()), 0);
  struct Case {
    const char* name;
    // nullopt means the read must fail.
    std::optional<std::string> expected;
    // Set only where the failure kind is fixed; for other failing cases the test requires only
    // that the kind is not NotFound.
    std::optional<ErrorKind> kind = std::nullopt;
  } cases[] = {
      {"small", "hello"},
      {"exact", std::string(16, 'a')},
      {"empty", ""},
      {"link", "hello"},
      {"over", std::nullopt},
      {"dir", std::nullopt},
      {"fifo", std::nullopt},
      {"fifo-link", std::nullopt},
      {"zero", std::nullopt},
      {"missing", std::nullopt, ErrorKind::NotFound},
      {"dangling", std::nullopt, ErrorKind::NotFound},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = read_regular_file(at(c.name), 16);
    if (c.expected) {
      ASSERT_TRUE(r.ok()) << r.error().message;
      EXPECT_EQ(*r, *c.expected);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_FALSE(r.error().message.empty());
      if (c.kind) {
        EXPECT_EQ(r.error().kind, *c.kind);
      } else {
        // Each failing case without a kind names something that exists, so it must not be reported
        // as NotFound; only missing and dangling are.
        EXPECT_NE(r.error().kind, ErrorKind::NotFound);
      }
    }
  }
}

TEST_F(BoundedRead, AFileThatReportsNoSizeIsStillBounded) {
  // Files under /proc report a size of 0 and have content: the limit holds
  // for what is read, not for what the file claims.
  auto r = read_regular_file("/proc/self/status", 8);
  ASSERT_FALSE(r.ok());
  // The message names the limit in the form larger than N bytes, and the same file reads fine once
  // the limit is 1 MiB.
  EXPECT_NE(r.error().message.find("larger than 8 bytes"), std::string::npos) << r.error().message;
  EXPECT_TRUE(read_regular_file("/proc/self/status", 1024 * 1024).ok());
}

// ---- make_private_directory ----

using PrivateDirectory = FilesDir;

// Missing parents are created, and the new directory gets mode 0700. An existing real directory is
// accepted with its own mode. A file, a symlink to a directory, and a path below a file are all
// refused.
TEST_F(PrivateDirectory, MadeWithItsParentsOrTakenOnlyWhenARealDirectory) {
  ASSERT_EQ(::mkdir(at("open").c_str(), 0755), 0);
  put("file", "x");
  ASSERT_EQ(::mkdir(at("elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(at("elsewhere").c_str(), at("link").c_str()), 0);
  struct Case {
    const char* name;
    bool ok;
    mode_t mode;  // of the directory afterwards, when ok
  } cases[] = {
      {"new/and/deeper", true, 0700},
      {"open", true, 0755},  // the user's own: taken as it is
      {"file", false, 0},
      {"link", false, 0},  // never followed to somewhere else
      {"file/below", false, 0},
  };
  // A mask of 0, so the modes checked are exactly those the code under test requested, not reduced
  // by the runner's own umask.
  const mode_t old_mask = ::umask(0);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = make_private_directory(at(c.name));
    EXPECT_EQ(r.ok(), c.ok) << (r.ok() ? "" : r.error().message);
    struct stat st;
    if (c.ok) {
      // lstat, so a symlink would not pass as a directory.
      ASSERT_EQ(::lstat(at(c.name).c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_EQ(st.st_mode & 0777, c.mode);
    }
  }
  ::umask(old_mask);
  // The refused file case must leave the file in place, not replaced by a directory.
  EXPECT_TRUE(is_regular_file("file"));
}

// ---- temporary names and their leftovers ----

TEST(AtomicWriteTempName, OnlyOurPatternForThatFile) {
  // A name is ours only as a dot, then the file's name, then tmp- in lower case, then exactly six
  // characters; five or seven characters, a dot or slash among the six, a prefix before the dot,
  // or another file's name are all rejected.
  struct Case {
    const char* entry;
    bool ours;
  } cases[] = {
      {".window-state.json.tmp-Ab12Cd", true},   {".window-state.json.tmp-zzzzzz", true},
      {".window-state.json.tmp-000000", true},   {".window-state.json.tmp-Ab12C", false},  // five random characters
      {".window-state.json.tmp-Ab12Cde", false},                                           // seven
      {".window-state.json.tmp-Ab.2Cd", false},  {".window-state.json.tmp-Ab/2Cd", false},
      {".window-state.json.tmp-", false},        {".window-state.json", false},
      {"x.window-state.json.tmp-Ab12Cd", false}, {"last-url.txt.tmp-Ab12Cd", false},
      {".window-state.json.TMP-Ab12Cd", false},
  };
  // An empty file name does not make the bare .tmp- pattern match.
  for (auto& c : cases) EXPECT_EQ(is_atomic_write_temp_name(c.entry, ".window-state.json"), c.ours) << c.entry;
  EXPECT_FALSE(is_atomic_write_temp_name(".tmp-Ab12Cd", ""));
}

using StaleTemps = FilesDir;

// Of these entries only two go: the regular files of last-url.txt's pattern that are an hour old
// or an hour in the future. The fresh file, link, directory, FIFO, short or suffixed names,
// another file's temporary file and the target itself all stay.
TEST_F(StaleTemps, RemovesOnlyOldRegularFilesOfOurPattern) {
  const int hour = 3600;
  put("outside", "the user's file");
  struct Entry {
    std::string name;
    std::function<void(const std::string&)> make;
    // Seconds to move the timestamps back; 0 leaves them at creation time, and a negative value
    // puts them ahead.
    int age;
    bool removed;
  } table[] = {
      {"last-url.txt.tmp-Ab12Cd", [&](const std::string& n) { put(n, "x"); }, hour, true},
      {"last-url.txt.tmp-Zz99Yy", [&](const std::string& n) { put(n, "x"); }, -hour, true},  // far in the future
      {"last-url.txt.tmp-Fresh1", [&](const std::string& n) { put(n, "x"); }, 0, false},     // may be a save in flight
      {"last-url.txt.tmp-Link12",
       [&](const std::string& n) { ASSERT_EQ(::symlink(at("outside").c_str(), at(n).c_str()), 0); }, hour, false},
      {"last-url.txt.tmp-Dir123", [&](const std::string& n) { ::mkdir(at(n).c_str(), 0700); }, hour, false},
      {"last-url.txt.tmp-Fifo12", [&](const std::string& n) { ::mkfifo(at(n).c_str(), 0600); }, hour, false},
      {"last-url.txt.tmp-short", [&](const std::string& n) { put(n, "x"); }, hour, false},
      {"last-url.txt.tmp-Ab12Cd.bak", [&](const std::string& n) { put(n, "x"); }, hour, false},
      {"other.txt.tmp-Ab12Cd", [&](const std::string& n) { put(n, "x"); }, hour, false},
      {"last-url.txt", [&](const std::string& n) { put(n, "https://a.example/"); }, hour, false},
  };
  for (auto& e : table) {
    e.make(e.name);
    // A zero age is skipped, so the fresh file keeps its creation time.
    if (e.age != 0) age(e.name, e.age);
  }
  // Uses the default minimum age, which the hour-old and hour-ahead files pass and the fresh file
  // does not.
  EXPECT_EQ(remove_stale_temp_files(at("last-url.txt")), 2u);
  for (auto& e : table) {
    struct stat st;
    // A failing lstat means the entry is gone; it must match removed exactly, so an extra removal
    // fails too.
    EXPECT_EQ(::lstat(at(e.name).c_str(), &st) != 0, e.removed) << e.name;
  }
  // The link was kept, and the file it points to was neither removed nor changed through it.
  EXPECT_EQ(content("outside"), "the user's file");

  // With no minimum age, the fresh one goes too; nothing else does.
  EXPECT_EQ(remove_stale_temp_files(at("last-url.txt"), std::chrono::seconds(0)), 1u);
  // A directory that is not there is nothing to clean.
  EXPECT_EQ(remove_stale_temp_files(at("nowhere/last-url.txt")), 0u);
}

// Each name comes from mkstemp filling in the placeholder of the shared suffix constant, and each
// must be recognised; all 20 are then removed with no minimum age, leaving the directory empty.
TEST_F(StaleTemps, WhatAKilledWriteLeavesIsRecognised) {
  // A write killed before its rename leaves its temporary file, named from
  // the same constant the cleanup matches against.
  for (int i = 0; i < 20; ++i) {
    // mkstemp accepts only a template that ends in six X characters, so a valid fd also shows that
    // the suffix ends in its placeholder.
    std::string tmpl = at("state") + std::string(kAtomicWriteTempSuffix);
    int fd = ::mkstemp(tmpl.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(is_atomic_write_temp_name(fs::path(tmpl).filename().string(), "state")) << tmpl;
  }
  EXPECT_EQ(remove_stale_temp_files(at("state"), std::chrono::seconds(0)), 20u);
  EXPECT_TRUE(entries().empty());
}

}  // namespace
}  // namespace zorv
