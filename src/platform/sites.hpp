// Sites as browsers see them for SameSite cookies: an address's scheme and
// registrable domain, from the public-suffix list that the web engine's
// HTTP library carries, with the list's default rule for suffixes it does
// not know (protocol/sites.hpp, the rule the web processes use too).
#pragma once

#include <optional>
#include <string>

namespace zorv::shell {

// "scheme://registrable-domain" of an address ("http://files.app.corp/x"
// is "http://app.corp"): the host itself for an IP address or a public
// suffix. Empty when the address does not parse or has no host.
std::string site_of(const std::string& address);

// Whether both addresses belong to one site; an address that has none (or
// a missing one) shares a site with nothing.
bool same_site(const std::string& a, const std::optional<std::string>& b);

}  // namespace zorv::shell
