// The page scripts of the shell service and the URL opener: each hands some
// link clicks to its own open command.
#include "platform/services/services.hpp"

// The scripts (shell_links.js, opener_links.js), embedded at build time.
#include "platform_files.hpp"

namespace zorv::shell {

std::vector<InitScript> ShellService::page_scripts() const { return {{std::string(files::shell_links_js()), false}}; }

std::vector<InitScript> OpenerService::page_scripts() const { return {{std::string(files::opener_links_js()), false}}; }

}  // namespace zorv::shell
