// Where downloads go and what they are called: the download directory, a safe
// file name from a suggested one, and the first free name of a numbered
// sequence. Shared by the page's download command and the web view's handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "core/configuration.hpp"

namespace zorv {

// The download directory from the configured `download_dir`, created with its
// parents. Errors are texts meant for the log.
Result<std::string> resolve_download_dir(const Configuration& config);

// The same rules on explicit inputs. `configured` is nullopt when there is
// no configured value to go by (an error); the other two are nullopt when
// the directory cannot be named. Creates the directory.
Result<std::string> resolve_download_dir(const std::optional<std::string>& configured,
                                         const std::optional<std::string>& user_download_dir,
                                         const std::optional<std::string>& home_dir);

// The longest file name, in bytes, that the file systems downloads go to
// take (NAME_MAX of Linux file systems).
inline constexpr std::size_t kMaxFileNameBytes = 255;

// A non-empty file name without '/' or '\': the last non-blank piece of the
// suggested name, trimmed, or "download". A piece that trims to "." or ".."
// names no file of its own: "download" too; other names of dots and blanks
// ("...", ". .") are ordinary file names and stay. In what is kept, control
// characters (C0, DEL, C1) and the bidirectional controls (U+061C, U+200E,
// U+200F, U+202A-U+202E, U+2066-U+2069) become '_', as the engine makes
// them in the names it suggests, and a name over kMaxFileNameBytes is
// shortened to fit (fit_file_name).
std::string sanitize_filename(std::string_view suggested);

// `name` (valid UTF-8) with every control and bidirectional control
// character replaced by '_'.
std::string replace_control_characters(std::string_view name);

// The name made of `stem`, `suffix` and `extension` (with its dot, or
// empty), at most kMaxFileNameBytes long: the stem is cut short (never
// inside a UTF-8 sequence) so that suffix and extension stay whole. An
// "extension" of over 64 bytes is no extension: it is cut with the stem.
std::string fit_file_name(std::string_view stem, std::string_view suffix, std::string_view extension);

// `name` as an entry of the directory `dir`. Refused (an error) unless the
// name is a single file name that stays inside the directory (not empty,
// not "." or "..", no '/'), and when either contains a NUL, which would cut
// the path short.
Result<std::string> download_path_in(std::string_view dir, std::string_view name);

// The path itself when nothing exists there, otherwise a free name of its
// numbering sequence (report.pdf, report-1.pdf, report-2.pdf, ...): the
// first free one when the taken names start the sequence without a gap, as
// they do when they were made by downloads. A bounded number of checks,
// whatever the directory holds (see find_free_download_path). When the
// sequence has no free name the given path comes back unchanged.
std::string unique_download_path(const std::string& path);

// The name after `path` in its numbering sequence (report.pdf gives
// report-1.pdf, report-7.pdf gives report-8.pdf), whether or not either
// exists; none when the counter is at its limit.
std::optional<std::string> next_download_path(const std::string& path);

// The name `steps` places after `path` in its numbering sequence (0 gives
// the path itself); none past the counter's limit. Each name is cut to fit
// the file system as fit_file_name says, its counter kept whole.
std::optional<std::string> nth_download_path(const std::string& path, std::uint64_t steps);

// The place in `path`'s sequence (from `from` on) of a name for which
// `exists` says no: the first ten places are tried in turn, then places
// further on at doubling distances, and between the last taken and the
// first free place found a binary search finds the first free one, as
// long as the taken names form a run. When all those places are taken, up
// to the sequence's end, 16 places at random. At most 90 checks; none
// when no free place was found.
std::optional<std::uint64_t> find_free_download_path(const std::string& path, std::uint64_t from,
                                                     const std::function<bool(const std::string&)>& exists);

// A file newly made for a download.
struct CreatedFile {
  int fd = -1;       // open for writing only
  std::string path;  // the name it was made under
};

// Makes a file under the free name of `path`'s sequence that
// unique_download_path finds: a create-new open (never an existing file,
// never through a symbolic link; mode 0666 before the umask). When a name
// is taken between the look and the open, a free one further on is tried,
// up to 100 names; then the error "no free download filename".
Result<CreatedFile> create_download_file(const std::string& path);

}  // namespace zorv
