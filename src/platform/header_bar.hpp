// On Wayland a decorated window gets a GTK header bar of its own, which
// follows the window's title and resizability. Platform internal.
#pragma once

typedef struct _GtkWindow GtkWindow;

namespace zorv::shell {

inline constexpr const char* kLayoutResizable = "menu:minimize,maximize,close";
inline constexpr const char* kLayoutFixed = "menu:minimize,close";

// Gives a decorated Wayland window without a title bar a header bar; does
// nothing elsewhere. Main thread only.
void install_wayland_header_bar(GtkWindow* window);

}  // namespace zorv::shell
