/*
 * Builds an app window from the loaded configuration. It prepares the web view data directory,
 * takes the first window configuration, chooses the start address, and feeds sizes, scripts,
 * browser arguments, proxy and popup settings into a shell WindowBuilder. The helpers depend only
 * on the configuration, except the directory ones, which touch the file system. Any request that
 * carries features is a popup, which gets its own size, opener relation, focus and title hook. A
 * window that fails to show after building is closed before the error is returned.
 */
#include "features/windows/build.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "base/glib_ptr.hpp"
#include "base/xdg.hpp"
#include "core/url.hpp"
#include "features/windows/last_url.hpp"
#include "features/windows/page_scripts.hpp"
#include "features/windows/popup_title.hpp"
#include "platform/runtime.hpp"

// popup_marker.js, embedded at build time.
#include "windows_files.hpp"

namespace zorv {

InnerSize initial_inner_size(const WindowConfig& cfg, const std::optional<MonitorArea>& monitor) {
  InnerSize configured{cfg.width, cfg.height};
  if (!monitor) return configured;
  // The work area is divided by the scale to get a logical size. For example, 2560x1440 at scale 2
  // gives 1280x720, so a 1600x900 config becomes 1280x680, since 40 is taken off the height.
  double w = monitor->width / monitor->scale;
  double h = monitor->height / monitor->scale;
  // A width of zero or less, or a height of 40 or less, falls back to the configured size
  // unchanged.
  if (w > 0 && h > 40) return {std::fmin(cfg.width, w), std::fmin(cfg.height, h - 40)};
  return configured;
}

std::optional<InnerSize> minimum_inner_size(const WindowConfig& cfg) {
  // When only one minimum is set, the other side takes the window's own size: min_width 400 with
  // an 800x600 window gives 400x600.
  if (!(cfg.min_width > 0) && !(cfg.min_height > 0)) return std::nullopt;
  return InnerSize{cfg.min_width > 0 ? cfg.min_width : cfg.width, cfg.min_height > 0 ? cfg.min_height : cfg.height};
}

std::string browser_arguments(const WindowConfig& cfg) {
  std::string args = "--disable-blink-features=AutomationControlled";
  if (cfg.ignore_certificate_errors) args += " --ignore-certificate-errors";
  if (cfg.enable_wasm) args += " --enable-features=SharedArrayBuffer --enable-unsafe-webgpu";
  return args;
}

std::string window_title(const WindowConfig& cfg, const ShellConfig& shell) {
  if (cfg.title) return *cfg.title;
  return shell.product_name.value_or("");
}

Result<std::string> webview_data_directory(const ShellConfig& shell) {
  auto base = user_config_dir();
  if (!base) return Error(ErrorKind::NotFound, "Failed to resolve config dir: " + base.error().message);
  // Without a product name, the directory is named "zorv" under the user config directory.
  return to_string(GCharPtr(g_build_filename(base->c_str(), shell.product_name.value_or("zorv").c_str(), nullptr)));
}

Result<void> ensure_directory(const std::string& path) {
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) return {};
  // The 0777 mode is reduced by the process umask. An existing directory is accepted without its
  // mode being checked.
  if (g_mkdir_with_parents(path.c_str(), 0777) != 0) {
    // errno is saved at once, before building the message can change it.
    int err = errno;
    return Error(error_kind_from_errno(err), "Can't create dir " + path + ": " + g_strerror(err));
  }
  return {};
}

std::string page_config_script(const WindowConfig& cfg, bool popup) {
  std::string text;
  // The extra keys are added only when the serialized config is an object. Any exception during
  // conversion or dump leaves the page with an empty object, so window.zorvConfig is still
  // defined.
  try {
    nlohmann::json value = window_config_to_json(cfg);
    if (value.is_object()) {
      value["site_styles"] = true;
      if (popup) value["page_popup"] = true;
    }
    text = value.dump();
  } catch (const std::exception&) {
    text = "{}";
  }
  return "window.zorvConfig = " + text;
}

std::string popup_marker_script() {
  // The script (popup_marker.js) names the popup prefix by a placeholder.
  static const std::string kPlaceholder = "{{popup_label_prefix}}";
  std::string text(windows::files::popup_marker_js());
  // Only the first placeholder is replaced; a script without one is used unchanged.
  if (const size_t at = text.find(kPlaceholder); at != std::string::npos)
    text.replace(at, kPlaceholder.size(), kPopupLabelPrefix);
  return text;
}

Result<shell::WindowHandle> build_window(shell::App& app, const Configuration& configuration,
                                         const WindowRequest& request) {
  const ZorvConfig& config = configuration.app;
  const ShellConfig& shell_config = configuration.shell;
  // 1. The web views' data directory.
  auto dir = webview_data_directory(shell_config);
  if (!dir) return dir.error();
  if (auto made = ensure_directory(*dir); !made) return made.error();

  // 2. The window configuration: always the first one.
  if (config.windows.empty())
    return Error(ErrorKind::InvalidData, "zorv.json must define at least one window configuration");
  // Every window, main or popup, uses the first configuration.
  const WindowConfig& cfg = config.windows.front();

  // 3. The main window reopens the last address.
  shell::WindowUrl url = request.url;
  // Only the main window with last-URL keeping on reopens the stored address; when nothing is
  // stored, the requested URL stays.
  if (request.label == kMainWindowLabel && keep_last_url(cfg))
    if (auto last = restore_last_url(app)) url = shell::WindowUrl::external(*last);

  // 4. Page configuration, 5. title.
  std::string config_script = page_config_script(cfg, request.features.has_value());
  std::string title = window_title(cfg, shell_config);

  // 6. The builder.
  shell::WindowBuilder b(app.handle(), request.label, url);
  b.title(title);
  b.visible(false);
  b.user_agent(config.user_agent.linux);
  b.resizable(cfg.resizable);
  b.maximized(cfg.maximize);
  // The monitor-capped size is set here for every window, and set again below for a popup whose
  // features give both width and height.
  InnerSize size = initial_inner_size(cfg, shell::primary_monitor_work_area());
  b.inner_size(size.width, size.height);
  b.always_on_top(cfg.always_on_top);
  b.incognito(cfg.incognito);
  if (auto min = minimum_inner_size(cfg)) b.min_inner_size(min->width, min->height);
  b.drag_drop(false);
  // The second argument is the all-frames flag, as page_script_table's entries show. The config
  // script goes to every frame, while the popup marker goes to the main frame only.
  b.initialization_script(config_script, true);
  b.initialization_script(popup_marker_script(), false);
  for (auto& script : page_script_table(cfg)) b.initialization_script(script.source, script.all_frames);
  b.data_directory(*dir);
  b.theme(cfg.dark_mode ? shell::Theme::Dark : shell::Theme::None);
  if (cfg.hide_window_decorations) b.decorations(false);
  b.additional_browser_args(browser_arguments(cfg));
  if (!config.proxy_url.empty()) {
    // A proxy URL that does not parse is dropped; one that parses is passed in its href form.
    if (auto proxy = Url::parse(config.proxy_url)) b.proxy_url(proxy->href());
  }
  const bool popup = request.features.has_value();
  if (popup) {
    // Both dimensions must be present; a single one leaves the monitor-capped size.
    if (request.features->width && request.features->height)
      b.inner_size(*request.features->width, *request.features->height);
    if (request.features->opener) b.related_to(request.features->opener);
    b.focused(true);
    b.on_document_title(update_popup_title);
  }

  // On Wayland a decorated window gets a header bar of its own.
  if (!cfg.hide_window_decorations) b.wayland_header_bar(true);

  // 7. Build.
  auto window = b.build();
  if (!window) return window.error();

  // 9. Show at once when asked; a popup related to its opener is shown by
  // the shell when the engine is ready to show it.
  if (request.show_now && !(popup && request.features->opener)) {
    // When showing fails, the built window is closed so no hidden window is left behind, and the
    // show error is returned.
    if (auto shown = window->show(); !shown) {
      (void)window->close();
      return shown.error();
    }
  }
  return *window;
}

}  // namespace zorv
