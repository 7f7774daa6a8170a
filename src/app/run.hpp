// The program's start: from main() to the running event loop.
#pragma once

#include <cstdint>

#include "app/reveal.hpp"
#include "core/config.hpp"
#include "core/configuration.hpp"
#include "platform/app.hpp"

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

// Registers the shell's services and the program's handlers, in their
// fixed order, on the builder, and makes what they share for the run: the
// window numbers, the download allowances and refusal lines, the last
// download, each handed to the handlers that use it.
void register_handlers(shell::AppBuilder& builder, const StartupValues& values, const RevealFlag& revealed,
                       const ConfigurationRef& config);

struct RunOptions {
  // Test builds: web views get the engine's fake camera and microphone.
  bool mock_capture_devices = false;
};

// Never returns.
[[noreturn]] void run(const RunOptions& options = {});

}  // namespace zorv
