// The program's start: from main() to the running event loop.
#pragma once

#include <cstdint>

#include "util/config.hpp"

namespace zorv {

// The values start-up takes from the configuration for its handlers.
struct StartupValues {
  bool hide_on_close = false;
  bool keep_last_url = false;
  std::string activation_shortcut;
  bool fullscreen = false;
  bool start_hidden = false;
  bool tray_enabled = false;
  bool multi_window = false;
  bool multi_instance = false;
};

// Takes the start-up values from the first window configuration; an empty
// window list ends the process.
StartupValues startup_values(const ZorvConfig& config);

// The window-state flags: full screen only for a full-screen window, else
// size, position, maximized and decorations.
std::uint32_t window_state_flags(bool fullscreen);

// Never returns.
[[noreturn]] void run();

}  // namespace zorv
