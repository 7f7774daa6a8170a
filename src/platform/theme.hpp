// A dark GTK theme name that no installed theme answers to ("Foo-dark"
// where only "Foo" is installed) is repaired: the application's own GTK
// settings take the base theme with GTK's prefer-dark setting on. The
// desktop's configuration is never changed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::shell {

// The directories searched for themes, in order: the user data directory's
// "themes", "~/.themes", each system data directory's "themes", and
// "/usr/share/themes".
std::vector<std::string> gtk_theme_directories();

// Whether some directory D of `dirs` holds D/<name>/gtk-3.*/gtk.css as a
// regular file (symbolic links followed). Directories that cannot be read
// are passed over.
bool theme_in_directories(std::string_view name, const std::vector<std::string>& dirs);

// Whether GTK can load the theme: one of its own built-in themes (a
// resource "/org/gtk/libgtk/theme/<name>/gtk.css"), else a theme in
// gtk_theme_directories().
bool gtk_theme_installed(const std::string& name);

// The installed base theme to use for `name`, or none when nothing is to
// be repaired: `name` itself is installed, it does not end in "-dark" or
// "-Dark" (exactly; one suffix is removed), the base is empty, or the base
// is not installed either.
std::optional<std::string> dark_theme_repair(const std::string& name,
                                             const std::function<bool(const std::string&)>& installed);

// Applies the repair to GTK's default settings. Main thread, after GTK has
// started; never fails.
void repair_dark_gtk_theme();

}  // namespace zorv::shell
