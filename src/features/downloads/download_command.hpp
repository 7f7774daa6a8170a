// The page command `download_file`. The native download client is not built
// yet: the command takes its arguments, then answers that it is not
// available in this version (the page then lets the engine download).
#pragma once

#include "core/commands/page_commands.hpp"
#include "platform/page_command.hpp"

namespace zorv {

// Runs as a task of the shell's runtime.
void download_file(const shell::CommandCall& call, const page_commands::DownloadFile& args);

}  // namespace zorv
