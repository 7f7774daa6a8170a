// The application's tray icon and its menu: New Window (with several
// windows allowed), Hide, Show, Quit, in the user's language; a left click
// on the icon shows or hides the windows.
#pragma once

#include <memory>
#include <string>

#include "app/reveal.hpp"
#include "core/config.hpp"
#include "core/ui_language.hpp"
#include "features/windows/configured.hpp"
#include "platform/app.hpp"
#include "platform/services/services.hpp"

namespace zorv {

// The tray the shell configuration declares; the set-up hook removes it.
inline constexpr const char* kConfiguredTrayId = "zorv-tray";

// The menu for a language: with `multi_window` "tray_new_window",
// "hide_app", "show_app", "quit"; without, the last three.
shell::TrayMenu tray_menu(UiLanguage language, bool multi_window);

struct TrayState {
  RevealFlag main_window_revealed;
  bool fullscreen = false;
  WindowInputs windows;                                     // what "tray_new_window" opens a window from
  std::shared_ptr<shell::WindowStateService> window_state;  // what "quit" saves with
};

void handle_tray_menu_event(const TrayState& state, shell::App& app, const std::string& item_id);
void handle_tray_icon_event(const TrayState& state, shell::App& app, const shell::TrayIconEvent& event);

struct TraySetup {
  bool enabled = false;
  std::string icon_path;  // system_tray_path
  bool fullscreen = false;
  bool multi_window = false;
  RevealFlag main_window_revealed;
  WindowInputs windows;
  std::shared_ptr<shell::WindowStateService> window_state;
};

// The set-up hook's tray step: removes the configured tray and, when the
// tray is on, builds the application's own. A tray that cannot be built (no
// session bus to export it on) is the hook's error, which ends the program;
// a tray that no tray host shows yet is built, prints a line, and appears
// when a host starts.
Result<void> setup_tray(shell::App& app, const TraySetup& setup);

}  // namespace zorv
