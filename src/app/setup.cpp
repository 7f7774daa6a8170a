#include "app/setup.hpp"

#include "core/downloads/last_download.hpp"
#include "features/windows/configured.hpp"
#include "app/grants.hpp"

namespace zorv {

Result<void> setup_app(shell::App& app, SetupState state) {
  // Pages of the configured web service may call the page commands.
  if (auto granted = grant_configured_origins(*app.context().authority, state.config); !granted) return granted;

  // Shared state: the windows draw their numbers from it.
  app.manage(std::make_shared<LastDownload>());
  app.manage(std::make_shared<MultiWindowState>(state.shell_config, clone_zorv_config(state.config)));

  // The main window, hidden until its first page has loaded.
  auto multi = app.state<MultiWindowState>();
  auto main = create_configured_window(app, multi->config, multi->shell_config, kMainWindowLabel);
  if (!main) return main.error();

  // The fallback reveal: the window appears after three seconds at the
  // latest, unless the application starts hidden in the tray.
  if (!state.start_hidden) fallback_reveal(*main, state.fullscreen, std::move(state.main_window_revealed));
  return {};
}

}  // namespace zorv
