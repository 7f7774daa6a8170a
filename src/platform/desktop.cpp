#include "platform/desktop.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "base/glib_ptr.hpp"
#include "platform/runtime.hpp"

namespace zorv::shell {

Result<void> show_item_in_folder(const std::string& path) {
  if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS))
    return Error(ErrorKind::NotFound, "The file " + path + " does not exist");
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GCharPtr uri(g_file_get_uri(file.get()));
  GErrorPtr err;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, out_ptr(err)));
  if (bus) {
    const gchar* uris[] = {uri.get(), nullptr};
    GVariantPtr shown(g_dbus_connection_call_sync(bus.get(), "org.freedesktop.FileManager1",
                                                  "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                                                  "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    if (shown) return {};
  }
  err.reset();
  GObjectPtr<GFile> parent(g_file_get_parent(file.get()));
  GCharPtr parent_uri(parent ? g_file_get_uri(parent.get()) : nullptr);
  if (!parent_uri || !g_app_info_launch_default_for_uri(parent_uri.get(), nullptr, out_ptr(err)))
    return Error(ErrorKind::Other, err ? err->message : "no folder to open");
  return {};
}

void set_prefer_dark_theme(bool dark) {
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

std::optional<MonitorArea> primary_monitor_work_area() {
  return call_on_main([]() -> std::optional<MonitorArea> {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) return std::nullopt;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    double scale = gdk_monitor_get_scale_factor(monitor);
    if (scale <= 0) scale = 1;
    // GDK reports the work area in logical pixels; keep it physical here.
    return MonitorArea{area.width * scale, area.height * scale, scale};
  });
}

}  // namespace zorv::shell
