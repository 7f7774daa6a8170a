#include "features/downloads/download_paths.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/windows.hpp"
#include "core/display_env.hpp"

namespace zorv {

namespace {

constexpr std::string_view kHomePrefix = "~/";

std::optional<std::string> non_empty(const char* s) {
  if (s == nullptr || *s == '\0') return std::nullopt;
  return std::string(s);
}

std::optional<std::string> home_dir() {
  if (auto home = non_empty(g_get_home_dir())) return home;
  return non_empty(g_getenv("HOME"));
}

// The XDG download directory. GLib caches it for the whole run, so the cache
// is reloaded first: an edited user-dirs.dirs applies to the next download.
std::optional<std::string> user_download_dir() {
  g_reload_user_special_dirs_cache();
  if (auto dir = non_empty(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD))) return dir;
  // No user-dirs set up: the conventional place below home.
  auto home = home_dir();
  if (!home) return std::nullopt;
  return (std::filesystem::path(*home) / "Downloads").string();
}

Error unknown_path() { return Error(ErrorKind::NotFound, "unknown path"); }

bool is_home_relative(std::string_view text) { return text == "~" || text.starts_with(kHomePrefix); }

// stat() follows symbolic links, so a dangling link counts as free. A path
// with a NUL in it cannot name a file at all.
bool path_exists(const std::string& path) {
  if (path.find('\0') != std::string::npos) return false;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A path split into its parent and last component, the way the standard path
// iteration sees it: trailing separators and "." components are skipped, and
// a last component of ".." or an empty path has no name.
struct SplitPath {
  std::string parent;
  std::optional<std::string> name;
};

SplitPath split_last_component(std::string_view path) {
  while (true) {
    if (path.size() > 1 && path.ends_with('/')) {
      path.remove_suffix(1);
    } else if (path.ends_with("/.")) {
      path.remove_suffix(1);
    } else {
      break;
    }
  }
  if (path == "/" || path.empty() || path == ".") return {std::string(path), std::nullopt};
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string_view parent = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
  if (parent.size() > 1) parent.remove_suffix(1);  // keep "/" for the root
  if (name == "..") return {std::string(path), std::nullopt};
  return {std::string(parent), std::string(name)};
}

std::string join_name(const std::string& parent, const std::string& name) {
  if (parent.empty()) return name;
  if (parent.ends_with('/')) return parent + name;
  return parent + "/" + name;
}

// Stem and extension at the last dot. A leading dot belongs to the stem, and
// ".." is all stem.
void split_stem(std::string_view name, std::string_view& stem, std::optional<std::string_view>& extension) {
  const auto dot = name.rfind('.');
  if (name == ".." || dot == std::string_view::npos || dot == 0) {
    stem = name;
    extension.reset();
    return;
  }
  stem = name.substr(0, dot);
  extension = name.substr(dot + 1);
}

// An unsigned 32-bit number in decimal, with an optional leading '+'.
std::optional<std::uint32_t> parse_counter(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

Result<std::string> resolve_download_dir(const shell::App& app) {
  const auto state = app.try_state<MultiWindowState>();
  if (!state) return resolve_download_dir(std::nullopt, std::nullopt, std::nullopt);
  const std::string& configured = state->config.download_dir;
  // Only the directory the configuration asks for is looked up.
  std::optional<std::string> downloads;
  std::optional<std::string> home;
  if (configured.empty()) {
    downloads = user_download_dir();
  } else if (is_home_relative(configured)) {
    home = home_dir();
  }
  return resolve_download_dir(configured, downloads, home);
}

Result<std::string> resolve_download_dir(const std::optional<std::string>& configured,
                                         const std::optional<std::string>& user_download_dir,
                                         const std::optional<std::string>& home_dir) {
  if (!configured) return Error(ErrorKind::NotFound, "Missing app download configuration");
  const std::string& text = *configured;

  std::string dir;
  if (text.empty()) {
    if (!user_download_dir) return unknown_path();
    dir = *user_download_dir;
  } else {
    if (is_home_relative(text)) {
      if (!home_dir) return unknown_path();
      const std::string_view rest = text == "~" ? std::string_view() : std::string_view(text).substr(kHomePrefix.size());
      if (rest.starts_with('/'))
        return Error(ErrorKind::InvalidInput, "Download directory after ~/ must be relative to the home directory");
      // For "~" this is the home directory with a trailing separator.
      dir = (std::filesystem::path(*home_dir) / std::filesystem::path(std::string(rest))).string();
    } else {
      dir = text;
    }
    if (dir.empty() || !dir.starts_with('/') || text.find('\0') != std::string::npos)
      return Error(ErrorKind::InvalidInput, "Download directory must be an absolute path or ~/path");
  }

  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    return Error(error_kind_from_errno(ec.value()), "Cannot create download directory " + dir + ": " + ec.message());
  }
  return dir;
}

std::string sanitize_filename(std::string_view suggested) {
  // White space is only recognised in valid UTF-8; stray bytes become U+FFFD
  // rather than being misread.
  const std::string text = make_valid_utf8(suggested);
  std::string_view rest = text;
  while (true) {
    const auto sep = rest.find_last_of("/\\");
    const std::string_view piece = sep == std::string_view::npos ? rest : rest.substr(sep + 1);
    const std::string_view trimmed = trim_white_space(piece);
    if (!trimmed.empty()) {
      if (trimmed == "." || trimmed == "..") return "download";
      return std::string(trimmed);
    }
    if (sep == std::string_view::npos) return "download";
    rest = rest.substr(0, sep);
  }
}

std::optional<std::string> next_download_path(const std::string& path) {
  const SplitPath split = split_last_component(path);
  std::string_view stem_bytes;
  std::optional<std::string_view> extension_bytes;
  if (split.name) split_stem(*split.name, stem_bytes, extension_bytes);
  const std::string stem = make_valid_utf8(stem_bytes);

  std::string new_stem;
  const auto dash = stem.rfind('-');
  const auto counter = dash == std::string::npos ? std::nullopt : parse_counter(std::string_view(stem).substr(dash + 1));
  if (counter) {
    if (*counter == std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    new_stem = stem.substr(0, dash) + "-" + std::to_string(*counter + 1);
  } else {
    new_stem = stem + "-1";
  }

  std::string name = new_stem;
  if (extension_bytes) name += "." + make_valid_utf8(*extension_bytes);
  return join_name(split.parent, name);
}

std::string unique_download_path(const std::string& path) {
  std::string current = path;
  while (path_exists(current)) {
    auto next = next_download_path(current);
    if (!next) return path;
    current = std::move(*next);
  }
  return current;
}

Result<CreatedFile> create_download_file(const std::string& path) {
  if (path.find('\0') != std::string::npos) return Error(ErrorKind::InvalidInput, "path contains a NUL character");
  constexpr int kAttempts = 100;
  std::string candidate = unique_download_path(path);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return CreatedFile{fd, candidate};
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EEXIST) return Error::from_errno(err);
    // Taken since we looked (or a link that points nowhere, which the look
    // counts as free): on to the next name, never the same one again.
    auto next = next_download_path(candidate);
    if (!next) break;
    candidate = unique_download_path(*next);
  }
  return Error(ErrorKind::AlreadyExists, "no free download filename");
}

Result<std::string> download_path_in(std::string_view dir, std::string_view name) {
  if (dir.find('\0') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return Error(ErrorKind::InvalidInput, "download path contains a NUL character");
  if (dir.empty()) return Error(ErrorKind::InvalidInput, "no download directory");
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos)
    return Error(ErrorKind::InvalidInput, "download name is not a single file name");
  std::string path(dir);
  if (!path.ends_with('/')) path += '/';
  path += name;
  return path;
}

}  // namespace zorv
