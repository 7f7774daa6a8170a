// The command dispatcher: runs the page commands that the access check let
// through.
#pragma once

#include "shell/app.hpp"

namespace zorv {

shell::CommandHandler make_command_dispatcher();

}  // namespace zorv
