// Small files the program keeps for itself (window state, last address):
// written whole through a temporary file and a rename, read only when they
// are regular files of a bounded size.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zorv {

// What is appended to a file's path to name its temporary file while it is
// being written: the X's become random letters and digits. Leftovers of a
// killed write are recognised by this same pattern.
inline constexpr std::string_view kAtomicWriteTempSuffix = ".tmp-XXXXXX";

// Writes `contents` to `path` as a whole: into a new temporary file beside it
// (created with `mode` less the umask), flushed to disk, then renamed over
// `path`. Whatever was at `path` (a file, a symbolic link, a FIFO) is
// replaced, never written through. On failure nothing is left behind and the
// old file stays as it was. The directory must exist.
Result<void> write_file_atomically(const std::string& path, std::string_view contents, mode_t mode);

// Makes `path` a directory of the program's own: created (with its parents)
// with mode 0700 when missing; an existing one must be a real directory (not
// a symbolic link) owned by the user the program runs as.
Result<void> make_private_directory(const std::string& path);

// The whole content of `path` when it is a regular file (a symbolic link to
// one is followed) of at most `max_size` bytes. Anything else is an error:
// missing (ErrorKind::NotFound), a directory, a FIFO, a device, or a file that
// is larger. Never blocks on a FIFO and never reads more than max_size + 1
// bytes.
Result<std::string> read_regular_file(const std::string& path, std::size_t max_size);

// True when `entry` is the name of a temporary file that
// write_file_atomically makes for a file called `file_name`.
bool is_atomic_write_temp_name(std::string_view entry, std::string_view file_name);

// Temporary files of `path` that a write killed half-way left behind: regular
// files in path's directory whose names match is_atomic_write_temp_name and
// that were last written at least `min_age` ago (a younger one may belong to
// another running instance that is saving right now). Symbolic links and
// anything else are left alone. Returns how many were removed.
inline constexpr std::chrono::seconds kStaleTempAge{60};
std::size_t remove_stale_temp_files(const std::string& path, std::chrono::seconds min_age = kStaleTempAge);

}  // namespace zorv
