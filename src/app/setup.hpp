// The set-up hook: runs once on the main thread when the loop is ready and
// turns the configuration into the running application.
#pragma once

#include <string>

#include "core/context/shell_config.hpp"
#include "app/reveal.hpp"
#include "platform/app.hpp"
#include "core/config.hpp"

namespace zorv {

struct SetupState {
  ShellConfig shell_config;
  ZorvConfig config;
  std::string activation_shortcut;
  RevealFlag main_window_revealed;
  bool tray_enabled = false;
  bool fullscreen = false;
  bool multi_window = false;
  bool start_hidden = false;
};

Result<void> setup_app(shell::App& app, SetupState state);

}  // namespace zorv
