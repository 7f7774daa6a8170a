#include "platform/shell_commands.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "base/glib_ptr.hpp"
#include "base/text.hpp"
#include "core/url.hpp"
#include "platform/page_command.hpp"
#include "platform/services/services.hpp"

namespace zorv::shell {

namespace shell_commands {

namespace {

Result<bool> value_argument(const nlohmann::json& args, std::string_view operation) {
  if (args.is_object()) {
    auto it = args.find("value");
    if (it != args.end() && it->is_boolean()) return it->get<bool>();
  }
  return Error(ErrorKind::InvalidInput,
               "invalid args `value` for command `" + std::string(operation) + "`: expected a boolean");
}

// The operation of a row: its name after the family's '|'.
template <class Row>
std::string_view operation() {
  return Row::kName.substr(Row::kName.find('|') + 1);
}

constexpr std::int64_t kMaxShellId = 2147483647;
constexpr std::size_t kMaxIdsPerCall = 256;

std::optional<std::int64_t> shell_id(const nlohmann::json& v) {
  if (!v.is_number_integer()) return std::nullopt;
  auto id = v.get<std::int64_t>();
  if (id < 0 || id > kMaxShellId) return std::nullopt;
  return id;
}

Result<NotificationOptions> decode_options(const nlohmann::json& args, std::string_view op) {
  auto bad = [op](const std::string& what) {
    return Error(ErrorKind::InvalidInput, "invalid args `options` for command `" + std::string(op) + "`: " + what);
  };
  const nlohmann::json* options = nullptr;
  if (args.is_object()) {
    auto it = args.find("options");
    if (it != args.end()) options = &*it;
  }
  if (!options || !options->is_object()) return bad("expected an object");
  NotificationOptions n;
  for (auto& [name, value] : options->items()) {
    if (name == "title" || name == "body" || name == "icon") {
      if (!value.is_string()) return bad("`" + name + "` must be a string");
      (name == "title" ? n.title : name == "body" ? n.body : n.icon) = value.get<std::string>();
    } else if (name == "silent") {
      if (!value.is_boolean()) return bad("`silent` must be a boolean");
      n.silent = value.get<bool>();
    } else if (name == "id") {
      n.id = shell_id(value);
      if (!n.id) return bad("`id` must be an integer from 0 to 2147483647");
    }
  }
  if (!options->contains("title")) return bad("missing field `title`");
  return n;
}

template <class Row>
Result<Row> decode_ids(const nlohmann::json& args) {
  const nlohmann::json* ids = nullptr;
  if (args.is_object()) {
    auto it = args.find("notifications");
    if (it != args.end()) ids = &*it;
  }
  auto bad = [] {
    return Error(ErrorKind::InvalidInput, "invalid args `notifications` for command `" + std::string(operation<Row>()) +
                                              "`: expected at most " + std::to_string(kMaxIdsPerCall) +
                                              " notification ids");
  };
  if (!ids || !ids->is_array() || ids->size() > kMaxIdsPerCall) return bad();
  Row row;
  for (auto& v : *ids) {
    // remove_active takes records with an id, cancel plain ids.
    auto id = shell_id(v.is_object() && v.contains("id") ? v["id"] : v);
    if (!id) return bad();
    row.ids.push_back(*id);
  }
  return row;
}

template <class... Rows>
std::vector<std::string> names_of(std::tuple<Rows...>*) {
  return {std::string(Rows::kName)...};
}

}  // namespace

Result<WindowSetFullscreen> WindowSetFullscreen::decode(const nlohmann::json& args) {
  auto value = value_argument(args, operation<WindowSetFullscreen>());
  if (!value) return value.error();
  return WindowSetFullscreen{*value};
}

Result<WindowSetResizable> WindowSetResizable::decode(const nlohmann::json& args) {
  auto value = value_argument(args, operation<WindowSetResizable>());
  if (!value) return value.error();
  return WindowSetResizable{*value};
}

Result<ShellOpen> ShellOpen::decode(const nlohmann::json& args) {
  if (args.is_object() && args.contains("path") && args["path"].is_string())
    return ShellOpen{args["path"].get<std::string>()};
  return Error(ErrorKind::InvalidInput,
               "invalid args `path` for command `" + std::string(operation<ShellOpen>()) + "`: expected a string");
}

Result<NotificationNotify> NotificationNotify::decode(const nlohmann::json& args) {
  auto options = decode_options(args, operation<NotificationNotify>());
  if (!options) return options.error();
  return NotificationNotify{std::move(*options)};
}
Result<NotificationShow> NotificationShow::decode(const nlohmann::json& args) {
  auto options = decode_options(args, operation<NotificationShow>());
  if (!options) return options.error();
  return NotificationShow{std::move(*options)};
}
Result<NotificationCancel> NotificationCancel::decode(const nlohmann::json& args) {
  return decode_ids<NotificationCancel>(args);
}
Result<NotificationRemoveActive> NotificationRemoveActive::decode(const nlohmann::json& args) {
  return decode_ids<NotificationRemoveActive>(args);
}

std::vector<std::string> names() { return names_of(static_cast<Table*>(nullptr)); }

}  // namespace shell_commands

namespace {

namespace sc = shell_commands;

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

// Keys of notifications that pages show through these commands; a colon
// keeps them apart from the ids of the application's own command.
constexpr std::string_view kShellKeyPrefix = "shell:";
std::string shell_key(std::int64_t id) { return std::string(kShellKeyPrefix) + std::to_string(id); }

// One handler per row of the table; the table does not compile while a row
// has none.
class Handlers {
 public:
  explicit Handlers(std::shared_ptr<NotificationService> notifications)
      : notifications_(std::move(notifications)), anonymous_(std::make_shared<std::int64_t>(0)) {}

  void operator()(const CommandCall& c, const sc::WindowClose&) const { c.answer(c.window().close()); }
  void operator()(const CommandCall& c, const sc::WindowMinimize&) const { c.answer(c.window().minimize()); }
  void operator()(const CommandCall& c, const sc::WindowMaximize&) const { c.answer(c.window().maximize()); }
  void operator()(const CommandCall& c, const sc::WindowToggleMaximize&) const {
    c.answer(c.window().toggle_maximize());
  }
  void operator()(const CommandCall& c, const sc::WindowIsFullscreen&) const {
    auto fs = c.window().is_fullscreen();
    if (fs)
      c.resolve(*fs);
    else
      c.reject(fs.error().message);
  }
  void operator()(const CommandCall& c, const sc::WindowSetFullscreen& a) const {
    c.answer(c.window().set_fullscreen(a.value));
  }
  void operator()(const CommandCall& c, const sc::WindowSetResizable& a) const {
    c.answer(c.window().set_resizable(a.value));
  }
  void operator()(const CommandCall& c, const sc::WindowTheme&) const {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    c.resolve(dark ? "dark" : "light");
  }
  void operator()(const CommandCall& c, const sc::WindowStartDragging&) const { start_dragging(c); }
  void operator()(const CommandCall& c, const sc::ShellOpen& a) const { open(c, a.path); }

  void operator()(const CommandCall& c, const sc::NotificationIsPermissionGranted&) const { c.resolve(true); }
  void operator()(const CommandCall& c, const sc::NotificationRequestPermission&) const { c.resolve("granted"); }
  void operator()(const CommandCall& c, const sc::NotificationPermissionState&) const { c.resolve("granted"); }
  void operator()(const CommandCall& c, const sc::NotificationCheckPermissions&) const { c.resolve("granted"); }
  void operator()(const CommandCall& c, const sc::NotificationNotify& a) const { notify(c, a.options); }
  void operator()(const CommandCall& c, const sc::NotificationShow& a) const { notify(c, a.options); }
  void operator()(const CommandCall& c, const sc::NotificationCancel& a) const { cancel(c, a.ids); }
  void operator()(const CommandCall& c, const sc::NotificationRemoveActive& a) const { cancel(c, a.ids); }
  void operator()(const CommandCall& c, const sc::NotificationGetActive&) const {
    nlohmann::json out = nlohmann::json::array();
    for (auto& key : notifications_->shown_keys(c.window()))
      if (key.starts_with(kShellKeyPrefix)) out.push_back({{"id", std::stoll(key.substr(kShellKeyPrefix.size()))}});
    c.resolve(out);
  }
  void operator()(const CommandCall& c, const sc::NotificationGetPending&) const { c.resolve(nlohmann::json::array()); }

 private:
  static void start_dragging(const CommandCall& c) {
    GtkWindow* win = c.window().gtk_window();
    if (!win) return c.reject("window is closed");
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(win));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // The page asks on a button press, and the request arrives a moment
    // later: when the button is up by then (a quick click), a move would
    // start without a button and the window would follow the pointer until
    // the next click.
    GdkModifierType buttons = static_cast<GdkModifierType>(0);
    gdk_device_get_state(pointer, gtk_widget_get_window(GTK_WIDGET(win)), nullptr, &buttons);
    if (!(buttons & GDK_BUTTON1_MASK)) return c.resolve(nullptr);
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(win, 1, x, y, GDK_CURRENT_TIME);
    c.resolve(nullptr);
  }

  static void open(const CommandCall& c, const std::string& path) {
    // Only the desktop's default handler opens addresses, and only these
    // kinds of address.
    auto address = openable_address(path);
    if (!address) return c.reject("Not allowed to open path " + path);
    GErrorPtr err;
    if (!g_app_info_launch_default_for_uri(address->c_str(), nullptr, out_ptr(err)))
      return c.reject(err ? err->message : "failed to open");
    c.resolve(nullptr);
  }

  void notify(const CommandCall& c, const sc::NotificationOptions& o) const {
    PageNotification n{o.title, o.body, o.icon, o.silent};
    // Without an id the page has no way to withdraw it; it is still followed
    // for its click.
    std::string key = o.id ? shell_key(*o.id) : "shell-anonymous:" + std::to_string(++*anonymous_);
    notifications_->show(c.app(), c.window(), key, n, [c](Result<void> r) {
      if (r)
        c.resolve(nullptr);
      else
        c.reject("Failed to show notification: " + r.error().message);
    });
  }

  void cancel(const CommandCall& c, const std::vector<std::int64_t>& ids) const {
    for (auto id : ids) notifications_->close(c.window(), shell_key(id));
    c.resolve(nullptr);
  }

  std::shared_ptr<NotificationService> notifications_;
  // Numbers of the notifications shown without an id (main thread).
  std::shared_ptr<std::int64_t> anonymous_;
};

// A page acts on its own window only: a "label" other than null names the
// window, and it has to be the calling one.
bool names_another_window(const Invoke& invoke) {
  if (!invoke.args.is_object()) return false;
  auto it = invoke.args.find("label");
  return it != invoke.args.end() && !it->is_null() &&
         (!it->is_string() || it->get<std::string>() != invoke.window.label());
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

CommandHandler make_shell_command_handler(std::shared_ptr<NotificationService> notifications) {
  return [handlers = Handlers(std::move(notifications))](std::shared_ptr<Invoke> invoke) {
    const std::string& command = invoke->command;
    if (command.starts_with(sc::kWindowPrefix) && names_another_window(*invoke)) {
      invoke->reject("window commands act only on the calling window");
      return true;
    }
    if (dispatch_page_command<sc::Table>(invoke, handlers)) return true;
    // Scheduling, channels, action types and listeners of notifications,
    // and the other services' commands, have no counterpart here.
    if (command.starts_with(sc::kNotificationPrefix))
      invoke->reject(std::string(sc::kNotificationPrefix) +
                     short_prefix(std::string_view(command).substr(sc::kNotificationPrefix.size())) +
                     " is not available in this application");
    else
      invoke->reject(command + " is not available in this application");
    return true;
  };
}

}  // namespace zorv::shell
