/*
 * Builds the access-control authority from the built-in manifests and the compiled grant tables,
 * and answers each page call against those tables. A check looks the command key up in the denied
 * map first and then in the allowed map; a deny match wins, and a key absent from the allowed map
 * is refused. The mutex guards the tables, which add_capability grows by merging, so a check never
 * sees a half-merged map; the manifests are only read.
 */
#include "core/acl/authority.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "core/url.hpp"

namespace zorv::acl {

namespace {

// Only the grants listed under the exact command key are tried; an unknown key matches nothing,
// which for the allowed map means refusal.
bool any_match(const GrantMap& map, const std::string& command, const std::string& window_label,
               const std::string& webview_label, bool origin_local, const Url* remote_page) {
  auto it = map.find(command);
  if (it == map.end()) return false;
  for (const Grant& grant : it->second)
    if (grant.matches(window_label, webview_label, origin_local, remote_page)) return true;
  return false;
}

}  // namespace

Authority::Authority(Manifests manifests, ResolvedTables tables)
    : manifests_(std::move(manifests)), tables_(std::move(tables)) {}

Result<std::shared_ptr<Authority>> Authority::compiled() {
  Manifests manifests = builtin_manifests();
  auto tables = compiled_tables(manifests);
  // A resolution error of the embedded document is passed up unchanged.
  if (!tables) return tables.error();
  return std::make_shared<Authority>(std::move(manifests), std::move(*tables));
}

std::shared_ptr<Authority> Authority::compiled_or_abort() {
  auto authority = compiled();
  if (!authority) {
    std::fprintf(stderr, "invalid access-control tables: %s\n", authority.error().message.c_str());
    std::abort();
  }
  return std::move(*authority);
}

Result<void> Authority::check(const std::string& command, const std::string& window_label,
                              const std::string& webview_label, const Origin& origin) const {
  // The remote page's address is parsed once, outside the lock; an address
  // that does not parse matches no remote grant.
  std::optional<Url> page;
  if (!origin.local) {
    auto parsed = Url::parse(origin.url);
    if (parsed) page = std::move(*parsed);
  }
  const Url* remote_page = page ? &*page : nullptr;

  std::lock_guard lock(mutex_);
  // The denied map is tried first and short-circuits: a call that matches both a denied and an
  // allowed grant is refused.
  bool refused = any_match(tables_.denied, command, window_label, webview_label, origin.local, remote_page) ||
                 !any_match(tables_.allowed, command, window_label, webview_label, origin.local, remote_page);
  if (refused) return Error(ErrorKind::PermissionDenied, refusal_text(command));
  return {};
}

Result<void> Authority::add_capability(Capability capability) {
  std::lock_guard lock(mutex_);
  // Resolution runs under the lock and finishes before any merge, so a capability that fails to
  // resolve leaves tables_ as it was.
  auto resolved = resolve_capability(manifests_, capability);
  if (!resolved) return resolved.error();
  tables_.merge(std::move(*resolved));
  return {};
}

ResolvedTables Authority::tables() const {
  std::lock_guard lock(mutex_);
  return tables_;
}

}  // namespace zorv::acl
