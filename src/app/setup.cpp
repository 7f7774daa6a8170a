#include "app/setup.hpp"

#include "app/color_scheme.hpp"
#include "app/grants.hpp"
#include "app/shortcut.hpp"
#include "app/tray.hpp"
#include "features/windows/configured.hpp"
#include "platform/desktop.hpp"
#include "platform/theme.hpp"

namespace zorv {

Result<void> setup_app(shell::App& app, SetupState state) {
  // Pages of the configured web service may call the page commands.
  const Configuration& config = *state.windows.config;
  if (auto granted = grant_configured_origins(*app.context().authority, config.app); !granted) return granted;

  // A dark theme name that names no installed theme gets its base theme
  // in its dark variant; what GTK then prefers is the desktop's own choice,
  // to which "no preference" from the desktop portal returns.
  shell::repair_dark_gtk_theme();
  shell::remember_desktop_theme();

  // The main window, hidden until its first page has loaded.
  auto main = create_configured_window(app, config, kMainWindowLabel);
  if (!main) return main.error();

  // The desktop's light or dark preference, unless the window is dark by
  // configuration.
  if (!config.app.windows.front().dark_mode) start_color_scheme_follower(app.handle());

  if (auto tray =
          setup_tray(app, TraySetup{state.tray_enabled, config.app.system_tray_path, state.fullscreen,
                                    state.multi_window, state.main_window_revealed, state.windows, state.window_state});
      !tray)
    return tray;
  setup_activation_shortcut(app, state.activation_shortcut, state.main_window_revealed, state.fullscreen);

  // The fallback reveal: the window appears after three seconds at the
  // latest, unless the application starts hidden in the tray.
  if (!state.start_hidden) fallback_reveal(*main, state.fullscreen, std::move(state.main_window_revealed));
  return {};
}

}  // namespace zorv
