// The application's own windows: the main window "zorv" and the numbered
// additional windows "zorv-N".
#pragma once

#include <atomic>
#include <cstdint>

#include "features/windows/build.hpp"

namespace zorv {

// Shared by the application's windows and the popups: copies of both
// configurations and the one counter all window numbers come from.
struct MultiWindowState {
  ShellConfig shell_config;
  ZorvConfig config;
  std::atomic<std::uint32_t> window_counter{0};

  MultiWindowState(ShellConfig s, ZorvConfig c) : shell_config(std::move(s)), config(std::move(c)) {}
  // Takes the next window number; numbers start at 1 and are never reused.
  std::uint32_t next_window_number() { return window_counter.fetch_add(1, std::memory_order_seq_cst) + 1; }
};

Result<shell::WindowHandle> create_configured_window(shell::App& app, const ZorvConfig& config,
                                                     const ShellConfig& shell_config, const std::string& label);

// Opens another "zorv-N" window and makes sure it becomes visible within
// three seconds. Errors are dropped.
void open_additional_window(shell::App& app);

}  // namespace zorv
