#include "platform/sites.hpp"

#include <libsoup/soup.h>

#include "base/glib_ptr.hpp"
#include "core/url.hpp"

namespace zorv::shell {

std::string site_of(const std::string& address) {
  auto url = Url::parse(address);
  if (!url || !url->has_host() || url->host().empty()) return {};
  GErrorPtr error;
  const char* base = soup_tld_get_base_domain(url->host().c_str(), out_ptr(error));
  std::string domain = base ? base : url->host();
  return url->scheme() + "://" + domain;
}

bool same_site(const std::string& a, const std::optional<std::string>& b) {
  if (!b) return false;
  std::string site = site_of(a);
  return !site.empty() && site == site_of(*b);
}

}  // namespace zorv::shell
