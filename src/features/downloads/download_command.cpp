#include "features/downloads/download_command.hpp"

namespace zorv {

void download_file(const shell::CommandCall& call, const page_commands::DownloadFile&) {
  call.reject("The command " + call.command() + " is not available in this version yet");
}

}  // namespace zorv
