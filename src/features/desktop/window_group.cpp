/*
 * Applies hide, show or toggle to every window of the application, ignoring each operation's
 * result; toggle decides from the windows' current state.
 */
#include "features/desktop/window_group.hpp"

#include "core/windows.hpp"

namespace zorv {

void hide_windows(shell::App& app) {
  for (const auto& w : app.windows()) (void)w.hide();
}

void show_windows(shell::App& app, bool fullscreen) {
  const auto windows = app.windows();
  for (const auto& w : windows) {
    (void)w.unminimize();
    (void)w.show();
    if (fullscreen) {
      auto is_fullscreen = w.is_fullscreen();
      // A window whose full-screen state cannot be read is set to full screen as well.
      if (!(is_fullscreen && *is_fullscreen)) (void)w.set_fullscreen(true);
    }
  }
  if (windows.empty()) return;
  // Focus goes to the main window when it exists, else to the first listed window.
  if (auto main = app.get_window(kMainWindowLabel))
    (void)main->set_focus();
  else
    (void)windows.front().set_focus();
}

void toggle_windows(shell::App& app, bool fullscreen) {
  for (const auto& w : app.windows()) {
    auto visible = w.is_visible();
    auto minimized = w.is_minimized();
    // A window whose state cannot be read counts as not visible, so it alone never triggers
    // hiding.
    if (visible && *visible && !(minimized && *minimized)) {
      hide_windows(app);
      return;
    }
  }
  show_windows(app, fullscreen);
}

}  // namespace zorv
