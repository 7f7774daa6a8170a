// What the application's windows share: their labels and the counter from
// which further windows and popups take their numbers.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace zorv {

// The main window is "zorv"; further windows are "zorv-N" and popups
// "zorv-popup-N". "zorv-" also matches popups: test the popup prefix first
// where the two must be told apart.
inline constexpr const char* kMainWindowLabel = "zorv";
inline constexpr const char* kWindowLabelPrefix = "zorv-";
inline constexpr const char* kPopupLabelPrefix = "zorv-popup-";

inline bool is_popup_label(std::string_view label) { return label.starts_with(kPopupLabelPrefix); }

// The one counter that the numbers of additional windows ("zorv-N") and
// popups ("zorv-popup-N") come from, shared by both. Any thread.
class WindowNumbers {
 public:
  // Takes the next window number; numbers start at 1 and are never reused.
  std::uint32_t next_window_number() { return counter_.fetch_add(1, std::memory_order_seq_cst) + 1; }

 private:
  std::atomic<std::uint32_t> counter_{0};
};

}  // namespace zorv
