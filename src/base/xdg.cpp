/*
 * Resolves the per-user XDG base directories from the environment, falling back to paths below
 * HOME. It finds the download directory by reading user-dirs.dirs through read_regular_file and
 * scanning its text line by line in xdg_download_dir_in, which keeps no state and works on any
 * text.
 */
#include "base/xdg.hpp"

#include <glib.h>

#include "base/files.hpp"
#include "base/glib_ptr.hpp"

namespace zorv {

namespace {

Result<std::string> xdg_dir(const char* var, const char* fallback) {
  const char* v = g_getenv(var);
  // An unset, empty or relative variable falls through to the fallback below HOME.
  if (v && g_path_is_absolute(v)) return std::string(v);
  const char* home = g_getenv("HOME");
  // An unset or empty HOME is an error rather than a relative path.
  if (!home || !*home) return Error(ErrorKind::NotFound, "could not determine the home directory");
  return to_string(GCharPtr(g_build_filename(home, fallback, nullptr)));
}

}  // namespace

Result<std::string> user_config_dir() { return xdg_dir("XDG_CONFIG_HOME", ".config"); }
Result<std::string> user_data_dir() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }
Result<std::string> user_cache_dir() { return xdg_dir("XDG_CACHE_HOME", ".cache"); }

std::optional<std::string> xdg_download_dir() {
  // An error from user_config_dir passes through join_path and yields none.
  auto path = join_path(user_config_dir(), "user-dirs.dirs");
  if (!path) return std::nullopt;
  auto text = read_regular_file(*path, kMaxUserDirsBytes);
  if (!text) return std::nullopt;
  const char* home = g_get_home_dir();
  return xdg_download_dir_in(*text, home ? home : "");
}

std::optional<std::string> xdg_download_dir_in(std::string_view user_dirs, const std::string& home) {
  constexpr std::string_view kName = "XDG_DOWNLOAD_DIR";
  constexpr std::string_view kHome = "$HOME";
  auto skip_blanks = [](std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  };
  if (auto nul = user_dirs.find('\0'); nul != std::string_view::npos) user_dirs = user_dirs.substr(0, nul);
  std::optional<std::string> found;
  while (!user_dirs.empty()) {
    const auto end = user_dirs.find('\n');
    std::string_view line = user_dirs.substr(0, end);
    // The last line need not end in a newline.
    user_dirs = end == std::string_view::npos ? std::string_view() : user_dirs.substr(end + 1);

    skip_blanks(line);
    if (!line.starts_with(kName)) continue;
    line.remove_prefix(kName.size());
    skip_blanks(line);
    if (!line.starts_with('=')) continue;
    line.remove_prefix(1);
    skip_blanks(line);
    if (!line.starts_with('"')) continue;
    line.remove_prefix(1);
    const bool below_home = line.starts_with(kHome);
    if (below_home)
      line.remove_prefix(kHome.size());
    else if (!line.starts_with('/'))
      continue;
    // The value ends at the line's last quote, so anything after it is ignored.
    const auto quote = line.rfind('"');
    if (quote == std::string_view::npos) continue;
    std::string value(line.substr(0, quote));
    if (value.ends_with('/')) value.pop_back();
    // Each matching line overwrites `found`, so the last one wins. E.g. "$HOME/Downloads/" with
    // home /home/u gives /home/u/Downloads.
    found = below_home ? to_string(GCharPtr(g_build_filename(home.c_str(), value.c_str(), nullptr))) : value;
  }
  // A value of "/" becomes empty once its slash is dropped, and so names none.
  if (!found || found->empty()) return std::nullopt;
  return found;
}

Result<std::string> join_path(const Result<std::string>& base, const std::string& name) {
  if (!base) return base.error();
  return to_string(GCharPtr(g_build_filename(base->c_str(), name.c_str(), nullptr)));
}

}  // namespace zorv
