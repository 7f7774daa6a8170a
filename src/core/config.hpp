// The application configuration: the records read from the embedded
// "zorv.json" document once at start-up, and the JSON form of a window
// configuration that every page receives as `window.zorvConfig`.
//
// Reading rules (shared by all three records):
//   - An object's keys are matched exactly. Undeclared keys are skipped
//     whatever their value; a declared key given twice is an error; a value
//     of the wrong JSON type is an error (null too, except for `title`); the
//     first missing required key in declaration order is an error; other
//     missing keys keep the defaults below.
//   - An array is accepted in place of an object, its elements taken in
//     declaration order. Too few elements to reach the last required key, or
//     more elements than keys, is an error.
//   - double takes any JSON number; uint32_t only a whole number in range
//     (100.0 and -1 are refused).
//   - Only white space may follow the document. The first error ends
//     reading; its text names the line and column where it was found.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

// With GNU extensions the compiler predefines `linux` as 1, which would turn
// the field below into a number. The build uses strict C++ (no extensions).
#if defined(linux)
#error "compile with -std=c++20 (not gnu++20): `linux` is a field name here"
#endif

namespace zorv {

// One value per platform. Only `linux` is read by this program.
template <class T>
struct PlatformSpecific {
  T macos{};
  T linux{};
  T windows{};

  friend bool operator==(const PlatformSpecific&, const PlatformSpecific&) = default;
};

// One window. Fields in declaration order (which is also the order of the
// array form); those without a comment are required.
struct WindowConfig {
  std::string url;
  bool hide_title_bar = false;
  bool transparent_title_bar = false;    // default false
  bool hide_window_decorations = false;  // default false
  bool fullscreen = false;
  bool maximize = false;
  double width = 0.0;
  double height = 0.0;
  bool resizable = false;
  std::string url_type;  // "web" or "local"
  bool always_on_top = false;
  bool dark_mode = false;
  bool disabled_web_shortcuts = false;
  std::string activation_shortcut;  // empty: none
  bool hide_on_close = false;
  bool incognito = false;
  bool restore_last_url = true;      // default true
  bool password_autosave = false;    // default false
  std::optional<std::string> title;  // default absent; null reads as absent
  bool enable_wasm = false;
  bool new_window = false;  // default false
  bool start_to_tray = false;
  bool force_internal_navigation = false;  // default false
  std::string internal_url_regex;          // default empty
  bool enable_find = false;                // default false
  bool navigation_buttons = false;         // default false
  bool hide_dock_icon = false;             // default false
  bool site_styles = true;                 // default true
  std::uint32_t zoom = 100;                // default 100 (percent)
  double min_width = 0.0;                  // default 0
  double min_height = 0.0;                 // default 0
  bool ignore_certificate_errors = false;  // default false

  friend bool operator==(const WindowConfig&, const WindowConfig&) = default;
};

// The whole document. Fields in declaration order; the first five are
// required.
struct ZorvConfig {
  std::vector<WindowConfig> windows;
  PlatformSpecific<std::string> user_agent;
  PlatformSpecific<bool> system_tray;
  std::string system_tray_path;
  std::string proxy_url;
  std::string download_dir;                   // default empty: the user's download directory
  bool basic_auth = false;                    // default false; no effect
  bool multi_instance = false;                // default false
  bool multi_window = false;                  // default false
  bool launch_at_login = false;               // default false; no effect
  std::vector<std::string> content_blocking;  // default empty; no effect

  friend bool operator==(const ZorvConfig&, const ZorvConfig&) = default;
};

// Reads a configuration document by the rules above. The error (kind
// InvalidData) reads like
//   missing field `user_agent` at line 12 column 1
//   invalid length 2, expected struct PlatformSpecific with 3 elements at line 3 column 20
Result<ZorvConfig> parse_zorv_config(std::string_view text);

// Reads the embedded document. On failure writes
// "Failed to parse zorv config: <error>" to standard error and aborts.
ZorvConfig load_zorv_config();

// The page's copy of a window configuration: an object with all 32 keys in
// ascending byte order; `title` null when absent; `zoom` an integer; the four
// sizes as floating-point numbers (1200.0), null when not finite.
nlohmann::json window_config_to_json(const WindowConfig& window);

// Whether the last address of this window is kept and restored: only for
// "web" windows that are not incognito and have restore_last_url on.
bool keep_last_url(const WindowConfig& window);

}  // namespace zorv
