// Per-user base directories after the XDG rules, and the download directory
// that the user's user-dirs.dirs names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zorv {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
Result<std::string> user_config_dir();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
Result<std::string> user_data_dir();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
Result<std::string> user_cache_dir();

// `base` joined with `name` (g_build_filename), or the error of `base`.
Result<std::string> join_path(const Result<std::string>& base, const std::string& name);

// The longest user-dirs.dirs that is read (a few hundred bytes is usual).
inline constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

// The download directory that the user's user-dirs.dirs (in
// user_config_dir()) names, read from the file at each call, so that an
// edited file applies from the next call on; none when the file is missing,
// is not a regular file of at most kMaxUserDirsBytes, or names none. It
// shares nothing between calls: any thread may call it, and each caller
// gets its own copy.
//
// GLib's g_get_user_special_dir() is not used for this: it keeps what it read
// for the whole run, and g_reload_user_special_dirs_cache() frees the strings
// of the directories that changed, which GTK, WebKit and GIO (on its worker
// threads too) may be reading at that moment. The program never reloads
// GLib's copy.
std::optional<std::string> xdg_download_dir();

// The same on the text of a user-dirs.dirs, with `home` for "$HOME", read
// by GLib's rules: a line XDG_DOWNLOAD_DIR="value" (blanks and tabs
// allowed before the name and around '='), whose value starts with "$HOME"
// (a path below `home`, joined as g_build_filename does) or '/', and ends at
// the line's last '"', one trailing '/' dropped. Other lines, and lines of
// another form, are passed over; of several such lines the last counts;
// nothing after a NUL is read. An empty value names none.
std::optional<std::string> xdg_download_dir_in(std::string_view user_dirs, const std::string& home);

}  // namespace zorv
