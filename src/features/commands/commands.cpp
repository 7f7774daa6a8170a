#include "features/commands/commands.hpp"
#include "base/log.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>

#include "core/downloads/last_download.hpp"
#include "features/windows/build.hpp"
#include "features/windows/configured.hpp"
#include "platform/runtime.hpp"
#include "platform/services/services.hpp"
#include "platform/services/window_state.hpp"
#include "platform/window_builder.hpp"
#include "base/text.hpp"
#include "core/url.hpp"

namespace zorv {

double zoom_factor(double percent) { return std::clamp(percent / 100.0, 0.3, 2.0); }

Result<void> set_zoom(const shell::WindowHandle& window, double percent) {
  double factor = zoom_factor(percent);
  auto r = shell::call_on_main([&]() -> Result<void> {
    WebKitWebView* view = window.webkit_view();
    if (!view) return Error(ErrorKind::NotFound, "window is closed");
    webkit_web_view_set_zoom_level(view, factor);
    return {};
  });
  if (!r) return Error(r.error().kind, "Failed to set zoom: " + r.error().message);
  return {};
}

namespace {

void step_history(const shell::WindowHandle& window, bool back) {
  auto r = shell::call_on_main([&]() -> Result<void> {
    WebKitWebView* view = window.webkit_view();
    if (!view) return Error(ErrorKind::NotFound, "window is closed");
    g_object_ref(view);
    if (back) webkit_web_view_go_back(view);
    else webkit_web_view_go_forward(view);
    g_object_unref(view);
    return {};
  });
  if (r) return;
  auto e = window.eval(back ? "window.history.back()" : "window.history.forward()");
  if (!e) log_line("Failed to step webview history: {}", e.error());
}

void go_home(shell::App& app, const shell::WindowHandle& window) {
  if (window.label().rfind(kPopupLabelPrefix, 0) == 0) return;
  std::optional<std::string> home;
  if (auto state = app.try_state<MultiWindowState>(); state && !state->config.windows.empty()) {
    const WindowConfig& cfg = state->config.windows.front();
    std::optional<Result<Url>> parsed;
    if (cfg.url_type == "web") parsed = Url::parse(cfg.url);
    else if (cfg.url_type == "local")
      parsed = Url::parse(std::string(shell::kAssetScheme) + "://" + shell::kAssetHost + "/" + cfg.url);
    if (parsed && *parsed) home = (*parsed)->href();
  }
  if (!home) {
    (void)window.eval("window.location.href = window.zorvConfig.url");
    return;
  }
  if (auto r = window.navigate(*home); !r)
    log_line("Failed to navigate to home URL: {}", r.error());
}

}  // namespace

Result<void> webview_navigate(shell::App& app, const shell::WindowHandle& window, const std::string& action) {
  if (action == "reload") {
    auto r = shell::call_on_main([&]() -> Result<void> {
      WebKitWebView* view = window.webkit_view();
      if (!view) return Error(ErrorKind::NotFound, "window is closed");
      webkit_web_view_reload(view);
      return {};
    });
    if (!r) log_line("Failed to reload webview: {}", r.error());
  } else if (action == "back") {
    step_history(window, true);
  } else if (action == "forward") {
    step_history(window, false);
  } else if (action == "home") {
    go_home(app, window);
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
    if (windows.empty()) return;
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
  });
}

std::uint32_t quit_save_flags(shell::App& app) {
  using namespace shell::state_flags;
  std::uint32_t flags = kSize | kPosition | kMaximized | kVisible | kDecorations;
  if (auto state = app.try_state<MultiWindowState>(); state && !state->config.windows.empty() &&
                                                       state->config.windows.front().fullscreen)
    flags |= kFullscreen;
  return flags;
}

void quit_app(shell::App& app) {
  if (auto service = app.service<shell::DefaultWindowStateService>()) (void)service->save(app, quit_save_flags(app));
  app.exit(0);
}

Result<void> show_item_in_folder(const std::string& path) {
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS))
    return Error(ErrorKind::NotFound, "The file " + path + " does not exist");
  GFile* file = g_file_new_for_path(path.c_str());
  gchar* uri = g_file_get_uri(file);
  GError* err = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
  bool shown = false;
  if (bus) {
    const gchar* uris[] = {uri, nullptr};
    GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                              "org.freedesktop.FileManager1", "ShowItems",
                                              g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                                              nullptr, nullptr);
    if (r) {
      shown = true;
      g_variant_unref(r);
    }
    g_object_unref(bus);
  }
  g_clear_error(&err);
  Result<void> result;
  if (!shown) {
    GFile* parent = g_file_get_parent(file);
    gchar* parent_uri = parent ? g_file_get_uri(parent) : nullptr;
    if (!parent_uri || !g_app_info_launch_default_for_uri(parent_uri, nullptr, &err))
      result = Error(ErrorKind::Other, err ? err->message : "no folder to open");
    g_clear_error(&err);
    g_free(parent_uri);
    if (parent) g_object_unref(parent);
  }
  g_free(uri);
  g_object_unref(file);
  return result;
}

Result<void> reveal_download(shell::App& app) {
  auto last = app.try_state<LastDownload>();
  if (!last) return Error(ErrorKind::NotFound, "No finished download to show");
  auto path = last->get();
  if (!path) return Error(ErrorKind::NotFound, "No finished download to show");
  return show_item_in_folder(*path);
}

}  // namespace zorv
