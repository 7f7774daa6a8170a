// The command dispatcher: runs the application's page commands that the
// access check let through, by the table of core/commands/page_commands.hpp
// with the handlers bound here.
#pragma once

#include <memory>

#include "core/configuration.hpp"
#include "features/downloads/download_inputs.hpp"
#include "platform/app.hpp"
#include "platform/invoke.hpp"
#include "platform/services/services.hpp"

namespace zorv {

// What the handlers are given: the configuration (the home address, full
// screen), what the download roads share (the last download included), the
// window-state service quit_app saves with and the notification service the
// notification commands raise their notifications through.
struct CommandInputs {
  ConfigurationRef config;
  DownloadInputs downloads;
  std::shared_ptr<shell::WindowStateService> window_state;
  std::shared_ptr<shell::NotificationService> notifications;
};

// True for each of the application's page commands, whatever its outcome;
// false for any other name.
bool dispatch_command(const CommandInputs& inputs, const std::shared_ptr<shell::Invoke>& invoke);

shell::CommandHandler make_command_dispatcher(CommandInputs inputs);

}  // namespace zorv
