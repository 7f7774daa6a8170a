#include "base/xdg.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace zorv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The download directory of a user-dirs.dirs, as GLib 2.74 reads the file
// when it first loads it (each expectation was seen from
// g_get_user_special_dir with the same file and home).
TEST(UserDirs, DownloadDirectoryReadAsGLibReadsIt) {
  const std::string home = "/home/u";
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> expected;
  } cases[] = {
      {"below home", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "/home/u/Downloads"},
      {"absolute", "XDG_DOWNLOAD_DIR=\"/data/dl\"\n", "/data/dl"},
      {"blanks and tabs around", "  \t XDG_DOWNLOAD_DIR \t= \t\"/data/spaced\"\n", "/data/spaced"},
      {"among the other directories",
       "# written by xdg-user-dirs-update\n"
       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n"
       "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
       "/home/u/Téléchargements"},
      {"home itself", "XDG_DOWNLOAD_DIR=\"$HOME\"\n", "/home/u"},
      {"one trailing slash dropped", "XDG_DOWNLOAD_DIR=\"/data/dl/\"\n", "/data/dl"},
      {"only one trailing slash dropped", "XDG_DOWNLOAD_DIR=\"$HOME/a/b//\"\n", "/home/u/a/b/"},
      {"home with a trailing slash", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", "/home/u"},
      {"joined to home as a file name", "XDG_DOWNLOAD_DIR=\"$HOMEx\"\n", "/home/u/x"},
      {"doubled separator after home", "XDG_DOWNLOAD_DIR=\"$HOME//x\"\n", "/home/u/x"},
      {"the last of several lines", "XDG_DOWNLOAD_DIR=\"/first\"\nXDG_DOWNLOAD_DIR=\"/second\"\n", "/second"},
      {"a malformed later line is passed over", "XDG_DOWNLOAD_DIR=\"/valid\"\nXDG_DOWNLOAD_DIR=\"invalid\"\n",
       "/valid"},
      {"up to the last quote of the line", "XDG_DOWNLOAD_DIR=\"/a\"b\"\n", "/a\"b"},
      {"a comment after the value", "XDG_DOWNLOAD_DIR=\"/a\" # note\n", "/a"},
      {"quotes after the value end it", "XDG_DOWNLOAD_DIR=\"$HOME\"/x\n", "/home/u"},
      {"backslashes are kept", "XDG_DOWNLOAD_DIR=\"/x\\\"y\"\n", "/x\\\"y"},
      {"carriage return at the end", "XDG_DOWNLOAD_DIR=\"/crlf\"\r\n", "/crlf"},
      {"no line end at the end", "XDG_DOWNLOAD_DIR=\"/last\"", "/last"},
      {"dots are kept", "XDG_DOWNLOAD_DIR=\"$HOME/../up\"\n", "/home/u/../up"},
      {"the root names none", "XDG_DOWNLOAD_DIR=\"/\"\n", std::nullopt},
      {"unquoted", "XDG_DOWNLOAD_DIR=$HOME/unquoted\n", std::nullopt},
      {"single quotes", "XDG_DOWNLOAD_DIR='/single'\n", std::nullopt},
      {"relative", "XDG_DOWNLOAD_DIR=\"rel/x\"\n", std::nullopt},
      {"empty", "XDG_DOWNLOAD_DIR=\"\"\n", std::nullopt},
      {"no closing quote", "XDG_DOWNLOAD_DIR=\"/open\n", std::nullopt},
      {"commented out", "# XDG_DOWNLOAD_DIR=\"/comment\"\n", std::nullopt},
      {"exported", "export XDG_DOWNLOAD_DIR=\"/exported\"\n", std::nullopt},
      {"another name", "XDG_DOWNLOAD_DIRS=\"/x\"\nxdg_download_dir=\"/lower\"\n", std::nullopt},
      {"nothing after a NUL", "XDG_DOWNLOAD_DIR=\"/nul\0after\"\nXDG_DOWNLOAD_DIR=\"/later\"\n"s, std::nullopt},
      {"no text", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(xdg_download_dir_in(c.text, home), c.expected) << c.name;
  EXPECT_EQ(xdg_download_dir_in("XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n", "/"), "/dl");
}

// The file itself: read again at each call, and only a regular file.
TEST(UserDirs, DownloadDirectoryFromTheFileAtEachCall) {
  std::string tmpl = (fs::temp_directory_path() / "zorv-xdg-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path root = tmpl;
  const char* saved = getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
  setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  const fs::path file = root / "user-dirs.dirs";

  EXPECT_EQ(xdg_download_dir(), std::nullopt) << "no file";
  std::ofstream(file) << "XDG_DOWNLOAD_DIR=\"/data/one\"\n";
  EXPECT_EQ(xdg_download_dir(), "/data/one");
  std::ofstream(file) << "XDG_DOWNLOAD_DIR=\"/data/two\"\n";
  EXPECT_EQ(xdg_download_dir(), "/data/two") << "an edit applies to the next call";
  std::ofstream(file) << "XDG_DESKTOP_DIR=\"/data/desk\"\n";
  EXPECT_EQ(xdg_download_dir(), std::nullopt) << "a file that names none names none, whatever it named before";
  std::ofstream(file) << std::string(kMaxUserDirsBytes, '#') << "\nXDG_DOWNLOAD_DIR=\"/data/big\"\n";
  EXPECT_EQ(xdg_download_dir(), std::nullopt) << "a file beyond the bound";
  fs::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(xdg_download_dir(), std::nullopt) << "a FIFO, read without waiting for a writer";

  if (before)
    setenv("XDG_CONFIG_HOME", before->c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace zorv
