// Where downloads go and what they are called: the download directory, a safe
// file name from a suggested one, and the first free name of a numbered
// sequence. Shared by the page's download command and the web view's handler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/app.hpp"
#include "base/result.hpp"

namespace zorv {

// The download directory from the configured `download_dir`, created with its
// parents. Errors are texts meant for the log.
Result<std::string> resolve_download_dir(const shell::App& app);

// The same rules on explicit inputs. `configured` is nullopt when the shared
// window state is missing; the other two are nullopt when the directory
// cannot be named. Creates the directory.
Result<std::string> resolve_download_dir(const std::optional<std::string>& configured,
                                         const std::optional<std::string>& user_download_dir,
                                         const std::optional<std::string>& home_dir);

// A non-empty file name without '/' or '\': the last non-blank piece of the
// suggested name, trimmed, or "download". A piece that trims to "." or ".."
// names no file of its own: "download" too; other names of dots and blanks
// ("...", ". .") are ordinary file names and stay.
std::string sanitize_filename(std::string_view suggested);

// `name` as an entry of the directory `dir`. Refused (an error) unless the
// name is a single file name that stays inside the directory (not empty,
// not "." or "..", no '/'), and when either contains a NUL, which would cut
// the path short.
Result<std::string> download_path_in(std::string_view dir, std::string_view name);

// The path itself when nothing exists there, otherwise the first free name of
// its numbering sequence (report.pdf, report-1.pdf, report-2.pdf, ...). When
// the counter is at its limit the given path comes back unchanged.
std::string unique_download_path(const std::string& path);

// The name after `path` in its numbering sequence (report.pdf gives
// report-1.pdf, report-7.pdf gives report-8.pdf), whether or not either
// exists; none when the counter is at its limit.
std::optional<std::string> next_download_path(const std::string& path);

// A file newly made for a download.
struct CreatedFile {
  int fd = -1;       // open for writing only
  std::string path;  // the name it was made under
};

// Makes the first free file of `path`'s sequence: a create-new open (never
// an existing file, never through a symbolic link; mode 0666 before the
// umask). When a name is taken between the look and the open, the next free
// one is tried, up to 100 names; then the error "no free download filename".
Result<CreatedFile> create_download_file(const std::string& path);

}  // namespace zorv
