// Who counts as the service: the sites whose documents are its own.
#pragma once

#include <string>
#include <vector>

#include "core/config.hpp"

namespace zorv {

// The sites ("scheme://registrable-domain", platform/sites.hpp) of the
// configured windows' addresses: the service's own, and those of the
// origins the configuration grants the page commands. A local window's
// address stands on the application's asset scheme. Each site once, in the
// order of the windows.
std::vector<std::string> service_sites(const ZorvConfig& config);

}  // namespace zorv
