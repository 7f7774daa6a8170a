#include "features/downloads/download_paths.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "base/utf8.hpp"
#include "base/xdg.hpp"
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

// The XDG download directory, read afresh for each download (an edited
// user-dirs.dirs applies to the next one) and never through GLib's shared
// copy, which other threads read (see xdg_download_dir).
std::optional<std::string> user_download_dir() {
  if (auto dir = xdg_download_dir()) return dir;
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

// The place of the last name of a sequence: its counter cannot grow beyond
// the largest 32-bit number.
constexpr std::uint64_t kLastCounter = std::numeric_limits<std::uint32_t>::max();

// The counter a name already carries (the number after the last dash of
// its stem), if any.
std::optional<std::uint32_t> counter_of(const std::string& stem) {
  const auto dash = stem.rfind('-');
  if (dash == std::string::npos) return std::nullopt;
  return parse_counter(std::string_view(stem).substr(dash + 1));
}

// Control characters and the characters that change the direction of text.
bool is_control_or_bidi(gunichar c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The longest start of `text` of at most `max` bytes that ends between two
// UTF-8 sequences.
std::string_view cut_utf8(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Longer than this, the text after a name's last dot is no extension worth
// keeping whole when the name must be cut.
constexpr std::size_t kMaxKeptExtensionBytes = 64;

}  // namespace

Result<std::string> resolve_download_dir(const Configuration& config) {
  const std::string& configured = config.app.download_dir;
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
      const std::string_view rest =
          text == "~" ? std::string_view() : std::string_view(text).substr(kHomePrefix.size());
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

std::string replace_control_characters(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x80) {
      out += is_control_or_bidi(byte) ? '_' : name[i];
      ++i;
      continue;
    }
    const char* p = name.data() + i;
    const gunichar c = g_utf8_get_char_validated(p, static_cast<gssize>(name.size() - i));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out += name[i++];  // not UTF-8: left as it is
      continue;
    }
    const std::size_t len = static_cast<std::size_t>(g_utf8_next_char(p) - p);
    if (is_control_or_bidi(c))
      out += '_';
    else
      out.append(p, len);
    i += len;
  }
  return out;
}

std::string fit_file_name(std::string_view stem, std::string_view suffix, std::string_view extension) {
  std::string name;
  if (stem.size() + suffix.size() + extension.size() <= kMaxFileNameBytes) {
    name.append(stem).append(suffix).append(extension);
    return name;
  }
  if (extension.size() > kMaxKeptExtensionBytes) {
    // Cut as one piece; the suffix, which tells the names of a sequence
    // apart, stays whole at the end.
    const std::string whole = std::string(stem) + std::string(extension);
    name.append(cut_utf8(whole, kMaxFileNameBytes - suffix.size())).append(suffix);
    return name;
  }
  name.append(cut_utf8(stem, kMaxFileNameBytes - suffix.size() - extension.size())).append(suffix).append(extension);
  return name;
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
      std::string name = replace_control_characters(trimmed);
      if (name.size() <= kMaxFileNameBytes) return name;
      std::string_view stem;
      std::optional<std::string_view> extension;
      split_stem(name, stem, extension);
      return fit_file_name(stem, "", extension ? "." + std::string(*extension) : std::string());
    }
    if (sep == std::string_view::npos) return "download";
    rest = rest.substr(0, sep);
  }
}

std::optional<std::string> nth_download_path(const std::string& path, std::uint64_t steps) {
  if (steps == 0) return path;
  if (steps > kLastCounter) return std::nullopt;
  const SplitPath split = split_last_component(path);
  std::string_view stem_bytes;
  std::optional<std::string_view> extension_bytes;
  if (split.name) split_stem(*split.name, stem_bytes, extension_bytes);
  const std::string stem = make_valid_utf8(stem_bytes);

  // A name that carries a counter is counted on; any other gets one.
  std::string_view prefix = stem;
  std::uint64_t number = steps;
  if (auto counter = counter_of(stem)) {
    prefix = std::string_view(stem).substr(0, stem.rfind('-'));
    number += *counter;
  }
  if (number > kLastCounter) return std::nullopt;
  const std::string extension = extension_bytes ? "." + make_valid_utf8(*extension_bytes) : std::string();
  return join_name(split.parent, fit_file_name(prefix, "-" + std::to_string(number), extension));
}

std::optional<std::string> next_download_path(const std::string& path) { return nth_download_path(path, 1); }

std::optional<std::uint64_t> find_free_download_path(const std::string& path, std::uint64_t from,
                                                     const std::function<bool(const std::string&)>& exists) {
  // The place of the sequence's last name.
  std::uint64_t last = kLastCounter;
  {
    const SplitPath split = split_last_component(path);
    std::string_view stem;
    std::optional<std::string_view> extension;
    if (split.name) split_stem(*split.name, stem, extension);
    if (auto counter = counter_of(make_valid_utf8(stem))) last -= *counter;
  }
  auto taken = [&](std::uint64_t place) { return exists(*nth_download_path(path, place)); };

  // The names downloads make follow each other without a gap: in turn first.
  constexpr std::uint64_t kInTurn = 10;
  std::uint64_t place = from;
  for (std::uint64_t i = 0; i < kInTurn; ++i, ++place) {
    if (place > last) return std::nullopt;
    if (!taken(place)) return place;
  }
  // Then ever further on, until a free place...
  std::uint64_t lo = place - 1;  // taken
  for (std::uint64_t step = kInTurn; lo < last; step *= 2) {
    std::uint64_t hi = last - lo < step ? last : lo + step;
    if (taken(hi)) {
      lo = hi;
      continue;
    }
    // ...and the first free one between the last taken and that.
    while (hi - lo > 1) {
      const std::uint64_t mid = lo + (hi - lo) / 2;
      if (taken(mid))
        lo = mid;
      else
        hi = mid;
    }
    return hi;
  }
  // Every place looked at was taken, up to the sequence's end: someone put
  // names at just those places. A few places anywhere in the sequence.
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int i = 0; i < 16; ++i) {
    const std::uint64_t at = from + random() % (last - from + 1);
    if (!taken(at)) return at;
  }
  return std::nullopt;
}

std::string unique_download_path(const std::string& path) {
  const auto place = find_free_download_path(path, 0, path_exists);
  return place ? *nth_download_path(path, *place) : path;
}

Result<CreatedFile> create_download_file(const std::string& path) {
  if (path.find('\0') != std::string::npos) return Error(ErrorKind::InvalidInput, "path contains a NUL character");
  constexpr int kAttempts = 100;
  auto place = find_free_download_path(path, 0, path_exists);
  for (int attempt = 0; attempt < kAttempts && place; ++attempt) {
    const std::string candidate = *nth_download_path(path, *place);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return CreatedFile{fd, candidate};
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EEXIST) return Error::from_errno(err);
    // Taken since we looked (or a link that points nowhere, which the look
    // counts as free): on to a free name further on, never the same again.
    place = find_free_download_path(path, *place + 1, path_exists);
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
