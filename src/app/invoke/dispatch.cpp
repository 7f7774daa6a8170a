/*
 * Builds the shell's command handler, a callable given each invoke.
 */
#include "app/invoke/dispatch.hpp"

namespace zorv {

shell::CommandHandler make_command_dispatcher() {
  return [](std::shared_ptr<shell::Invoke>) {};
}

}  // namespace zorv
