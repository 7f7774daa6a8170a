// Build-time data compiled into the program. The core library only declares
// these; each program variant links a generated library that defines them
// (cmake/Embed.cmake), so tests can build the same code around another
// configuration document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv::embedded {

// The application configuration document ("zorv.json").
std::string_view zorv_json();
// The shell configuration document.
std::string_view shell_config_json();
// The capability document "zorv-capability".
std::string_view capability_json();
// 512x512 8-bit RGBA pixels of the default window icon and of the tray icon.
std::span<const std::uint8_t> window_icon_rgba();
std::span<const std::uint8_t> tray_icon_rgba();
// The stored (Brotli-compressed) bytes of the asset "/cli.js".
std::span<const std::uint8_t> cli_js_brotli();
// Its Content-Security-Policy hash ("'sha256-...'"), computed at build time
// from the asset as served.
std::string_view cli_js_csp_hash();
// Page scripts by file name without extension ("toast", "event", ...).
// Returns an empty view when there is no such script.
std::string_view page_script(std::string_view name);

// When a page script is registered.
enum class ScriptCondition { Always, EnableFind };

// One built row of src/scripts/scripts.list.
struct PageScriptRow {
  std::string_view name;
  bool all_frames = false;  // false: the top frame only
  ScriptCondition condition = ScriptCondition::Always;
  std::string_view source;
};

// The built page scripts in injection order, as the list gives them.
std::span<const PageScriptRow> page_scripts();

}  // namespace zorv::embedded
