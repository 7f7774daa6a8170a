/*
 * Lets the remote pages of the configured `web` windows use the page commands through one added
 * capability. origin_pattern turns one window address into a URL pattern,
 * configured_origin_patterns collects the patterns of all `web` windows, and
 * grant_configured_origins adds them to a copy of a capability document. The first failing window
 * stops the whole run before the authority is changed.
 */
#include "app/grants.hpp"

#include <algorithm>
#include <utility>

#include "core/acl/acl.hpp"
#include "core/acl/patterns.hpp"
#include "core/context/embedded.hpp"
#include "core/url.hpp"

namespace zorv {

namespace {

constexpr std::string_view kNoHost = "Remote IPC requires a hostname";
constexpr std::string_view kNotLiteral = "Remote IPC requires a literal HTTP or HTTPS origin";

Result<std::string> origin_pattern(const std::string& address) {
  auto url = Url::parse(address);
  if (!url) return url.error();
  // A file address's empty host ("file:///x") counts as no host.
  if (!url->has_host() || url->host().empty()) return Error(ErrorKind::InvalidInput, std::string(kNoHost));
  if (url->scheme() != "http" && url->scheme() != "https")
    return Error(ErrorKind::InvalidInput, std::string(kNotLiteral));
  const std::string& host = url->host();
  // A host holding one of these pattern characters could widen the pattern past one literal
  // origin, so it is refused.
  if (host.find_first_of("*?(){}\\") != std::string::npos)
    return Error(ErrorKind::InvalidInput, std::string(kNotLiteral));

  std::string pattern = url->scheme() + "://";
  // Each ':' in the host is written as "\:" so the pattern reader takes it as a literal character.
  for (char c : host) {
    if (c == ':') pattern += '\\';
    pattern += c;
  }
  if (url->port()) pattern += ":" + std::to_string(*url->port());
  pattern += "/*";

  // Only checked: the access control parses the text again when it resolves
  // the capability.
  auto parsed = acl::UrlPattern::parse(pattern);
  if (!parsed) return parsed.error();
  return pattern;
}

}  // namespace

Result<std::vector<std::string>> configured_origin_patterns(const ZorvConfig& config) {
  std::vector<std::string> patterns;
  for (const WindowConfig& window : config.windows) {
    if (window.url_type != "web") continue;
    auto pattern = origin_pattern(window.url);
    if (!pattern) return pattern.error();
    // The linear search drops duplicates and keeps the order of first appearance.
    if (std::find(patterns.begin(), patterns.end(), *pattern) == patterns.end())
      patterns.push_back(std::move(*pattern));
  }
  return patterns;
}

Result<void> grant_configured_origins(acl::Authority& authority, const ZorvConfig& config,
                                      std::string_view capability_json) {
  auto patterns = configured_origin_patterns(config);
  if (!patterns) return patterns.error();
  // Without any `web` window there is nothing to grant, and this still counts as success.
  if (patterns->empty()) return {};

  auto capability = acl::parse_capability(capability_json);
  if (!capability) return capability.error();
  // These fields of the parsed document are overwritten, so the copy applies to the configured
  // remote origins only and never to local content.
  capability->identifier = std::string(kConfiguredOriginsCapability);
  capability->remote = acl::RemoteUrls{std::move(*patterns)};
  capability->local = false;
  return authority.add_capability(std::move(*capability));
}

Result<void> grant_configured_origins(acl::Authority& authority, const ZorvConfig& config) {
  return grant_configured_origins(authority, config, embedded::capability_json());
}

}  // namespace zorv
