#include "platform/window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/runtime.hpp"

namespace zorv::shell {

namespace {
Error gone() { return Error(ErrorKind::NotFound, "window is closed"); }
}  // namespace

template <class T, class F>
Result<T> WindowHandle::on_main(F&& f) const {
  if (!core_) return gone();
  auto core = core_;
  return call_on_main([core, f = std::forward<F>(f)]() -> Result<T> {
    if (core->destroyed.load() || !core->window) return gone();
    return f(*core);
  });
}

const std::string& WindowHandle::label() const {
  static const std::string empty;
  return core_ ? core_->label : empty;
}

GtkWindow* WindowHandle::gtk_window() const { return valid() ? core_->window : nullptr; }
WebKitWebView* WindowHandle::webkit_view() const { return valid() ? core_->webview : nullptr; }

Result<void> WindowHandle::show() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    gtk_widget_show(GTK_WIDGET(c.window));
    if (c.minimized) gtk_window_deiconify(c.window);
    return {};
  });
}

Result<void> WindowHandle::hide() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    gtk_widget_hide(GTK_WIDGET(c.window));
    return {};
  });
}

Result<void> WindowHandle::set_focus() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    gtk_window_present_with_time(c.window, GDK_CURRENT_TIME);
    if (c.webview) gtk_widget_grab_focus(GTK_WIDGET(c.webview));
    return {};
  });
}

Result<void> WindowHandle::minimize() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    gtk_window_iconify(c.window);
    return {};
  });
}

Result<void> WindowHandle::unminimize() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    gtk_window_deiconify(c.window);
    return {};
  });
}

Result<void> WindowHandle::maximize() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    gtk_window_maximize(c.window);
    return {};
  });
}

Result<void> WindowHandle::unmaximize() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    gtk_window_unmaximize(c.window);
    return {};
  });
}

Result<void> WindowHandle::toggle_maximize() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    if (gtk_window_is_maximized(c.window)) gtk_window_unmaximize(c.window);
    else gtk_window_maximize(c.window);
    return {};
  });
}

Result<void> WindowHandle::set_fullscreen(bool on) const {
  return on_main<void>([on](WindowCore& c) -> Result<void> {
    c.pending_fullscreen = on;
    if (on) gtk_window_fullscreen(c.window);
    else gtk_window_unfullscreen(c.window);
    return {};
  });
}

Result<void> WindowHandle::set_resizable(bool on) const {
  return on_main<void>([on](WindowCore& c) -> Result<void> {
    gtk_window_set_resizable(c.window, on);
    return {};
  });
}

Result<void> WindowHandle::set_title(const std::string& title) const {
  return on_main<void>([title](WindowCore& c) -> Result<void> {
    gtk_window_set_title(c.window, title.c_str());
    return {};
  });
}

Result<void> WindowHandle::set_decorations(bool on) const {
  return on_main<void>([on](WindowCore& c) -> Result<void> {
    gtk_window_set_decorated(c.window, on);
    return {};
  });
}

Result<void> WindowHandle::set_position(WindowPosition pos) const {
  return on_main<void>([pos](WindowCore& c) -> Result<void> {
    gtk_window_move(c.window, pos.x, pos.y);
    return {};
  });
}

Result<void> WindowHandle::set_inner_size(WindowSize size) const {
  return on_main<void>([size](WindowCore& c) -> Result<void> {
    if (gtk_widget_get_realized(GTK_WIDGET(c.window))) gtk_window_resize(c.window, size.width, size.height);
    else gtk_window_set_default_size(c.window, size.width, size.height);
    return {};
  });
}

Result<void> WindowHandle::close() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    // Goes through the same path as the window manager's close button.
    GdkEvent* ev = gdk_event_new(GDK_DELETE);
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(c.window));
    ev->any.window = gdk ? GDK_WINDOW(g_object_ref(gdk)) : nullptr;
    ev->any.send_event = TRUE;
    gboolean handled = FALSE;
    g_signal_emit_by_name(c.window, "delete-event", ev, &handled);
    if (!handled && !c.destroyed.load() && c.window) gtk_widget_destroy(GTK_WIDGET(c.window));
    gdk_event_free(ev);
    return {};
  });
}

Result<bool> WindowHandle::is_visible() const {
  return on_main<bool>([](WindowCore& c) -> Result<bool> { return gtk_widget_get_visible(GTK_WIDGET(c.window)) != 0; });
}

Result<bool> WindowHandle::is_fullscreen() const {
  return on_main<bool>([](WindowCore& c) -> Result<bool> { return c.pending_fullscreen.value_or(c.fullscreen); });
}

Result<bool> WindowHandle::is_maximized() const {
  return on_main<bool>([](WindowCore& c) -> Result<bool> { return gtk_window_is_maximized(c.window) != 0; });
}

Result<bool> WindowHandle::is_minimized() const {
  return on_main<bool>([](WindowCore& c) -> Result<bool> { return c.minimized; });
}

Result<bool> WindowHandle::is_decorated() const {
  return on_main<bool>([](WindowCore& c) -> Result<bool> { return gtk_window_get_decorated(c.window) != 0; });
}

Result<WindowPosition> WindowHandle::outer_position() const {
  return on_main<WindowPosition>([](WindowCore& c) -> Result<WindowPosition> {
    WindowPosition p;
    gtk_window_get_position(c.window, &p.x, &p.y);
    return p;
  });
}

Result<WindowSize> WindowHandle::inner_size() const {
  return on_main<WindowSize>([](WindowCore& c) -> Result<WindowSize> {
    WindowSize s;
    gtk_window_get_size(c.window, &s.width, &s.height);
    return s;
  });
}

Result<std::string> WindowHandle::title() const {
  return on_main<std::string>([](WindowCore& c) -> Result<std::string> {
    const char* t = gtk_window_get_title(c.window);
    return std::string(t ? t : "");
  });
}

Result<std::string> WindowHandle::url() const {
  return on_main<std::string>([](WindowCore& c) -> Result<std::string> {
    if (!c.webview) return Error(ErrorKind::NotFound, "window has no web view");
    const char* uri = webkit_web_view_get_uri(c.webview);
    if (!uri) return Error(ErrorKind::NotFound, "web view has no address");
    return std::string(uri);
  });
}

Result<void> WindowHandle::navigate(const std::string& url) const {
  return on_main<void>([url](WindowCore& c) -> Result<void> {
    if (!c.webview) return Error(ErrorKind::NotFound, "window has no web view");
    webkit_web_view_load_uri(c.webview, url.c_str());
    return {};
  });
}

Result<void> WindowHandle::eval(const std::string& script) const {
  return on_main<void>([script](WindowCore& c) -> Result<void> {
    if (!c.webview) return Error(ErrorKind::NotFound, "window has no web view");
    webkit_web_view_evaluate_javascript(c.webview, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    return {};
  });
}

}  // namespace zorv::shell
