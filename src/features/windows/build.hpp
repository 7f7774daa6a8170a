// Building the application's windows: every window, whatever its label, is
// built from the first window configuration.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "core/config.hpp"
#include "core/configuration.hpp"
#include "core/context/shell_config.hpp"
#include "core/windows.hpp"
#include "platform/app.hpp"
#include "platform/desktop.hpp"
#include "platform/window_builder.hpp"

namespace zorv {

// A page's new-window features (popups only): the opener, whose web view
// the popup's is related to, and a requested inner size and position. The
// engine tells the size and position only once the popup's web view exists;
// the shell applies them then (see shell::PopupAnswer), so a request made
// from the engine's "create" carries the opener alone.
struct WindowFeatures {
  std::optional<double> width, height;
  std::optional<double> x, y;
  shell::WindowHandle opener;
};

struct WindowRequest {
  std::string label;
  shell::WindowUrl url;
  std::optional<WindowFeatures> features;
  bool show_now = false;
};

using shell::MonitorArea;

struct InnerSize {
  double width = 0, height = 0;
  bool operator==(const InnerSize&) const = default;
};

// The initial inner size: the configured size, kept inside the work area
// (less 40 logical pixels of height) when there is a usable primary monitor.
InnerSize initial_inner_size(const WindowConfig& cfg, const std::optional<MonitorArea>& monitor);
// The minimum inner size, when the configuration asks for one.
std::optional<InnerSize> minimum_inner_size(const WindowConfig& cfg);
// The additional browser arguments for the web view.
std::string browser_arguments(const WindowConfig& cfg);
// The title of a new window.
std::string window_title(const WindowConfig& cfg, const ShellConfig& shell);
// The web views' data directory: the per-user configuration directory joined
// with the product name (or "zorv").
Result<std::string> webview_data_directory(const ShellConfig& shell);
// Creates the directory with all parents when it is missing.
Result<void> ensure_directory(const std::string& path);
// The page configuration script: "window.zorvConfig = " and the JSON.
std::string page_config_script(const WindowConfig& cfg, bool popup);
// Runs in the top frame right after the page configuration script and adds
// "page_popup" (in its place among the keys) when the window is a popup.
// The engine gives a popup the scripts of the web view that opened it, so
// the popup's own page configuration never runs there; the window's label,
// which the page bridge knows before the popup's first document, tells.
std::string popup_marker_script();

// Builds one window with its web view for the request.
Result<shell::WindowHandle> build_window(shell::App& app, const Configuration& configuration,
                                         const WindowRequest& request);

}  // namespace zorv
