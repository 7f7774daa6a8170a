// What the application's windows share: their labels and the state from
// which further windows and popups take their numbers.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "core/config.hpp"
#include "core/context/shell_config.hpp"

namespace zorv {

// The main window is "zorv"; further windows are "zorv-N" and popups
// "zorv-popup-N". "zorv-" also matches popups: test the popup prefix first
// where the two must be told apart.
inline constexpr const char* kMainWindowLabel = "zorv";
inline constexpr const char* kWindowLabelPrefix = "zorv-";
inline constexpr const char* kPopupLabelPrefix = "zorv-popup-";

inline bool is_popup_label(std::string_view label) { return label.starts_with(kPopupLabelPrefix); }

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

}  // namespace zorv
