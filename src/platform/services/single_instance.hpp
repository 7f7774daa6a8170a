// One running instance per user session: a later launch hands its arguments
// and working directory to the running process over the session bus and ends.
#pragma once

#include <string>

#include "platform/services/services.hpp"

typedef struct _GDBusConnection GDBusConnection;

namespace zorv::shell {

inline constexpr const char* kSingleInstanceInterface = "org.SingleInstance.DBus";
inline constexpr const char* kSingleInstanceMethod = "ExecuteCallback";

// The bus name and object path derived from the application identifier.
std::string single_instance_bus_name(const std::string& identifier);
std::string single_instance_object_path(const std::string& identifier);

class DBusSingleInstanceService : public SingleInstanceService {
 public:
  using SingleInstanceService::SingleInstanceService;
  // Claims the bus name; when another process has it, hands this launch
  // over and ends the process before any window exists.
  Result<void> initialize(App& app) override;
};

}  // namespace zorv::shell
