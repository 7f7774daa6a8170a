/*
 * Implements window operations that any thread may call through a WindowHandle. Each method wraps
 * its work in a lambda that on_main runs on the main thread against the shared WindowCore, once it
 * has checked that the window still exists, and returns the Result the lambda produces. State that
 * GTK reports late is kept in WindowCore: pending_fullscreen answers is_fullscreen before the
 * window manager confirms, and closing_unasked marks a program close while its delete event runs.
 * cookies_for and ask answer later instead, through a cookie query callback and a dialog's
 * response signal, both on the main thread.
 */
#include "platform/window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#endif

#include "base/glib_ptr.hpp"
#include "platform/error_documents.hpp"
#include "platform/runtime.hpp"

namespace zorv::shell {

namespace {
// The one error every operation returns once the handle is empty or its window destroyed.
Error gone() { return Error(ErrorKind::NotFound, "window is closed"); }

// Whether the window manager holds the window minimised now: its WM_STATE
// is IconicState. Read from the server, it is the manager's own record,
// which GTK learns only when it reads the property's change. False where
// there is no such record (not X11, not yet managed).
bool iconic_for_window_manager(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // No GDK window yet (unrealised) or a non-X11 backend: there is no record to read.
  if (!gdk || !GDK_IS_X11_WINDOW(gdk)) return false;
  GdkDisplay* display = gdk_window_get_display(gdk);
  Atom wm_state = gdk_x11_get_xatom_by_name_for_display(display, "WM_STATE");
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // Traps X errors, such as a window already gone on the server, so they come back as a status
  // instead of ending the process.
  gdk_x11_display_error_trap_push(display);
  // Asks for one 32-bit item from offset 0, typed WM_STATE, without deleting the property; its
  // first item is the state.
  int status = XGetWindowProperty(gdk_x11_display_get_xdisplay(display), gdk_x11_window_get_xid(gdk), wm_state, 0, 1,
                                  False, wm_state, &type, &format, &items, &after, &data);
  bool failed = gdk_x11_display_error_trap_pop(display) != 0 || status != Success;
  // Only a successful read of the expected type and format with at least one item counts; Xlib
  // hands format-32 data back as an array of long.
  bool iconic = !failed && type == wm_state && format == 32 && items >= 1 && data &&
                reinterpret_cast<long*>(data)[0] == IconicState;
  // Freed whenever Xlib returned any data, whatever the checks above decided.
  if (data) XFree(data);
  return iconic;
#else
  (void)window;
  return false;
#endif
}
// Brings the window forward, the keyboard to its web view.
void present_and_focus(WindowCore& c) {
  // No event timestamp is at hand, so the current server time is used.
  gtk_window_present_with_time(c.window, GDK_CURRENT_TIME);
  if (c.webview) gtk_widget_grab_focus(GTK_WIDGET(c.webview));
}
}  // namespace

template <class T, class F>
Result<T> WindowHandle::on_main(F&& f) const {
  // An empty handle fails at once, without a trip to the main thread.
  if (!core_) return gone();
  // The lambda owns a copy of the shared core, so the state outlives the handle until the lambda
  // runs.
  auto core = core_;
  return call_on_main([core, f = std::forward<F>(f)]() -> Result<T> {
    // Checked again on the main thread: the window may have been destroyed between the call and
    // the run.
    if (core->destroyed.load() || !core->window) return gone();
    return f(*core);
  });
}

const std::string& WindowHandle::label() const {
  // A function-local static keeps the returned reference valid for an empty handle.
  static const std::string empty;
  return core_ ? core_->label : empty;
}

GtkWindow* WindowHandle::gtk_window() const { return valid() ? core_->window : nullptr; }
WebKitWebView* WindowHandle::webkit_view() const { return valid() ? core_->webview : nullptr; }

Result<void> WindowHandle::show() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    gtk_widget_show(GTK_WIDGET(c.window));
    // When the shell's record says minimised, showing is followed by deiconifying, so the window
    // comes back to the screen.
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
    present_and_focus(c);
    return {};
  });
}

Result<void> WindowHandle::focus_unless_put_away() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    // All three must hold: visible, not minimised in the shell's record, and not iconic in the
    // window manager's. The third test catches a minimise the window manager has made but GTK has
    // not yet read.
    if (gtk_widget_get_visible(GTK_WIDGET(c.window)) && !c.minimized && !iconic_for_window_manager(c.window))
      present_and_focus(c);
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
    if (gtk_window_is_maximized(c.window))
      gtk_window_unmaximize(c.window);
    else
      gtk_window_maximize(c.window);
    return {};
  });
}

Result<void> WindowHandle::set_fullscreen(bool on) const {
  return on_main<void>([on](WindowCore& c) -> Result<void> {
    // Recorded before the request so is_fullscreen reports the asked state at once; e.g.
    // set_fullscreen(true) followed by is_fullscreen() answers true while fullscreen is still
    // false.
    c.pending_fullscreen = on;
    if (on)
      gtk_window_fullscreen(c.window);
    else
      gtk_window_unfullscreen(c.window);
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
    // Before realisation, the requested size becomes the default size the window opens with.
    if (gtk_widget_get_realized(GTK_WIDGET(c.window)))
      gtk_window_resize(c.window, size.width, size.height);
    else
      gtk_window_set_default_size(c.window, size.width, size.height);
    return {};
  });
}

Result<void> WindowHandle::close() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    // Goes through the same path as the window manager's close button
    // (the close request reaches the handlers), but the page is not asked.
    // The event holds its own reference to the window (freed with it).
    OwnedPtr<GdkEvent, gdk_event_free> ev(gdk_event_new(GDK_DELETE));
    // Null when the window was never realised; the event then carries no GDK window.
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(c.window));
    ev->any.window = gdk ? GDK_WINDOW(g_object_ref(gdk)) : nullptr;
    ev->any.send_event = TRUE;
    gboolean handled = FALSE;
    // Raised only while the signal is emitted, so handlers can tell this close from the user's and
    // skip the leave-page question.
    c.closing_unasked = true;
    g_signal_emit_by_name(c.window, "delete-event", ev.get(), &handled);
    c.closing_unasked = false;
    // Destroyed only when no handler claimed the event and none destroyed the window meanwhile; a
    // handler returning TRUE (a hide, say) keeps it alive.
    if (!handled && !c.destroyed.load() && c.window) gtk_widget_destroy(GTK_WIDGET(c.window));
    return {};
  });
}

Result<bool> WindowHandle::is_visible() const {
  return on_main<bool>([](WindowCore& c) -> Result<bool> { return gtk_widget_get_visible(GTK_WIDGET(c.window)) != 0; });
}

Result<bool> WindowHandle::is_fullscreen() const {
  // A requested but unconfirmed state wins over the last one the window manager reported.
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
    // The web-view methods fail with NotFound when the window has no web view; a view without an
    // address also fails, rather than yielding an empty string.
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

void WindowHandle::cookies_for(const std::string& url, StrictCookies strict,
                               std::function<void(Result<Cookies>)> done) const {
  using Done = std::function<void(Result<Cookies>)>;
  auto core = core_;
  const bool strict_allowed = strict == StrictCookies::Send;
  // run_on_main rather than on_main, because the answer arrives later from the cookie store; the
  // result therefore goes to done instead of a return value.
  run_on_main([core, url, strict_allowed, done = std::move(done)]() mutable {
    // done runs exactly once on every path: here, on a missing store, or in the query's callback.
    if (!core || core->destroyed.load() || !core->webview) {
      done(gone());
      return;
    }
    WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(core->webview);
    WebKitCookieManager* cookies = data ? webkit_website_data_manager_get_cookie_manager(data) : nullptr;
    if (!cookies) {
      done(Error(ErrorKind::NotFound, "web view has no cookie store"));
      return;
    }
    // The store outlives the answer even when the web view goes first: the
    // answer takes this reference over.
    g_object_ref(cookies);
    // The pair of callback and strict flag is heap-allocated for the query and deleted in its
    // callback; no cancellable is passed.
    webkit_cookie_manager_get_cookies(
        cookies, url.c_str(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* ask = static_cast<std::pair<Done, bool>*>(data);
          // done is moved out before the pair is deleted, so it survives for the calls below.
          std::unique_ptr<Done> done(new Done(std::move(ask->first)));
          const bool strict_allowed = ask->second;
          delete ask;
          // Adopts the reference taken before the query and releases it when the callback ends.
          GObjectPtr<WebKitCookieManager> store(WEBKIT_COOKIE_MANAGER(source));
          GErrorPtr error;
          GListPtr<soup_cookie_free> list(
              webkit_cookie_manager_get_cookies_finish(store.get(), result, out_ptr(error)));
          // A failed query reports its message, or a fixed text when it has none, as
          // ErrorKind::Other.
          if (error) {
            (*done)(Error(ErrorKind::Other, error->message ? error->message : "cookie query failed"));
            return;
          }
          Cookies out;
          for (GList* l = list.get(); l; l = l->next) {
            auto* cookie = static_cast<SoupCookie*>(l->data);
            // With Withhold, SameSite=Strict cookies are dropped; e.g. a store holding a Lax
            // cookie a and a Strict cookie b yields only a.
            if (!strict_allowed && soup_cookie_get_same_site_policy(cookie) == SOUP_SAME_SITE_POLICY_STRICT) continue;
            const char* name = soup_cookie_get_name(cookie);
            const char* value = soup_cookie_get_value(cookie);
            // Null names or values become empty strings; the order is the store's.
            out.emplace_back(name ? name : "", value ? value : "");
          }
          (*done)(std::move(out));
        },
        new std::pair<Done, bool>(std::move(done), strict_allowed));
  });
}

Result<void> WindowHandle::eval(const std::string& script) const {
  return on_main<void>([script](WindowCore& c) -> Result<void> {
    if (!c.webview) return Error(ErrorKind::NotFound, "window has no web view");
    // The byte length is passed explicitly; world, source URI, cancellable, callback and user data
    // are all null, so the script's result and any error are discarded.
    webkit_web_view_evaluate_javascript(c.webview, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    return {};
  });
}

Result<void> WindowHandle::reload() const {
  return on_main<void>([](WindowCore& c) -> Result<void> {
    if (!c.webview) return Error(ErrorKind::NotFound, "window has no web view");
    webkit_web_view_reload(c.webview);
    return {};
  });
}

namespace {

Result<void> step_history(WindowCore& c, bool back) {
  if (!c.webview) return Error(ErrorKind::NotFound, "window has no web view");
  // Holds its own reference so the view stays alive across the call, whatever the navigation's
  // handlers do with the window's pointer.
  GObjectPtr<WebKitWebView> view = ref_object(c.webview);
  if (back)
    webkit_web_view_go_back(view.get());
  else
    webkit_web_view_go_forward(view.get());
  return {};
}

struct PendingQuestion {
  std::function<bool(DialogResponse)> on_response;
};

void on_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* q = static_cast<PendingQuestion*>(data);
  // Only the two buttons map to Accept and Reject; any other response, such as the dialog being
  // closed, is Other.
  DialogResponse r = response == GTK_RESPONSE_ACCEPT   ? DialogResponse::Accept
                     : response == GTK_RESPONSE_REJECT ? DialogResponse::Reject
                                                       : DialogResponse::Other;
  // The dialog stays open until the callback returns true; destroying it disconnects the handler
  // and frees the PendingQuestion.
  if (q->on_response(r)) gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

Result<void> WindowHandle::go_back() const {
  return on_main<void>([](WindowCore& c) { return step_history(c, true); });
}

Result<void> WindowHandle::go_forward() const {
  return on_main<void>([](WindowCore& c) { return step_history(c, false); });
}

Result<void> WindowHandle::set_zoom(double factor) const {
  return on_main<void>([factor](WindowCore& c) -> Result<void> {
    if (!c.webview) return Error(ErrorKind::NotFound, "window is closed");
    webkit_web_view_set_zoom_level(c.webview, factor);
    return {};
  });
}

Result<void> WindowHandle::load_alternate_html(const std::string& html, const std::string& content_uri,
                                               const std::optional<std::string>& base_uri) const {
  return on_main<void>([&](WindowCore& c) -> Result<void> {
    if (!c.webview) return Error(ErrorKind::NotFound, "window has no web view");
    webkit_web_view_load_alternate_html(c.webview, html.c_str(), content_uri.c_str(),
                                        base_uri ? base_uri->c_str() : nullptr);
    return {};
  });
}

Result<void> WindowHandle::load_error_document(const std::string& html, const std::string& address) const {
  return on_main<void>([&](WindowCore& c) -> Result<void> {
    if (!c.webview) return Error(ErrorKind::NotFound, "window has no web view");
    shell::load_error_document(c.webview, html, address);
    return {};
  });
}

Result<void> WindowHandle::ask(const Question& question, std::function<bool(DialogResponse)> on_response) const {
  return on_main<void>([&](WindowCore& c) -> Result<void> {
    // Modal over this window and destroyed with it; the message goes through "%s" so its text is
    // never read as a format.
    GtkWidget* dialog =
        gtk_message_dialog_new(c.window, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", question.message.c_str());
    // Reject is added before Accept, which sets their order in the button row.
    gtk_dialog_add_button(GTK_DIALOG(dialog), question.reject_label.c_str(), GTK_RESPONSE_REJECT);
    gtk_dialog_add_button(GTK_DIALOG(dialog), question.accept_label.c_str(), GTK_RESPONSE_ACCEPT);
    // The callback moves into a heap PendingQuestion owned by the response connection.
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(on_dialog_response), new PendingQuestion{std::move(on_response)},
        [](gpointer data, GClosure*) { delete static_cast<PendingQuestion*>(data); }, G_CONNECT_DEFAULT);
    gtk_widget_show(dialog);
    return {};
  });
}

}  // namespace zorv::shell
