// The page command `download_file`: fetches the address natively with the
// web view's cookies, the page's user agent and a Referer of our own,
// follows at most 10 redirects by hand (http and https only, on every hop),
// requires a success status, and streams the body into a newly created file
// under the first free name of the download directory. A failed or cut-off
// transfer leaves no file. Toasts in the calling window say how it went.
#pragma once

#include <cstddef>

#include "core/commands/page_commands.hpp"
#include "features/downloads/download_inputs.hpp"
#include "platform/page_command.hpp"

namespace zorv {

// Runs as a task of the shell's runtime, which it leaves at once. A
// download over the window's allowance (download_limits.hpp) is refused
// "Too many downloads in a short time", and one beyond
// kMaxDownloadsInProgress of the whole process "Too many downloads at once".
// The rest run side by side, however long their servers take to answer: no
// download waits for another, none holds a thread while its transfer runs,
// and each answers the page when it ends.
void download_file(const DownloadInputs& inputs, const shell::CommandCall& call,
                   const page_commands::DownloadFile& args);

// Each download under way holds a connection, its file and a receive buffer
// of 256 KiB: a bound on what a page can make the program hold, far above
// what anybody downloads at once.
inline constexpr std::size_t kMaxDownloadsInProgress = 256;

}  // namespace zorv
