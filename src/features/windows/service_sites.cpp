/*
 * Collects the distinct sites of the configured windows' addresses; a local window's address is
 * first resolved onto the asset scheme.
 */
#include "features/windows/service_sites.hpp"

#include <algorithm>

#include "platform/sites.hpp"
#include "platform/window_builder.hpp"

namespace zorv {

std::vector<std::string> service_sites(const ZorvConfig& config) {
  std::vector<std::string> sites;
  for (const WindowConfig& window : config.windows) {
    const std::string address = window.url_type == "web" ? window.url : shell::resolve_app_url(window.url);
    std::string site = shell::site_of(address);
    // Addresses without a site are skipped, and duplicates keep their first position.
    if (!site.empty() && std::find(sites.begin(), sites.end(), site) == sites.end()) sites.push_back(std::move(site));
  }
  return sites;
}

}  // namespace zorv
