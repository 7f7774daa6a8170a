/*
 * Implements the desktop helpers on GTK 3 and GIO: showing a file through the file manager's D-Bus
 * service, with opening its folder as the fallback; switching the application-wide dark preference
 * while keeping the desktop's own value for ThemeChoice::System; turning icons and image files
 * into packed RGBA; and reading the primary monitor's work area. Theme and monitor work is carried
 * to the main thread by run_on_main and call_on_main, where the remembered desktop preference is
 * read and written.
 */
#include "platform/desktop.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>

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
    GVariantPtr shown(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    // Any reply within the 5000 ms timeout counts as shown; a failed or timed-out ShowItems is not
    // inspected and falls through to the folder.
    if (shown) return {};
  }
  // A bus error is dropped here, so any error reported below comes from opening the folder.
  err.reset();
  GObjectPtr<GFile> parent(g_file_get_parent(file.get()));
  // A path with no parent, such as the root, yields no URI and fails as "no folder to open".
  GCharPtr parent_uri(parent ? g_file_get_uri(parent.get()) : nullptr);
  if (!parent_uri || !g_app_info_launch_default_for_uri(parent_uri.get(), nullptr, out_ptr(err)))
    return Error(ErrorKind::Other, err ? err->message : "no folder to open");
  return {};
}

namespace {

// The desktop's own prefer-dark setting; main thread only.
std::optional<bool> desktop_prefers_dark;

bool current_prefer_dark(GtkSettings* settings) {
  gboolean dark = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark;
}

}  // namespace

void remember_desktop_theme() {
  if (GtkSettings* settings = gtk_settings_get_default()) desktop_prefers_dark = current_prefer_dark(settings);
}

void set_prefer_dark_theme(bool dark) {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  // The first change records the desktop's value, so that ThemeChoice::System can restore it later
  // even if remember_desktop_theme never ran.
  if (!desktop_prefers_dark) desktop_prefers_dark = current_prefer_dark(settings);
  g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

void set_app_theme(ThemeChoice theme) {
  run_on_main([theme] {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return;
    switch (theme) {
      case ThemeChoice::Dark: set_prefer_dark_theme(true); break;
      case ThemeChoice::Light: set_prefer_dark_theme(false); break;
      case ThemeChoice::System:
        // Nothing of ours has changed it yet: the desktop's setting is in force.
        if (desktop_prefers_dark) set_prefer_dark_theme(*desktop_prefers_dark);
        break;
    }
  });
}

TrayImage tray_image_of(const Icon& icon) {
  return TrayImage{icon.width, icon.height, std::vector<std::uint8_t>(icon.rgba.begin(), icon.rgba.end())};
}

Result<TrayImage> load_image_file(const std::string& path) {
  GErrorPtr err;
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file(path.c_str(), out_ptr(err)));
  // An image with alpha is shared by taking a reference; one without gets a copy with an alpha
  // channel added at full opacity (the FALSE disables colour keying).
  if (!pixbuf) return Error(ErrorKind::InvalidData, err ? err->message : "cannot read " + path);
  // Four 8-bit channels whatever the file had.
  GObjectPtr<GdkPixbuf> rgba(gdk_pixbuf_get_has_alpha(pixbuf.get())
                                 ? ref_object(pixbuf.get()).release()
                                 : gdk_pixbuf_add_alpha(pixbuf.get(), FALSE, 0, 0, 0));
  // Anything other than four 8-bit channels is refused rather than copied wrongly.
  if (!rgba || gdk_pixbuf_get_bits_per_sample(rgba.get()) != 8 || gdk_pixbuf_get_n_channels(rgba.get()) != 4)
    return Error(ErrorKind::InvalidData, "unsupported pixel format in " + path);
  TrayImage image;
  image.width = gdk_pixbuf_get_width(rgba.get());
  image.height = gdk_pixbuf_get_height(rgba.get());
  const int stride = gdk_pixbuf_get_rowstride(rgba.get());
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba.get());
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  // Rows are copied one by one because the rowstride may pad past width * 4; for example, width 3
  // needs 12 bytes per row while the stride may be 16.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(pixels + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(image.width) * 4,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(y) * image.width * 4);
  return image;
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
    // A scale of zero or below is taken as 1, so the area is never reported as zero or negative.
    if (scale <= 0) scale = 1;
    // GDK reports the work area in logical pixels; keep it physical here.
    return MonitorArea{area.width * scale, area.height * scale, scale};
  });
}

}  // namespace zorv::shell
