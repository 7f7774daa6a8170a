#include "features/downloads/download_paths.hpp"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zorv {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class DownloadTempDir : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zorv-dl-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string at(const std::string& rel) const { return (root_ / rel).string(); }
  void touch(const std::string& rel) const {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << "x";
  }

  fs::path root_;
};

// ---- resolve_download_dir ----

using DownloadDir = DownloadTempDir;

TEST_F(DownloadDir, ResolvesAndCreates) {
  struct Case {
    const char* name;
    std::optional<std::string> configured;
    std::optional<std::string> downloads;  // relative to the fixture
    std::optional<std::string> home;       // relative to the fixture
    std::string expected;                  // relative to the fixture
  };
  const std::string abs = at("abs/deep/dir");
  const Case cases[] = {
      {"empty uses the user's directory", "", "user/Downloads", "home", "user/Downloads"},
      {"tilde is the home directory itself", "~", "user/Downloads", "home", "home/"},
      {"tilde path with missing parents", "~/Downloads/app", std::nullopt, "home", "home/Downloads/app"},
      {"absolute path with missing parents", abs, std::nullopt, std::nullopt, "abs/deep/dir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto downloads = c.downloads ? std::optional(at(*c.downloads)) : std::nullopt;
    auto home = c.home ? std::optional(at(*c.home)) : std::nullopt;
    auto r = resolve_download_dir(c.configured, downloads, home);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(*r, at(c.expected));
    EXPECT_TRUE(fs::is_directory(*r));
    // Resolving again finds the directory in place.
    auto again = resolve_download_dir(c.configured, downloads, home);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(*again, *r);
  }
}

TEST_F(DownloadDir, RejectsBeforeTouchingTheFileSystem) {
  const std::string kMissing = "Missing app download configuration";
  const std::string kUnknown = "unknown path";
  const std::string kAfterTilde = "Download directory after ~/ must be relative to the home directory";
  const std::string kNotAbsolute = "Download directory must be an absolute path or ~/path";
  struct Case {
    std::optional<std::string> configured;
    bool downloads_known;
    bool home_known;
    std::string error;
  };
  const Case cases[] = {
      {std::nullopt, true, true, kMissing},
      {"", false, true, kUnknown},  // no fallback to home here: the caller names the directory
      {"~", true, false, kUnknown},
      {"~/x", true, false, kUnknown},
      {"~//x", true, true, kAfterTilde},
      {"~/", true, true, ""},  // accepted: the home directory
      {"~user/x", true, true, kNotAbsolute},
      {"dir/sub", true, true, kNotAbsolute},
      {"./x", true, true, kNotAbsolute},
      {std::string("/tmp/a\0b", 8), true, true, kNotAbsolute},
      {std::string("~/a\0b", 5), true, true, kNotAbsolute},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configured ? *c.configured : "<no state>");
    auto r = resolve_download_dir(c.configured, c.downloads_known ? std::optional(at("dl")) : std::nullopt,
                                  c.home_known ? std::optional(at("home")) : std::nullopt);
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok());
      continue;
    }
    ASSERT_FALSE(r.ok()) << *r;
    EXPECT_EQ(r.error().message, c.error);
  }
  // Nothing was created by the failures (the one success made home/).
  EXPECT_FALSE(fs::exists(at("dl")));
  EXPECT_FALSE(fs::exists(at("home/a")));
  EXPECT_FALSE(fs::exists(at("home/x")));
}

TEST_F(DownloadDir, CreationFailureNamesThePathAndTheError) {
  touch("file");
  struct Case {
    std::optional<std::string> configured;
    std::optional<std::string> downloads;
    std::optional<std::string> home;
    std::string path;
    std::string io_error;
  };
  const Case cases[] = {
      {at("file/sub"), std::nullopt, std::nullopt, at("file/sub"), "Not a directory"},
      {"", at("file/Downloads"), std::nullopt, at("file/Downloads"), "Not a directory"},
      {"~/x/y", std::nullopt, at("file"), at("file/x/y"), "Not a directory"},
      {at("file"), std::nullopt, std::nullopt, at("file"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = resolve_download_dir(c.configured, c.downloads, c.home);
    ASSERT_FALSE(r.ok()) << *r;
    const std::string prefix = "Cannot create download directory " + c.path + ": ";
    EXPECT_EQ(r.error().message.substr(0, prefix.size()), prefix) << r.error().message;
    EXPECT_GT(r.error().message.size(), prefix.size()) << "the I/O error is missing";
    if (!c.io_error.empty()) {
      EXPECT_EQ(r.error().message, prefix + c.io_error);
    }
  }
}

// The user's download directory while user-dirs.dirs is edited: each
// download reads the file as it is then, on whatever thread the download
// runs, and GLib's own copy (which GTK, the engine and GIO's worker threads
// read and keep pointers into) is never reloaded under them.
TEST_F(DownloadDir, FollowsAnEditedUserDirsWhileOtherThreadsReadGLibsCopy) {
  const fs::path config_home = at("config");
  fs::create_directories(config_home);
  const char* saved = getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
  setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
  // Edited as editors and xdg-user-dirs-update do: a new file renamed over
  // the old one.
  auto name_download_dir = [&](const std::string& dir) {
    const fs::path next = config_home / "user-dirs.dirs.new";
    std::ofstream(next) << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"" << dir << "\"\n";
    fs::rename(next, config_home / "user-dirs.dirs");
  };
  const std::string a = at("a"), b = at("b"), c = at("c");
  name_download_dir(a);
  Configuration config;  // no download_dir of its own: the user's directory

  // What GTK or the engine would see; a program that reloaded GLib's copy
  // would change it, and free the string under this reader.
  const char* glib_first = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const std::string glib_value = glib_first ? glib_first : "(none)";

  std::atomic<bool> stop{false};
  std::atomic<bool> glib_changed{false};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    for (int i = 0; !stop; ++i) name_download_dir(i % 2 ? b : a);
  });
  threads.emplace_back([&] {
    while (!stop) {
      const char* now = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
      if ((now ? std::string(now) : std::string("(none)")) != glib_value) glib_changed = true;
    }
  });
  // Downloads on four threads, until each has been given both directories
  // (at most ten seconds).
  constexpr int kDownloads = 4;
  std::vector<std::set<std::string>> seen(kDownloads);
  std::vector<std::thread> downloads;
  for (int d = 0; d < kDownloads; ++d)
    downloads.emplace_back([&, d] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline && !(seen[d].count(a) && seen[d].count(b))) {
        auto dir = resolve_download_dir(config);
        seen[d].insert(dir ? *dir : "error: " + dir.error().message);
      }
    });
  for (auto& t : downloads) t.join();
  stop = true;
  for (auto& t : threads) t.join();

  for (int d = 0; d < kDownloads; ++d) EXPECT_EQ(seen[d], (std::set<std::string>{a, b})) << "download thread " << d;
  EXPECT_FALSE(glib_changed) << "GLib's copy was reloaded";
  // The next download after the last edit goes where it says.
  name_download_dir(c);
  auto next = resolve_download_dir(config);
  ASSERT_TRUE(next.ok()) << next.error().message;
  EXPECT_EQ(*next, c);
  EXPECT_TRUE(fs::is_directory(c));

  if (before)
    setenv("XDG_CONFIG_HOME", before->c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// ---- sanitize_filename ----

TEST(DownloadFileName, KeepsTheLastNonBlankPiece) {
  struct Case {
    std::string suggested;
    std::string expected;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"a/b/c.txt", "c.txt"},
      {"a\\b\\c.txt", "c.txt"},
      {"a\\b/c.txt", "c.txt"},
      {"c.txt/ ", "c.txt"},
      {"c.txt\\\t/", "c.txt"},
      {"  report.pdf \n", "report.pdf"},
      {"\u3000report.pdf\u00a0\u2003", "report.pdf"},  // Unicode white space
      {"my  report .pdf", "my  report .pdf"},          // inner blanks stay
      {"", "download"},
      {"   ", "download"},
      {"/\\/ / ", "download"},
      {"..", "download"},
      {"x/..", "download"},
      {".", "download"},
      {"x/ . ", "download"},  // the last non-blank piece decides; x is not reached
      {"...", "..."},         // an ordinary (hidden) name
      {" .. ", "download"},
      {". .", ". ."},
      {"a/. . .", ". . ."},
      {"..report", "..report"},
      {"report..", "report.."},
      {".hidden", ".hidden"},
      {"a:b*?\"<>|.txt", "a:b*?\"<>|.txt"},
      {"bell\x07.txt", "bell_.txt"},  // see ReplacesControlAndDirectionCharacters
      {"报告 2024.pdf", "报告 2024.pdf"},
      {"\u200breport", "\u200breport"},  // zero-width space is not white space
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_filename(c.suggested), c.expected) << '"' << c.suggested << '"';
}

// Control characters (C0, DEL, C1) and the characters that turn the
// direction of text become '_', as the engine makes them in the names it
// suggests; white space around the name goes first, and everything else
// stays.
TEST(DownloadFileName, ReplacesControlAndDirectionCharacters) {
  struct Case {
    std::string suggested;
    std::string expected;
  } cases[] = {
      {"a\nb.txt", "a_b.txt"},
      {"tab\there.txt", "tab_here.txt"},
      {"esc\x1b[31m.txt", "esc_[31m.txt"},
      {std::string("nul\0x.txt", 9), "nul_x.txt"},
      {"\x01\x1f\x7f.txt", "___.txt"},
      {"c1\u0080\u0085\u009f.txt", "c1___.txt"},
      {"\u202egpj.exe", "_gpj.exe"},
      {"\u202a\u202b\u202c\u202d\u202e|\u2066\u2067\u2068\u2069|\u200e\u200f\u061c", "_____|____|___"},
      {" \n report.pdf\t\u0085", "report.pdf"},  // white space around the name is trimmed, not replaced
      {"a\u00a0b\u2028c", "a\u00a0b\u2028c"},    // white space inside stays
      {"\u200bzw\u200dj\ufeff.txt", "\u200bzw\u200dj\ufeff.txt"},  // other invisible characters stay
      {"\u00a0\u0085", "download"},
      {"\u202e", "_"},
      {"x/\x01", "_"},
      {"d\u00e9j\u00e0 vu \u62a5\u544a.pdf", "d\u00e9j\u00e0 vu \u62a5\u544a.pdf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sanitize_filename(c.suggested), c.expected) << testing::PrintToString(c.suggested);
}

// A name too long for the file system is cut to 255 bytes, keeping its
// extension and never cutting a UTF-8 sequence.
TEST(DownloadFileName, ShortensNamesTooLongForTheFileSystem) {
  const std::string x251(251, 'x');
  struct Case {
    std::string suggested;
    std::string expected;
  } cases[] = {
      {std::string(255, 'y'), std::string(255, 'y')},
      {std::string(256, 'y'), std::string(255, 'y')},
      {std::string(300, 'x') + ".txt", x251 + ".txt"},
      {std::string(251, 'x') + ".txt", x251 + ".txt"},
      {"dir/" + std::string(300, 'x') + ".tar.gz", std::string(252, 'x') + ".gz"},
      {[] {
         std::string e;
         for (int i = 0; i < 200; ++i) e += "\u00e9";
         return e + ".pdf";
       }(),
       [] {
         std::string e;
         for (int i = 0; i < 125; ++i) e += "\u00e9";
         return e + ".pdf";
       }()},
      {[] {
         std::string e;
         for (int i = 0; i < 100; ++i) e += "\u62a5";
         return e;
       }(),
       [] {
         std::string e;
         for (int i = 0; i < 85; ++i) e += "\u62a5";
         return e;
       }()},
      {"." + std::string(300, 'h'), "." + std::string(254, 'h')},
      // An "extension" of over 64 bytes is cut like the rest of the name.
      {"a." + std::string(300, 'b'), "a." + std::string(253, 'b')},
      {std::string(200, 'x') + "." + std::string(80, 'e'), std::string(200, 'x') + "." + std::string(54, 'e')},
      {std::string(250, 'x') + "." + std::string(60, 'e'), std::string(194, 'x') + "." + std::string(60, 'e')},
      // Replaced first: the control characters count as '_'.
      {std::string(300, '\x01') + ".txt", std::string(251, '_') + ".txt"},
  };
  for (const auto& c : cases) {
    const std::string got = sanitize_filename(c.suggested);
    EXPECT_EQ(got, c.expected) << c.suggested.size() << " bytes: " << c.suggested.substr(0, 20);
    EXPECT_LE(got.size(), kMaxFileNameBytes);
    EXPECT_TRUE(g_utf8_validate(got.data(), static_cast<gssize>(got.size()), nullptr));
  }
}

TEST(DownloadFileName, InvalidUtf8IsReplacedNotMisread) {
  // A truncated three-byte sequence would read as U+0020 if decoded blindly.
  EXPECT_EQ(sanitize_filename("a\xFF.txt"), "a\uFFFD.txt");
  EXPECT_EQ(sanitize_filename("x\xE0\xA0"), "x\uFFFD\uFFFD");
  EXPECT_EQ(sanitize_filename("dir/\xE0\xA0"), "\uFFFD\uFFFD");
}

// ---- download_path_in ----

TEST(DownloadPathIn, JoinsOneNameAndRefusesAnythingElse) {
  struct Case {
    std::string dir;
    std::string name;
    std::optional<std::string> expected;
  } cases[] = {
      {"/d", "a.txt", "/d/a.txt"},
      {"/d/", "a.txt", "/d/a.txt"},
      {"/", "a.txt", "/a.txt"},
      {"/d", "...x", "/d/...x"},
      {"/d", std::string("a\0b", 3), std::nullopt},  // refused, not cut at the NUL
      {std::string("/d\0/x", 5), "a", std::nullopt},
      {"/d", "", std::nullopt},
      {"/d", ".", std::nullopt},
      {"/d", "..", std::nullopt},
      {"/d", "a/b", std::nullopt},
      {"/d", "../x", std::nullopt},
      {"", "a", std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = download_path_in(c.dir, c.name);
    SCOPED_TRACE(testing::PrintToString(c.dir) + " " + testing::PrintToString(c.name));
    if (c.expected) {
      ASSERT_TRUE(r.ok()) << r.error().message;
      EXPECT_EQ(*r, *c.expected);
    } else {
      EXPECT_FALSE(r.ok()) << *r;
    }
  }
}

// ---- unique_download_path ----

using DownloadUniquePath = DownloadTempDir;

TEST_F(DownloadUniquePath, CountsOnUntilFree) {
  struct Case {
    std::vector<std::string> present;
    std::string name;
    std::string expected;
  } cases[] = {
      {{}, "report.pdf", "report.pdf"},
      {{"report.pdf"}, "report.pdf", "report-1.pdf"},
      {{"report.pdf", "report-1.pdf"}, "report.pdf", "report-2.pdf"},
      {{"report-2024.pdf"}, "report-2024.pdf", "report-2025.pdf"},
      {{"a-007.txt"}, "a-007.txt", "a-8.txt"},
      {{"a-+7.txt"}, "a-+7.txt", "a-8.txt"},
      {{"a-+7.txt", "a-8.txt"}, "a-+7.txt", "a-9.txt"},
      {{"a-"}, "a-", "a--1"},
      {{"a-+"}, "a-+", "a-+-1"},
      {{"a-b"}, "a-b", "a-b-1"},
      {{"a--5"}, "a--5", "a--6"},
      {{"a-1-"}, "a-1-", "a-1--1"},
      {{"a- 5"}, "a- 5", "a- 5-1"},
      {{"a-4294967296.txt"}, "a-4294967296.txt", "a-4294967296-1.txt"},  // too large to be a counter
      {{"README"}, "README", "README-1"},
      {{".profile"}, ".profile", ".profile-1"},
      {{"archive.tar.gz"}, "archive.tar.gz", "archive.tar-1.gz"},
      {{"x.tar-3.gz"}, "x.tar-3.gz", "x.tar-4.gz"},
      {{"name."}, "name.", "name-1."},
      {{"..."}, "...", "..-1."},
      {{"v1.2-3"}, "v1.2-3", "v1-1.2-3"},  // the dot splits first; "v1" has no dash
      {{"b\xFF.txt"}, "b\xFF.txt", "b\uFFFD-1.txt"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = "case" + std::to_string(n++);
    fs::create_directories(at(dir));
    for (const auto& p : c.present) touch(dir + "/" + p);
    EXPECT_EQ(unique_download_path(at(dir + "/" + c.name)), at(dir + "/" + c.expected));
  }
}

// The sequence's names, whether found one by one or counted from the start.
TEST(DownloadNameSequence, CountingFromTheStartGivesTheSameNames) {
  for (const std::string name : {"report.pdf", "report-2024.pdf", "a-+7.txt", "a-", "a-b", "README", ".profile",
                                 "archive.tar.gz", "name.", "...", "v1.2-3", "b\xFF.txt", "/d/x-0", "rel/x.y"}) {
    std::string step = name;
    for (std::uint64_t k = 1; k <= 25; ++k) {
      auto next = next_download_path(step);
      ASSERT_TRUE(next) << name << " " << k;
      step = *next;
      EXPECT_EQ(nth_download_path(name, k), step) << name << " " << k;
    }
  }
  EXPECT_EQ(nth_download_path("r.pdf", 0), "r.pdf");
  EXPECT_EQ(nth_download_path("a-4294967290.txt", 5), "a-4294967295.txt");
  EXPECT_EQ(nth_download_path("a-4294967290.txt", 6), std::nullopt);
  EXPECT_EQ(nth_download_path("a.txt", 4294967295u), "a-4294967295.txt");
  EXPECT_EQ(nth_download_path("a.txt", 4294967296u), std::nullopt);
}

// A counter added to a name of the full length shortens its stem, never the
// counter or the extension.
TEST(DownloadNameSequence, CountersFitTheFileSystem) {
  const std::string base = "/d/" + std::string(251, 'x') + ".txt";
  EXPECT_EQ(nth_download_path(base, 1), "/d/" + std::string(249, 'x') + "-1.txt");
  EXPECT_EQ(nth_download_path(base, 10), "/d/" + std::string(248, 'x') + "-10.txt");
  EXPECT_EQ(nth_download_path(base, 4294967295u), "/d/" + std::string(240, 'x') + "-4294967295.txt");
  std::string e;
  for (int i = 0; i < 125; ++i) e += "\u00e9";
  // 250 bytes of two-byte letters: a whole letter goes for the counter.
  EXPECT_EQ(nth_download_path(e + ".pdf", 1), e.substr(0, 248) + "-1.pdf");
  std::set<std::string> names;
  for (std::uint64_t k = 0; k < 2000; ++k) names.insert(*nth_download_path(base, k));
  EXPECT_EQ(names.size(), 2000u);
}

// Finding a free name costs a bounded number of checks, however many names
// are taken: the first free one when the taken ones form a run from the
// start, and a free one in any case.
TEST(DownloadNameSequence, FindingAFreeNameTakesFewChecks) {
  constexpr std::uint64_t kAll = 4294967296u;
  const std::uint64_t runs[] = {0, 1, 2, 9, 10, 11, 19, 20, 21, 100, 1000, 65537, 123456789, 4294967295u, kAll};
  for (std::uint64_t run : runs) {
    int checks = 0;
    auto taken = [&](const std::string& path) {
      ++checks;
      const std::string name = path.substr(path.rfind('/') + 1);
      if (name == "report.pdf") return run > 0;
      return std::stoull(name.substr(7, name.size() - 11)) < run;  // report-<k>.pdf
    };
    auto place = find_free_download_path("/d/report.pdf", 0, taken);
    if (run == kAll)
      EXPECT_EQ(place, std::nullopt);
    else
      EXPECT_EQ(place, run);
    EXPECT_LE(checks, 90) << run;
  }
  // Gaps in the run: a free place is found, though not always the first.
  auto place_of = [](const std::string& path) -> std::uint64_t {
    const std::string name = path.substr(path.rfind('/') + 1);
    return name == "r" ? 0 : std::stoull(name.substr(2));  // r-<k>
  };
  for (std::uint64_t from : {std::uint64_t{0}, std::uint64_t{12}, std::uint64_t{31}}) {
    int checks = 0;
    auto taken = [&](const std::string& path) {
      ++checks;
      const std::uint64_t k = place_of(path);
      return k <= 20 || (k >= 22 && k <= 600) || (k >= 900 && k <= 1000);
    };
    auto place = find_free_download_path("/d/r", from, taken);
    ASSERT_TRUE(place);
    checks = 0;
    EXPECT_FALSE(taken("/d/r-" + std::to_string(*place))) << *place;
    EXPECT_GE(*place, from);
  }
  // Names put at every place the search looks at in order, up to the end:
  // the places tried at random find a free one.
  for (int i = 0; i < 20; ++i) {
    int checks = 0;
    auto taken = [&](const std::string& path) {
      ++checks;
      const std::uint64_t k = place_of(path);
      return k < 10 || k % 10 == 9 || k == 4294967295u;
    };
    auto place = find_free_download_path("/d/r", 0, taken);
    ASSERT_TRUE(place);
    EXPECT_NE(*place % 10, 9u);
    EXPECT_LE(checks, 90);
  }
  // Up to the end of a counted sequence.
  int checks = 0;
  EXPECT_EQ(find_free_download_path("/d/a-4294967200", 0, [&](const std::string&) { return ++checks, true; }),
            std::nullopt);
  EXPECT_LE(checks, 90);
  EXPECT_EQ(find_free_download_path("/d/a-4294967200", 95, [](const std::string&) { return false; }), 95u);
  EXPECT_EQ(find_free_download_path("/d/a-4294967200", 96, [](const std::string&) { return false; }), std::nullopt);
}

TEST_F(DownloadUniquePath, CounterLimitReturnsTheGivenPath) {
  touch("a-4294967295.txt");
  EXPECT_EQ(unique_download_path(at("a-4294967295.txt")), at("a-4294967295.txt"));
  // The limit is reached on the way: the answer is the starting path, not the last one tried.
  touch("b-4294967294.txt");
  touch("b-4294967295.txt");
  EXPECT_EQ(unique_download_path(at("b-4294967294.txt")), at("b-4294967294.txt"));
}

TEST_F(DownloadUniquePath, ExistenceFollowsSymbolicLinks) {
  touch("target.txt");
  fs::create_directory(at("folder.d"));
  fs::create_symlink(at("missing"), at("dangling.txt"));
  fs::create_symlink(at("target.txt"), at("link.txt"));
  EXPECT_EQ(unique_download_path(at("dangling.txt")), at("dangling.txt"));
  EXPECT_EQ(unique_download_path(at("link.txt")), at("link-1.txt"));
  EXPECT_EQ(unique_download_path(at("folder.d")), at("folder-1.d"));
}

TEST_F(DownloadUniquePath, RelativePathStaysRelative) {
  touch("r.pdf");
  const fs::path old = fs::current_path();
  fs::current_path(root_);
  const std::string result = unique_download_path("r.pdf");
  fs::current_path(old);
  EXPECT_EQ(result, "r-1.pdf");
}

// ---- create_download_file ----

using DownloadCreate = DownloadTempDir;

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(DownloadCreate, MakesANewFileUnderTheFirstFreeName) {
  auto fresh = create_download_file(at("new.pdf"));
  ASSERT_TRUE(fresh.ok()) << fresh.error().message;
  EXPECT_EQ(fresh->path, at("new.pdf"));
  EXPECT_EQ(::write(fresh->fd, "abc", 3), 3);
  ::close(fresh->fd);
  EXPECT_EQ(read_all(at("new.pdf")), "abc");

  touch("report.pdf");
  auto next = create_download_file(at("report.pdf"));
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next->path, at("report-1.pdf"));
  ::close(next->fd);
  EXPECT_EQ(read_all(at("report.pdf")), "x");
}

// The look counts a link that points nowhere as free, the create-new open
// does not: the download goes on to the next name, and never writes through
// a link to where it points.
TEST_F(DownloadCreate, NeverThroughASymbolicLink) {
  fs::create_symlink(at("outside/secret"), at("dangling.pdf"));
  fs::create_directory(at("outside"));
  auto r = create_download_file(at("dangling.pdf"));
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->path, at("dangling-1.pdf"));
  ::close(r->fd);
  EXPECT_FALSE(fs::exists(at("outside/secret")));
  EXPECT_TRUE(fs::is_symlink(at("dangling.pdf")));
}

TEST_F(DownloadCreate, GivesUpWithoutAFreeName) {
  touch("a-4294967295.txt");
  auto full = create_download_file(at("a-4294967295.txt"));
  ASSERT_FALSE(full.ok());
  EXPECT_EQ(full.error().kind, ErrorKind::AlreadyExists);
  EXPECT_EQ(full.error().message, "no free download filename");

  // Any other failure ends at once with its own error.
  touch("plain");
  auto through_file = create_download_file(at("plain/x.pdf"));
  ASSERT_FALSE(through_file.ok());
  EXPECT_EQ(through_file.error().kind, ErrorKind::NotADirectory);
  EXPECT_FALSE(create_download_file(at("x") + std::string("\0y", 2)).ok());
}

// A directory that already holds thousands of the name's sequence: the next
// name, found with a few checks.
TEST_F(DownloadCreate, AfterThousandsOfTheSameName) {
  touch("many/report.pdf");
  for (int k = 1; k < 3000; ++k) std::ofstream(root_ / "many" / ("report-" + std::to_string(k) + ".pdf"));
  auto r = create_download_file(at("many/report.pdf"));
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->path, at("many/report-3000.pdf"));
  ::close(r->fd);
}

// A name of the full length gets its counter inside the length.
TEST_F(DownloadCreate, LongNamesStayWithinTheFileSystemsLimit) {
  const std::string name = std::string(251, 'x') + ".txt";
  for (const std::string& expected : {name, std::string(249, 'x') + "-1.txt", std::string(249, 'x') + "-2.txt"}) {
    auto r = create_download_file(at(name));
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->path, at(expected));
    ::close(r->fd);
  }
}

// Many downloads of one name at the same moment end under as many names.
TEST_F(DownloadCreate, SimultaneousDownloadsOfOneNameGetDistinctFiles) {
  constexpr int kThreads = 24;
  std::vector<std::string> paths(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      auto r = create_download_file(at("same.zip"));
      if (r) {
        paths[i] = r->path;
        const std::string mark = std::to_string(i);
        (void)!::write(r->fd, mark.data(), mark.size());
        ::close(r->fd);
      }
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> distinct(paths.begin(), paths.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads));
  EXPECT_FALSE(distinct.count(""));
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(read_all(paths[i]), std::to_string(i));
}

}  // namespace
}  // namespace zorv
