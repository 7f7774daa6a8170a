// The set-up hook: runs once on the main thread when the loop is ready and
// turns the configuration into the running application.
#pragma once

#include <memory>
#include <string>

#include "app/reveal.hpp"
#include "features/windows/configured.hpp"
#include "platform/app.hpp"
#include "platform/services/services.hpp"

namespace zorv {

struct SetupState {
  WindowInputs windows;                                     // the configuration and the window numbers
  std::shared_ptr<shell::WindowStateService> window_state;  // the tray's "quit" saves with it
  std::string activation_shortcut;
  RevealFlag main_window_revealed;
  bool tray_enabled = false;
  bool fullscreen = false;
  bool multi_window = false;
  bool start_hidden = false;
};

Result<void> setup_app(shell::App& app, SetupState state);

}  // namespace zorv
