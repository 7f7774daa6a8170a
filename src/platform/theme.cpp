/*
 * Finds a dark GTK theme name whose own theme is missing but whose base theme exists, and switches
 * only this application's GTK settings to the base theme with prefer-dark on. A theme counts as
 * installed if it is one of GTK's built-in resources, or if a theme directory holds a gtk-3.*
 * folder containing a regular gtk.css. dark_theme_repair takes the installed check as a parameter,
 * and repair_dark_gtk_theme passes it gtk_theme_installed.
 */
#include "platform/theme.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include "base/glib_ptr.hpp"

namespace zorv::shell {

std::vector<std::string> gtk_theme_directories() {
  std::vector<std::string> dirs;
  auto add = [&dirs](const char* base, const char* sub) {
    // A null base directory is skipped rather than built into a path.
    if (!base) return;
    GCharPtr path(g_build_filename(base, sub, nullptr));
    dirs.emplace_back(path.get());
  };
  add(g_get_user_data_dir(), "themes");
  add(g_get_home_dir(), ".themes");
  for (const gchar* const* d = g_get_system_data_dirs(); d && *d; ++d) add(*d, "themes");
  // Appended unconditionally, so it can appear twice when a system data directory already yields
  // it; the second scan only repeats the first.
  dirs.emplace_back("/usr/share/themes");
  return dirs;
}

bool theme_in_directories(std::string_view name, const std::vector<std::string>& dirs) {
  const std::string theme(name);
  for (const auto& dir : dirs) {
    GCharPtr theme_dir(g_build_filename(dir.c_str(), theme.c_str(), nullptr));
    GDirPtr listing(g_dir_open(theme_dir.get(), 0, nullptr));
    if (!listing) continue;
    bool found = false;
    while (const gchar* entry = g_dir_read_name(listing.get())) {
      // Names are converted to their display form before the "gtk-3." prefix test.
      GCharPtr text(g_filename_display_name(entry));
      if (!g_str_has_prefix(text.get(), "gtk-3.")) continue;
      GCharPtr css(g_build_filename(theme_dir.get(), entry, "gtk.css", nullptr));
      struct stat st;
      if (stat(css.get(), &st) == 0 && S_ISREG(st.st_mode)) {
        found = true;
        break;
      }
    }
    if (found) return true;
  }
  return false;
}

bool gtk_theme_installed(const std::string& name) {
  GCharPtr resource(g_strdup_printf("/org/gtk/libgtk/theme/%s/gtk.css", name.c_str()));
  if (g_resources_get_info(resource.get(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr)) return true;
  return theme_in_directories(name, gtk_theme_directories());
}

std::optional<std::string> dark_theme_repair(const std::string& name,
                                             const std::function<bool(const std::string&)>& installed) {
  if (installed(name)) return std::nullopt;
  std::string base;
  // Both suffixes are five characters long: "Adwaita-dark" gives the base "Adwaita".
  if (name.ends_with("-dark") || name.ends_with("-Dark"))
    base = name.substr(0, name.size() - 5);
  else
    return std::nullopt;
  if (base.empty() || !installed(base)) return std::nullopt;
  return base;
}

void repair_dark_gtk_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  gchar* raw = nullptr;
  g_object_get(settings, "gtk-theme-name", &raw, nullptr);
  GCharPtr name(raw);
  if (!name) return;
  auto base = dark_theme_repair(name.get(), gtk_theme_installed);
  if (!base) return;
  // The application's settings object is changed here; nothing is written back to the desktop
  // configuration.
  g_object_set(settings, "gtk-theme-name", base->c_str(), nullptr);
  g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
}

}  // namespace zorv::shell
