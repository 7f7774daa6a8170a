/*
 * Gives a decorated Wayland window that has no title bar a GTK header bar, then keeps the bar's
 * title and decoration layout in step with the window through its notify::title and
 * notify::resizable signals. Each of the two handlers gets its own weak reference to the bar,
 * cleared and freed when that handler is disconnected, so a handler that fires after the bar is
 * gone does nothing.
 */
#include "platform/header_bar.hpp"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include "base/glib_ptr.hpp"

namespace zorv::shell {

namespace {

GWeakRef* new_weak(GtkWidget* bar) {
  auto* ref = g_new0(GWeakRef, 1);
  g_weak_ref_init(ref, bar);
  return ref;
}

void free_weak(gpointer data, GClosure*) {
  auto* ref = static_cast<GWeakRef*>(data);
  g_weak_ref_clear(ref);
  g_free(ref);
}

void sync_header_bar_title(GtkWindow* window, GParamSpec*, gpointer data) {
  // g_weak_ref_get gives a strong reference or null; the bar is held for the rest of the call.
  GObjectPtr<GtkWidget> bar(static_cast<GtkWidget*>(g_weak_ref_get(static_cast<GWeakRef*>(data))));
  if (!bar) return;
  gtk_header_bar_set_title(GTK_HEADER_BAR(bar.get()), gtk_window_get_title(window));
}

void sync_header_bar_layout(GtkWindow* window, GParamSpec*, gpointer data) {
  GObjectPtr<GtkWidget> bar(static_cast<GtkWidget*>(g_weak_ref_get(static_cast<GWeakRef*>(data))));
  if (!bar) return;
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar.get()),
                                       gtk_window_get_resizable(window) ? kLayoutResizable : kLayoutFixed);
}

}  // namespace

void install_wayland_header_bar(GtkWindow* window) {
#ifdef GDK_WINDOWING_WAYLAND
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  if (!GDK_IS_WAYLAND_DISPLAY(display)) return;
  // An undecorated window gets no bar, and a title bar already set is kept.
  if (!gtk_window_get_decorated(window) || gtk_window_get_titlebar(window)) return;
  GtkWidget* bar =
      GTK_WIDGET(g_object_new(gtk_header_bar_get_type(), "show-close-button", TRUE, "decoration-layout",
                              gtk_window_get_resizable(window) ? kLayoutResizable : kLayoutFixed, nullptr));
  gtk_header_bar_set_title(GTK_HEADER_BAR(bar), gtk_window_get_title(window));
  gtk_widget_show(bar);
  gtk_window_set_titlebar(window, bar);
  g_signal_connect_data(window, "notify::title", G_CALLBACK(sync_header_bar_title), new_weak(bar), free_weak,
                        G_CONNECT_DEFAULT);
  g_signal_connect_data(window, "notify::resizable", G_CALLBACK(sync_header_bar_layout), new_weak(bar), free_weak,
                        G_CONNECT_DEFAULT);
#else
  (void)window;
#endif
}

}  // namespace zorv::shell
