// The access-control authority: decides every page command call.
#pragma once

#include <mutex>
#include <string>

#include "util/result.hpp"

namespace zorv::acl {

// Where a page call comes from: the application's own local content, or a
// remote page with its address.
struct Origin {
  bool local = false;
  std::string url;  // the calling page's address when remote
};

class Authority {
 public:
  Authority() = default;
  Authority(const Authority&) = delete;
  Authority& operator=(const Authority&) = delete;

  // Checks one call. On refusal the error text is what the page sees.
  Result<void> check(const std::string& command, const std::string& window_label,
                     const std::string& webview_label, const Origin& origin) const;

 private:
  mutable std::mutex mutex_;
};

}  // namespace zorv::acl
