// The command dispatcher: runs the application's page commands that the
// access check let through, by the table of core/commands/page_commands.hpp
// with the handlers bound here.
#pragma once

#include <memory>

#include "platform/app.hpp"
#include "platform/invoke.hpp"

namespace zorv {

// True for each of the application's page commands, whatever its outcome;
// false for any other name.
bool dispatch_command(const std::shared_ptr<shell::Invoke>& invoke);

shell::CommandHandler make_command_dispatcher();

}  // namespace zorv
