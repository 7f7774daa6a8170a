// Capabilities and their resolution into grants.
//
// A capability names permissions of the manifests (manifests.hpp) and says
// where they apply: which window and web-view labels (glob patterns) and
// which origins (the application's local content, remote URL patterns, or
// both). Resolving it gives, per command key, one grant for each context,
// in the allowed map for allowed commands and the denied map for denied
// ones. The authority (authority.hpp) checks page calls against these maps.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "core/acl/manifests.hpp"

namespace zorv {
class Url;
}

namespace zorv::acl {

class UrlPattern;

struct RemoteUrls {
  std::vector<std::string> urls;  // WHATWG URL Pattern texts

  friend bool operator==(const RemoteUrls&, const RemoteUrls&) = default;
};

struct Capability {
  std::string identifier;
  std::string description;
  bool local = true;                                  // applies to the application's local content
  std::optional<RemoteUrls> remote;                   // remote origins it applies to
  std::vector<std::string> windows;                   // window label globs
  std::vector<std::string> webviews;                  // web-view label globs
  std::vector<std::string> permissions;               // "allow-x", "key:allow-x", "key:default"
  std::optional<std::vector<std::string>> platforms;  // absent: every platform

  friend bool operator==(const Capability&, const Capability&) = default;
};

// Reads a capability from its JSON object. "$schema" and unknown keys are
// skipped; `identifier` and `permissions` are required.
Result<Capability> capability_from_json(const nlohmann::json& doc);

// Parses a capability document; a JSON syntax error gives the JSON reader's
// message.
Result<Capability> parse_capability(std::string_view text);

// The platform name capabilities use for this program.
inline constexpr std::string_view kThisPlatform = "linux";

// One resolved permission entry for one command.
struct Grant {
  bool local = true;                             // context: local content, or remote
  std::string remote_pattern;                    // when remote: the URL pattern text
  std::shared_ptr<const UrlPattern> remote_url;  // when remote: the parsed pattern
  std::vector<std::string> windows;
  std::vector<std::string> webviews;

  // Whether this grant admits a call. `remote_page` is the calling page's
  // parsed address for a remote origin, null for local content or for an
  // address that does not parse (which no remote grant matches).
  bool matches(std::string_view window_label, std::string_view webview_label, bool origin_local,
               const Url* remote_page) const;

  friend bool operator==(const Grant& a, const Grant& b) {
    return a.local == b.local && a.remote_pattern == b.remote_pattern && a.windows == b.windows &&
           a.webviews == b.webviews;
  }
};

using GrantMap = std::map<std::string, std::vector<Grant>, std::less<>>;

struct ResolvedTables {
  GrantMap allowed;
  GrantMap denied;
  // The application declares permissions for its own commands, so they are
  // checked like every other command.
  bool app_acl = true;

  // Appends every grant of `other`, key by key.
  void merge(ResolvedTables other);
};

// What the commands of every manifest but the application's start with.
inline constexpr std::string_view kPluginCommandPrefix = "plugin:";

// The key under which the check looks up a command of manifest `key`: the
// command itself for the application's manifest, otherwise
// "plugin:<key without a leading core:>|<command>".
std::string command_key(std::string_view manifest_key, std::string_view command);

// Resolves one capability against `manifests`. An unknown manifest, an
// unknown permission, "default" of a manifest without a default set, or a
// remote URL pattern that does not parse is an error; nothing is resolved
// then. A capability restricted to other platforms resolves to nothing.
Result<ResolvedTables> resolve_capability(const Manifests& manifests, const Capability& capability);

// The tables made from the embedded capability document: the program's
// compiled grants.
Result<ResolvedTables> compiled_tables(const Manifests& manifests);

// The refusal text the page sees: "Command <key> not allowed by ACL".
std::string refusal_text(std::string_view command);

}  // namespace zorv::acl
