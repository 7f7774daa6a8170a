// Page commands that act on the calling web view, the windows or the
// application: zoom, navigation, theme, title-bar colour, quit and reveal.
#pragma once

#include <cstdint>
#include <string>

#include "core/configuration.hpp"
#include "core/downloads/last_download.hpp"
#include "platform/app.hpp"
#include "platform/services/services.hpp"

namespace zorv {

// The zoom factor for a percentage: percent / 100 kept within 0.3 to 2.0.
double zoom_factor(double percent);
// The window-state flags of an explicit save before quitting: full screen
// too when the configured window is.
std::uint32_t quit_save_flags(const Configuration& config);

Result<void> set_zoom(const shell::WindowHandle& window, double percent);
// "home" goes to the configured window's address.
Result<void> webview_navigate(const Configuration& config, const shell::WindowHandle& window,
                              const std::string& action);
void update_theme_mode(shell::App& app, const std::string& mode);
void quit_app(shell::App& app, const Configuration& config, shell::WindowStateService& window_state);
// Shows the last finished download in the file manager.
Result<void> reveal_download(const LastDownload& last);

}  // namespace zorv
