// Page commands that act on the calling web view, the windows or the
// application: zoom, navigation, theme, title-bar colour, quit and reveal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/app.hpp"

namespace zorv {

// The zoom factor for a percentage: percent / 100 kept within 0.3 to 2.0.
double zoom_factor(double percent);
// The window-state flags of an explicit save before quitting.
std::uint32_t quit_save_flags(shell::App& app);

Result<void> set_zoom(const shell::WindowHandle& window, double percent);
Result<void> webview_navigate(shell::App& app, const shell::WindowHandle& window, const std::string& action);
void update_theme_mode(shell::App& app, const std::string& mode);
void quit_app(shell::App& app);
Result<void> reveal_download(shell::App& app);

}  // namespace zorv
