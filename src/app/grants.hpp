// Access for the configured web service: the remote pages of every `web`
// window may call the page commands that local content may call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "core/acl/authority.hpp"
#include "core/config.hpp"

namespace zorv {

// The identifier of the capability added for the configured origins.
inline constexpr std::string_view kConfiguredOriginsCapability = "zorv-configured-origins";

// One remote URL pattern per origin of the `web` windows, in order of first
// appearance without duplicates: "<scheme>://<host with ':' as "\:"><:port
// when not the default>/*". Fails with "Remote IPC requires a hostname" for
// an address without a host, with "Remote IPC requires a literal HTTP or
// HTTPS origin" for another scheme or a host holding a pattern character
// (* ? ( ) { } \), and with the URL parser's or the pattern reader's message
// when either refuses.
Result<std::vector<std::string>> configured_origin_patterns(const ZorvConfig& config);

// Adds to `authority` a copy of the capability document `capability_json`
// with identifier "zorv-configured-origins", remote URLs the patterns above
// and local false. Adds nothing when there is no pattern, and nothing when
// any window fails.
Result<void> grant_configured_origins(acl::Authority& authority, const ZorvConfig& config,
                                      std::string_view capability_json);

// The same with the embedded capability document.
Result<void> grant_configured_origins(acl::Authority& authority, const ZorvConfig& config);

}  // namespace zorv
