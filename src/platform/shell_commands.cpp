#include "platform/shell_commands.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "base/glib_ptr.hpp"
#include "core/url.hpp"
#include "platform/services/services.hpp"

namespace zorv::shell {

namespace {

std::optional<bool> bool_arg(const nlohmann::json& args, const char* key) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find(key);
  if (it == args.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

void window_command(const std::string& op, const std::shared_ptr<Invoke>& inv) {
  const WindowHandle& w = inv->window;
  // A page acts on its own window only.
  if (inv->args.is_object()) {
    auto it = inv->args.find("label");
    if (it != inv->args.end() && !it->is_null() && (!it->is_string() || it->get<std::string>() != w.label())) {
      inv->reject("window commands act only on the calling window");
      return;
    }
  }
  auto done = [&](const Result<void>& r) {
    if (r) inv->resolve(nullptr);
    else inv->reject(r.error().message);
  };
  if (op == "close") return done(w.close());
  if (op == "minimize") return done(w.minimize());
  if (op == "maximize") return done(w.maximize());
  if (op == "toggle_maximize") return done(w.toggle_maximize());
  if (op == "is_fullscreen") {
    auto fs = w.is_fullscreen();
    if (fs) inv->resolve(*fs);
    else inv->reject(fs.error().message);
    return;
  }
  if (op == "set_fullscreen" || op == "set_resizable") {
    auto value = bool_arg(inv->args, "value");
    if (!value) {
      inv->reject("invalid args `value` for command `" + op + "`: expected a boolean");
      return;
    }
    return done(op == "set_fullscreen" ? w.set_fullscreen(*value) : w.set_resizable(*value));
  }
  if (op == "theme") {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    inv->resolve(dark ? "dark" : "light");
    return;
  }
  if (op == "start_dragging") {
    GtkWindow* win = w.gtk_window();
    if (!win) return inv->reject("window is closed");
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(win));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // The page asks on a button press, and the request arrives a moment
    // later: when the button is up by then (a quick click), a move would
    // start without a button and the window would follow the pointer until
    // the next click.
    GdkModifierType buttons = static_cast<GdkModifierType>(0);
    gdk_device_get_state(pointer, gtk_widget_get_window(GTK_WIDGET(win)), nullptr, &buttons);
    if (!(buttons & GDK_BUTTON1_MASK)) {
      inv->resolve(nullptr);
      return;
    }
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(win, 1, x, y, GDK_CURRENT_TIME);
    inv->resolve(nullptr);
    return;
  }
  inv->reject("plugin:window|" + op + " is not available in this application");
}

// The header fields of a mailto address that mail programs are handed: the
// recipients, the subject, the text and the message it answers. Others are
// left out, "attach" and its kin first of all, with which mail programs
// attach local files to the message they prepare (a page could name the
// user's keys); likewise headers such as From that speak for the user.
bool safe_mail_field(const std::string& encoded_name) {
  GCharPtr decoded(g_uri_unescape_string(encoded_name.c_str(), nullptr));
  if (!decoded) return false;
  GCharPtr name(g_ascii_strdown(decoded.get(), -1));
  for (const char* safe : {"to", "cc", "bcc", "subject", "body", "in-reply-to"})
    if (g_strcmp0(name.get(), safe) == 0) return true;
  return false;
}

// A mailto address (as the URL parser writes it) with only the safe header
// fields of its query, in their order and spelling, and without a fragment,
// which means nothing in a mail address and which a mail program that looks
// for the first '?' would read as more fields.
std::string without_unsafe_mail_fields(const std::string& href) {
  // The path of a mailto address cannot hold '?' or '#', and a query cannot
  // hold '#'.
  const std::string address = href.substr(0, href.find('#'));
  const auto query_at = address.find('?');
  if (query_at == std::string::npos) return address;
  const std::string query = address.substr(query_at + 1);
  std::string kept;
  std::size_t start = 0;
  while (start <= query.size()) {
    auto end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string field = query.substr(start, end - start);
    const auto eq = field.find('=');
    if (eq != std::string::npos && safe_mail_field(field.substr(0, eq))) {
      if (!kept.empty()) kept += '&';
      kept += field;
    }
    start = end + 1;
  }
  std::string out = address.substr(0, query_at);
  if (!kept.empty()) out += "?" + kept;
  return out;
}

}  // namespace

std::optional<std::string> openable_address(const std::string& path) {
  auto url = Url::parse(path);
  if (!url) return std::nullopt;
  const std::string& s = url->scheme();
  if (s != "http" && s != "https" && s != "mailto" && s != "tel") return std::nullopt;
  if (s == "mailto") return without_unsafe_mail_fields(url->href());
  return url->href();
}

void handle_shell_command(App& app, const std::shared_ptr<Invoke>& inv) {
  const std::string& cmd = inv->command;
  const std::string window_prefix = "plugin:window|";
  if (cmd.rfind(window_prefix, 0) == 0) {
    window_command(cmd.substr(window_prefix.size()), inv);
    return;
  }
  const std::string notification_prefix = "plugin:notification|";
  if (cmd.rfind(notification_prefix, 0) == 0) {
    handle_notification_command(app, cmd.substr(notification_prefix.size()), inv);
    return;
  }
  if (cmd == "plugin:shell|open") {
    std::string path;
    if (inv->args.is_object() && inv->args.contains("path") && inv->args["path"].is_string())
      path = inv->args["path"].get<std::string>();
    else {
      inv->reject("invalid args `path` for command `open`: expected a string");
      return;
    }
    // A requested program ("with") is never used: only the desktop's default
    // handler opens addresses, and only these kinds of address.
    auto address = openable_address(path);
    if (!address) {
      inv->reject("Not allowed to open path " + path);
      return;
    }
    GError* err = nullptr;
    if (!g_app_info_launch_default_for_uri(address->c_str(), nullptr, &err)) {
      std::string msg = err ? err->message : "failed to open";
      g_clear_error(&err);
      inv->reject(msg);
      return;
    }
    inv->resolve(nullptr);
    return;
  }
  inv->reject(cmd + " is not available in this application");
}

}  // namespace zorv::shell
