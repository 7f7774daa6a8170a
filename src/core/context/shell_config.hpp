// The shell's configuration: what the window shell knows about the
// application (name, identifier, version, tray entry, security settings).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zorv {

struct TrayIconConfig {
  std::string id;
  std::string icon_path;
};

struct ShellConfig {
  std::optional<std::string> product_name;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> version;
  std::string identifier;
  // Windows the shell opens by itself; none for this application.
  std::vector<std::string> windows;
  std::optional<TrayIconConfig> tray_icon;
  // Whether pages get the shell's global page API object.
  bool expose_global_api = false;
  std::optional<std::string> csp;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  // The packages' desktop entry template (bundle.linux.deb, else .rpm,
  // "desktopTemplate"), as the document writes it; empty when none.
  std::string desktop_template;
};

// The desktop id under which the application is installed: the desktop
// entry template's file name without ".desktop" ("com.zorv.quarn"), else
// the identifier. The installed entry is "<id>.desktop", the hicolor icon
// "<id>.png", and the launcher entry's URI "application://<id>.desktop".
std::string desktop_id(const ShellConfig& config);

// Reads a shell configuration document (JSON). Unknown keys are ignored;
// `identifier` is required.
Result<ShellConfig> parse_shell_config(std::string_view json);

// Reads the embedded shell configuration document; on failure writes the
// error and ends the process abnormally.
ShellConfig load_shell_config();

}  // namespace zorv
