// The page command `download_file`: fetches the address natively with the
// web view's cookies, the page's user agent and a Referer of our own,
// follows at most 10 redirects by hand (http and https only, on every hop),
// requires a success status, and streams the body into a newly created file
// under the first free name of the download directory. A failed or cut-off
// transfer leaves no file. Toasts in the calling window say how it went.
#pragma once

#include <cstddef>

#include "core/commands/page_commands.hpp"
#include "platform/page_command.hpp"

namespace zorv {

// Runs as a task of the shell's runtime, which it leaves at once: the
// download itself runs on a thread of the download pool (at most
// kMaxRunningDownloads at a time; later ones wait for a free place, up to
// kMaxWaitingDownloads, beyond which a call is answered "Too many downloads
// at once") and answers the page when it ends.
void download_file(const shell::CommandCall& call, const page_commands::DownloadFile& args);

inline constexpr int kMaxRunningDownloads = 64;
inline constexpr std::size_t kMaxWaitingDownloads = 1024;

}  // namespace zorv
