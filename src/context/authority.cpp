#include "context/authority.hpp"

namespace zorv::acl {

Result<void> Authority::check(const std::string& command, const std::string&, const std::string&,
                              const Origin&) const {
  std::lock_guard lock(mutex_);
  // Until grants are loaded nothing is admitted.
  return Error(ErrorKind::PermissionDenied, "Command " + command + " not allowed by ACL");
}

}  // namespace zorv::acl
