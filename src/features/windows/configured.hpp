// The application's own windows: the main window "zorv" and the numbered
// additional windows "zorv-N".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/configuration.hpp"
#include "core/windows.hpp"
#include "features/windows/build.hpp"

namespace zorv {

Result<shell::WindowHandle> create_configured_window(shell::App& app, const Configuration& config,
                                                     const std::string& label);

// Opens another "zorv-N" window, numbered from `numbers`, and makes sure it
// becomes visible within three seconds. Errors are dropped.
void open_additional_window(shell::App& app, const Configuration& config, WindowNumbers& numbers);

// What opening a further window takes, as the application hands it to the
// places that open one (the tray menu, a second launch): the configuration
// and the counter all window numbers come from, both shared for the run.
struct WindowInputs {
  ConfigurationRef config;
  std::shared_ptr<WindowNumbers> numbers;
};

// Shows and focuses a window that is not visible.
void show_if_hidden(const shell::WindowHandle& window);

}  // namespace zorv
