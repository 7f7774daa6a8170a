// The page scripts of the shell service and the URL opener: each hands some
// link clicks to its own open command.
#include "platform/services/services.hpp"

#include "service_scripts/opener_links_js.h"
#include "service_scripts/shell_links_js.h"

namespace zorv::shell {

std::vector<InitScript> ShellService::page_scripts() const { return {{k_shell_links_js, false}}; }

std::vector<InitScript> OpenerService::page_scripts() const { return {{k_opener_links_js, false}}; }

}  // namespace zorv::shell
