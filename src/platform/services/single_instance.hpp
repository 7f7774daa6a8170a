// One running instance per user session: a later launch hands its arguments
// and working directory to the running process over the session bus and ends.
//
// The running instance takes a hand-over only while it is not quitting, and
// at most one in HandPace::kInterval (as many as a person launching the
// program could ask for); the second-instance callback runs on the main
// thread, and the call is answered there, right before it, so that a
// launch counts as taken only when nothing can stop it any more. A launch
// whose hand-over was not taken (the instance is quitting, or gone, or did
// not answer) waits until the name is free and starts on its own; the name
// is free once the instance that had it has ended, after its exit saves.
#pragma once

#include <memory>
#include <string>

#include "platform/services/services.hpp"

namespace zorv::shell {

inline constexpr const char* kSingleInstanceInterface = "org.SingleInstance.DBus";
inline constexpr const char* kSingleInstanceMethod = "ExecuteCallback";
// The error of a hand-over that an instance refuses because it is quitting:
// the caller then waits for the name and starts on its own.
inline constexpr const char* kSingleInstanceQuittingError = "org.SingleInstance.DBus.Error.Quitting";
// The error of a hand-over beyond the allowance: the running instance is
// well and refused on purpose; the caller ends.
inline constexpr const char* kSingleInstanceRefusedError = "org.freedesktop.DBus.Error.LimitsExceeded";

// The bus name and object path derived from the application identifier.
std::string single_instance_bus_name(const std::string& identifier);
std::string single_instance_object_path(const std::string& identifier);

class DBusSingleInstanceService : public SingleInstanceService {
 public:
  explicit DBusSingleInstanceService(Callback callback);
  // Claims the bus name; when another process has it, hands this launch
  // over and ends the process before any window exists. When that process
  // does not take it, waits for the name (at most 10 s) and goes on as the
  // running instance; an error when the name stays taken.
  Result<void> initialize(App& app) override;
  // Hand-overs that arrive before the loop is ready wait for it.
  void on_run_event(App& app, RunEvent event) override;

  // What the serving thread and the main thread share.
  struct Server;

 private:
  std::shared_ptr<Server> server_;
};

}  // namespace zorv::shell
