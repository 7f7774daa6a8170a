// One page call as it travels from the page bridge to whoever answers it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/commands/args.hpp"
#include "platform/app.hpp"

namespace zorv::shell {

struct Invoke {
  std::string command;
  nlohmann::json args;         // the arguments object as the page sent it
  RepeatedKeys repeated_keys;  // keys the page named twice in a record argument
  WindowHandle window;         // the calling window and its web view
  AppHandle app;
  // Delivers the answer to the page (ok + JSON text); set by the bridge.
  std::function<void(bool ok, std::string json)> respond;

  // Each invocation is answered exactly once; later answers are dropped.
  void resolve(const nlohmann::json& value);
  // Rejects the page's promise with a plain string.
  void reject(const std::string& text);
  bool answered() const { return answered_.load(); }

  ~Invoke();

 private:
  std::atomic<bool> answered_{false};
};

}  // namespace zorv::shell
