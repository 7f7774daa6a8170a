/*
 * Carries out page commands against a window or the whole application: zoom, history and home
 * navigation, the dark-theme preference, the window-state save before quitting, and revealing the
 * last download. Navigation tries the window's native call first and falls back to running script
 * in the page. The home address comes from the first configured window. Most window failures are
 * only logged; the caller gets an error only from set_zoom, an unknown navigate action or
 * reveal_download.
 */
#include "features/commands/commands.hpp"

#include <algorithm>
#include <cstdio>

#include "base/log.hpp"
#include "base/text.hpp"
#include "core/url.hpp"
#include "core/windows.hpp"
#include "platform/asset_scheme.hpp"
#include "platform/desktop.hpp"
#include "platform/runtime.hpp"
#include "platform/services/services.hpp"

namespace zorv {

// Example: 150 gives 1.5, 10 gives 0.1 and is raised to 0.3, and 500 is lowered to 2.0.
double zoom_factor(double percent) { return std::clamp(percent / 100.0, 0.3, 2.0); }

Result<void> set_zoom(const shell::WindowHandle& window, double percent) {
  auto r = window.set_zoom(zoom_factor(percent));
  if (!r) return Error(r.error().kind, "Failed to set zoom: " + r.error().message);
  return {};
}

namespace {

// The page's own history is used only when the native step fails, and a failing script is only
// logged.
void step_history(const shell::WindowHandle& window, bool back) {
  auto r = back ? window.go_back() : window.go_forward();
  if (r) return;
  auto e = window.eval(back ? "window.history.back()" : "window.history.forward()");
  if (!e) log_line("Failed to step webview history: {}", e.error());
}

void go_home(const Configuration& config, const shell::WindowHandle& window) {
  // A popup has no home, so the action does nothing there.
  if (is_popup_label(window.label())) return;
  std::optional<std::string> home;
  if (!config.app.windows.empty()) {
    const WindowConfig& cfg = config.app.windows.front();
    // It stays empty for any other url_type, and a failed parse also leaves home empty; both cases
    // fall back to the page script below.
    std::optional<Result<Url>> parsed;
    // For "local", the configured path is appended to the asset scheme's host root, so
    // "index.html" becomes <scheme>://<host>/index.html before it is parsed.
    if (cfg.url_type == "web")
      parsed = Url::parse(cfg.url);
    else if (cfg.url_type == "local")
      parsed = Url::parse(std::string(shell::kAssetScheme) + "://" + shell::kAssetHost + "/" + cfg.url);
    if (parsed && *parsed) home = (*parsed)->href();
  }
  // With no usable configured address, the page's own zorvConfig.url is used, and the script's
  // result is discarded.
  if (!home) {
    (void)window.eval("window.location.href = window.zorvConfig.url");
    return;
  }
  if (auto r = window.navigate(*home); !r) log_line("Failed to navigate to home URL: {}", r.error());
}

}  // namespace

Result<void> webview_navigate(const Configuration& config, const shell::WindowHandle& window,
                              const std::string& action) {
  if (action == "reload") {
    auto r = window.reload();
    if (!r) log_line("Failed to reload webview: {}", r.error());
  } else if (action == "back") {
    step_history(window, true);
  } else if (action == "forward") {
    step_history(window, false);
  } else if (action == "home") {
    go_home(config, window);
  } else {
    return Error(ErrorKind::InvalidInput,
                 "Unknown webview_navigate action '" + short_prefix(action) + "' (expected reload|back|forward|home)");
  }
  return {};
}

void update_theme_mode(shell::App& app, const std::string& mode) {
  bool dark = mode == "dark";
  // GTK 3 keeps one theme preference for the whole application, so every
  // window follows it.
  shell::run_on_main([dark, windows = app.windows()] {
    // The window list is captured when the task is queued, not when it runs; with no windows the
    // preference is left alone.
    if (windows.empty()) return;
    shell::set_prefer_dark_theme(dark);
  });
}

std::uint32_t quit_save_flags(const Configuration& config) {
  using namespace shell::state_flags;
  std::uint32_t flags = kSize | kPosition | kMaximized | kVisible | kDecorations;
  // Full screen is saved only when the first configured window is full screen; with no configured
  // windows the flags leave kFullscreen out.
  if (!config.app.windows.empty() && config.app.windows.front().fullscreen) flags |= kFullscreen;
  return flags;
}

void quit_app(shell::App& app, const Configuration& config, shell::WindowStateService& window_state) {
  (void)window_state.save(app, quit_save_flags(config));
  app.exit(0);
}

Result<void> reveal_download(const LastDownload& last) {
  auto path = last.get();
  // Before any download has finished, this gives NotFound rather than opening the file manager.
  if (!path) return Error(ErrorKind::NotFound, "No finished download to show");
  return shell::show_item_in_folder(*path);
}

}  // namespace zorv
