/*
 * Turns capability JSON into resolved access tables. capability_from_json checks a parsed document
 * field by field and builds a Capability from it. resolve_capability expands its permission
 * identifiers through the manifests into allowed and denied maps keyed by command_key, each entry
 * a list of Grant contexts copied from the capability. Grant::matches tests one call against such
 * a Grant, and compiled_tables runs this chain on the embedded capability text.
 */
#include "core/acl/acl.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/acl/patterns.hpp"
#include "core/context/embedded.hpp"
#include "core/json_text.hpp"
#include "core/url.hpp"

namespace zorv::acl {

namespace {

Error invalid(std::string message) {
  return Error(ErrorKind::InvalidData, "invalid capability: " + std::move(message));
}

// A non-array value or any non-string element fails the whole list, with one message naming the
// field.
Result<std::vector<std::string>> string_list(const nlohmann::json& value, std::string_view field) {
  if (!value.is_array()) return invalid("`" + std::string(field) + "` must be an array of strings");
  std::vector<std::string> out;
  out.reserve(value.size());
  for (const auto& item : value) {
    if (!item.is_string()) return invalid("`" + std::string(field) + "` must be an array of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// One permission identifier of a capability, split into its manifest key and
// the permission (or "default") within it.
struct PermissionRef {
  std::string_view manifest;
  std::string_view name;
};

// The last colon splits, so "core:window:close" gives manifest "core:window" and name "close";
// with no colon the app manifest is meant. Both parts view into `id`, which must outlive them.
PermissionRef split_permission(std::string_view id) {
  auto colon = id.rfind(':');
  if (colon == std::string_view::npos) return {kAppManifestKey, id};
  return {id.substr(0, colon), id.substr(colon + 1)};
}

bool glob_any(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) { return glob_match(p, label); });
}

}  // namespace

// identifier and permissions are required; other fields keep Capability's defaults when absent.
// The first malformed field ends parsing with its error.
Result<Capability> capability_from_json(const nlohmann::json& doc) {
  if (!doc.is_object()) return invalid("expected a JSON object");
  Capability cap;

  auto id = doc.find("identifier");
  if (id == doc.end()) return invalid("missing field `identifier`");
  if (!id->is_string()) return invalid("`identifier` must be a string");
  cap.identifier = id->get<std::string>();

  if (auto it = doc.find("description"); it != doc.end()) {
    if (!it->is_string()) return invalid("`description` must be a string");
    cap.description = it->get<std::string>();
  }
  if (auto it = doc.find("local"); it != doc.end()) {
    if (!it->is_boolean()) return invalid("`local` must be a boolean");
    cap.local = it->get<bool>();
  }
  if (auto it = doc.find("remote"); it != doc.end()) {
    if (!it->is_object()) return invalid("`remote` must be an object");
    auto urls = it->find("urls");
    if (urls == it->end()) return invalid("missing field `remote.urls`");
    auto list = string_list(*urls, "remote.urls");
    if (!list) return list.error();
    cap.remote = RemoteUrls{std::move(*list)};
  }
  // windows and webviews share one parse step; an absent one keeps its default.
  for (auto [field, target] : {std::pair{"windows", &cap.windows}, std::pair{"webviews", &cap.webviews}}) {
    if (auto it = doc.find(field); it != doc.end()) {
      auto list = string_list(*it, field);
      if (!list) return list.error();
      *target = std::move(*list);
    }
  }
  auto perms = doc.find("permissions");
  if (perms == doc.end()) return invalid("missing field `permissions`");
  auto list = string_list(*perms, "permissions");
  if (!list) return list.error();
  cap.permissions = std::move(*list);

  // Once set, it makes resolve_capability return empty tables on any platform it does not list.
  if (auto it = doc.find("platforms"); it != doc.end()) {
    auto platforms = string_list(*it, "platforms");
    if (!platforms) return platforms.error();
    cap.platforms = std::move(*platforms);
  }
  return cap;
}

Result<Capability> parse_capability(std::string_view text) {
  nlohmann::json doc;
  try {
    doc = parse_json_text(text);
  } catch (const nlohmann::json::exception& e) {
    return Error(ErrorKind::InvalidData, e.what());
  }
  return capability_from_json(doc);
}

bool Grant::matches(std::string_view window_label, std::string_view webview_label, bool origin_local,
                    const Url* remote_page) const {
  // A local grant admits only local calls, and a remote grant only remote calls whose page address
  // matches its pattern, so a missing page or pattern refuses.
  if (local) {
    if (!origin_local) return false;
  } else {
    if (origin_local || remote_page == nullptr || !remote_url || !remote_url->matches(*remote_page)) return false;
  }
  // Labels are checked only after the context: a call passes if its webview label or its window
  // label matches any pattern of the grant.
  return glob_any(webviews, webview_label) || glob_any(windows, window_label);
}

// The grants of `other` are moved onto the end of this table's list for the same key, in both
// maps; duplicates are kept.
void ResolvedTables::merge(ResolvedTables other) {
  auto append = [](GrantMap& into, GrantMap& from) {
    for (auto& [key, grants] : from) {
      auto& list = into[key];
      for (auto& g : grants) list.push_back(std::move(g));
    }
  };
  append(allowed, other.allowed);
  append(denied, other.denied);
}

// App commands are keyed by their bare name; plugin commands by kPluginCommandPrefix, the manifest
// key less any "core:" start, '|' and the command. E.g. "core:window" and "close" give the prefix
// followed by "window|close".
std::string command_key(std::string_view manifest_key, std::string_view command) {
  if (manifest_key == kAppManifestKey) return std::string(command);
  std::string_view plugin = manifest_key;
  if (plugin.starts_with("core:")) plugin.remove_prefix(5);
  std::string key(kPluginCommandPrefix);
  key.append(plugin);
  key += '|';
  key.append(command);
  return key;
}

Result<ResolvedTables> resolve_capability(const Manifests& manifests, const Capability& capability) {
  ResolvedTables out;
  // A capability for other platforms contributes nothing rather than failing.
  if (capability.platforms && std::find(capability.platforms->begin(), capability.platforms->end(), kThisPlatform) ==
                                  capability.platforms->end())
    return out;

  // The grant template for each context: one local, one per remote pattern.
  std::vector<Grant> contexts;
  // Each context copies the capability's window and webview patterns, so that a grant can be
  // tested on its own.
  if (capability.local) {
    Grant g;
    g.local = true;
    g.windows = capability.windows;
    g.webviews = capability.webviews;
    contexts.push_back(std::move(g));
  }
  if (capability.remote) {
    for (const std::string& text : capability.remote->urls) {
      auto pattern = UrlPattern::parse(text);
      // One unparsable remote pattern fails the whole capability.
      if (!pattern)
        return Error(ErrorKind::InvalidData, "capability `" + capability.identifier + "`: remote URL pattern `" + text +
                                                 "`: " + pattern.error().message);
      Grant g;
      g.local = false;
      g.remote_pattern = text;
      g.remote_url = std::make_shared<const UrlPattern>(std::move(*pattern));
      g.windows = capability.windows;
      g.webviews = capability.webviews;
      contexts.push_back(std::move(g));
    }
  }

  // Every allowed or denied command receives a copy of every context. With neither local nor
  // remote set, contexts is empty, yet the command's key is still created, holding an empty list.
  auto add = [&](std::string_view manifest_key, const Permission& permission) {
    for (const std::string& command : permission.allow) {
      auto& list = out.allowed[command_key(manifest_key, command)];
      list.insert(list.end(), contexts.begin(), contexts.end());
    }
    for (const std::string& command : permission.deny) {
      auto& list = out.denied[command_key(manifest_key, command)];
      list.insert(list.end(), contexts.begin(), contexts.end());
    }
  };

  for (const std::string& id : capability.permissions) {
    auto [key, name] = split_permission(id);
    auto manifest = manifests.find(key);
    if (manifest == manifests.end())
      return Error(ErrorKind::NotFound, "capability `" + capability.identifier + "`: permission `" + id +
                                            "` names an unknown manifest `" + std::string(key) + "`");
    const Manifest& m = manifest->second;
    // "default" expands to the members of the manifest's default set for any manifest but the
    // app's; for the app manifest it is looked up as an ordinary permission name.
    if (name == kDefaultSetId && key != kAppManifestKey) {
      if (!m.default_set)
        return Error(ErrorKind::NotFound, "capability `" + capability.identifier + "`: manifest `" + m.key +
                                              "` has no default permission set");
      for (const std::string& member : m.default_set->permissions) {
        auto p = m.permissions.find(member);
        // A default-set member that the manifest does not define fails the capability.
        if (p == m.permissions.end())
          return Error(ErrorKind::NotFound,
                       "manifest `" + m.key + "`: default set names an unknown permission `" + member + "`");
        add(m.key, p->second);
      }
      continue;
    }
    auto p = m.permissions.find(name);
    if (p == m.permissions.end())
      return Error(ErrorKind::NotFound, "capability `" + capability.identifier + "`: permission `" + id +
                                            "` is unknown: manifest `" + m.key + "` has no permission `" +
                                            std::string(name) + "`");
    add(m.key, p->second);
  }
  return out;
}

// Errors from parsing or resolving the embedded capability are returned unchanged.
Result<ResolvedTables> compiled_tables(const Manifests& manifests) {
  auto capability = parse_capability(embedded::capability_json());
  if (!capability) return capability.error();
  return resolve_capability(manifests, *capability);
}

// The same wording as the refusal that Authority::check returns.
std::string refusal_text(std::string_view command) { return "Command " + std::string(command) + " not allowed by ACL"; }

}  // namespace zorv::acl
