// The access-control authority: decides every page command call.
//
// It carries the permission manifests and the resolved grant tables. A call
// is refused when a denied grant matches it, admitted when an allowed grant
// matches it, and refused otherwise. Capabilities can be added at run time;
// nothing is ever removed.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "base/result.hpp"
#include "core/acl/acl.hpp"
#include "core/acl/manifests.hpp"

namespace zorv::acl {

// Where a page call comes from: the application's own local content, or a
// remote page with its address.
struct Origin {
  bool local = false;
  std::string url;  // the calling page's address when remote
};

class Authority {
 public:
  // No manifests and no grants: every call is refused.
  Authority() = default;
  Authority(Manifests manifests, ResolvedTables tables);
  Authority(const Authority&) = delete;
  Authority& operator=(const Authority&) = delete;

  // The program's authority: the built-in manifests and the grants resolved
  // from the embedded capability document.
  static Result<std::shared_ptr<Authority>> compiled();
  // The same for the application context, where a failure is fatal: the
  // message goes to standard error and the process aborts.
  static std::shared_ptr<Authority> compiled_or_abort();

  // Checks one call. On refusal the error (kind PermissionDenied) carries the
  // text the page sees, "Command <command> not allowed by ACL".
  Result<void> check(const std::string& command, const std::string& window_label, const std::string& webview_label,
                     const Origin& origin) const;

  // Resolves `capability` against the manifests and adds its grants. On an
  // error nothing is added.
  Result<void> add_capability(Capability capability);

  // A copy of the current tables.
  ResolvedTables tables() const;
  const Manifests& manifests() const { return manifests_; }

 private:
  mutable std::mutex mutex_;
  Manifests manifests_;  // never changes after construction
  ResolvedTables tables_;
};

}  // namespace zorv::acl
