// The permission manifests: which commands each named permission allows or
// denies. The application's own manifest comes first, then those of the
// window shell and its services. Capabilities name permissions from these
// manifests, and resolving a capability turns them into grants (acl.hpp).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::acl {

// The key of the application's own manifest.
inline constexpr std::string_view kAppManifestKey = "__app-acl__";

// The identifier that, after a manifest key, names the manifest's default set.
inline constexpr std::string_view kDefaultSetId = "default";

struct Permission {
  std::string identifier;
  std::vector<std::string> allow;  // command names
  std::vector<std::string> deny;   // command names

  friend bool operator==(const Permission&, const Permission&) = default;
};

// A named list of permissions of the same manifest.
struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;  // identifiers, in order

  friend bool operator==(const PermissionSet&, const PermissionSet&) = default;
};

struct Manifest {
  std::string key;
  std::map<std::string, Permission, std::less<>> permissions;  // by identifier
  std::optional<PermissionSet> default_set;
};

// Manifests by key.
using Manifests = std::map<std::string, Manifest, std::less<>>;

// The names of the application's thirteen page commands, in byte order.
const std::vector<std::string>& app_command_names();

// "allow-" or "deny-" form of a command name: underscores become hyphens.
std::string kebab_case(std::string_view command);

// The application's manifest `__app-acl__`: "allow-<kebab>" and
// "deny-<kebab>" for every page command, 26 permissions, no default set.
Manifest app_manifest();

// Every manifest the authority carries: the application's and the
// seventeen of the shell and its services.
Manifests builtin_manifests();

}  // namespace zorv::acl
