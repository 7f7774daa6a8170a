// The application's own windows: the main window "zorv" and the numbered
// additional windows "zorv-N".
#pragma once

#include <atomic>
#include <cstdint>

#include "core/windows.hpp"
#include "features/windows/build.hpp"

namespace zorv {

Result<shell::WindowHandle> create_configured_window(shell::App& app, const ZorvConfig& config,
                                                     const ShellConfig& shell_config, const std::string& label);

// Opens another "zorv-N" window and makes sure it becomes visible within
// three seconds. Errors are dropped.
void open_additional_window(shell::App& app);

// Shows and focuses a window that is not visible.
void show_if_hidden(const shell::WindowHandle& window);

}  // namespace zorv
