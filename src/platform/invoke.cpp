#include "platform/invoke.hpp"

namespace zorv::shell {

void Invoke::resolve(const nlohmann::json& value) {
  if (answered_.exchange(true) || !respond) return;
  respond(true, value.dump());
}

void Invoke::reject(const std::string& text) {
  if (answered_.exchange(true) || !respond) return;
  respond(false, nlohmann::json(text).dump());
}

Invoke::~Invoke() {
  // Nobody answered: the page must not wait for ever.
  if (!answered_.exchange(true) && respond) respond(false, nlohmann::json("command " + command + " not found").dump());
}

}  // namespace zorv::shell
