/*
 * Derives each address's site from its parsed scheme and host, and compares two sites as strings.
 */
#include "platform/sites.hpp"

#include "core/url.hpp"
#include "protocol/sites.hpp"

namespace zorv::shell {

std::string site_of(const std::string& address) {
  auto url = Url::parse(address);
  if (!url || !url->has_host() || url->host().empty()) return {};
  // The scheme is part of the site, so http and https forms of one domain differ.
  return url->scheme() + "://" + bridge_protocol::registrable_domain(url->host());
}

bool same_site(const std::string& a, const std::optional<std::string>& b) {
  if (!b) return false;
  std::string site = site_of(a);
  return !site.empty() && site == site_of(*b);
}

}  // namespace zorv::shell
