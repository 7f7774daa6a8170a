// Sites as browsers see them for SameSite cookies: an address's scheme and
// registrable domain, from the public-suffix list that the web engine's
// HTTP library carries.
#pragma once

#include <optional>
#include <string>

namespace zorv::shell {

// "scheme://registrable-domain" of an address: the host itself for an IP
// address or a host the list names no registrable domain for. Empty when
// the address does not parse or has no host.
std::string site_of(const std::string& address);

// Whether both addresses belong to one site; an address that has none (or
// a missing one) shares a site with nothing.
bool same_site(const std::string& a, const std::optional<std::string>& b);

}  // namespace zorv::shell
