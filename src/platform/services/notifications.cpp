// The notification service: pages' notifications on the desktop.
//
// What a page controls is its title, body and the silent flag. Its icon
// address is neither fetched nor handed to the desktop (the notification
// server would read a file: address from disk on the page's word); every
// notification carries the application's own icon instead.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <list>

#include "base/text.hpp"
#include "base/utf8.hpp"
#include "platform/services/services.hpp"

// The service's page script (notification_page.js), embedded at build time.
#include "notification_page_js.h"

namespace zorv::shell {

namespace {

constexpr int kImageSize = 128;

std::shared_ptr<const NotificationImage> notification_image(const Icon& icon) {
  if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() < static_cast<std::size_t>(icon.width) * icon.height * 4)
    return nullptr;
  GdkPixbuf* full = gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                                             icon.width * 4, nullptr, nullptr);
  if (!full) return nullptr;
  int w = std::min(icon.width, kImageSize), h = std::min(icon.height, kImageSize);
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(full, w, h, GDK_INTERP_BILINEAR);
  g_object_unref(full);
  if (!scaled) return nullptr;
  auto image = std::make_shared<NotificationImage>();
  image->width = gdk_pixbuf_get_width(scaled);
  image->height = gdk_pixbuf_get_height(scaled);
  const int stride = gdk_pixbuf_get_rowstride(scaled);
  const guint8* pixels = gdk_pixbuf_read_pixels(scaled);
  image->rgba.reserve(static_cast<std::size_t>(image->width) * image->height * 4);
  for (int y = 0; y < image->height; ++y)
    image->rgba.insert(image->rgba.end(), pixels + y * stride, pixels + y * stride + image->width * 4);
  g_object_unref(scaled);
  return image;
}

// A click on a notification brings its window forward, with the server's
// activation token when it sent one (so the window manager lets it take the
// focus).
void bring_forward(const WindowHandle& owner, const std::string& token) {
  GtkWindow* window = owner.gtk_window();
  if (!window) return;
  if (!token.empty() && is_valid_utf8(token)) gtk_window_set_startup_id(window, token.c_str());
  (void)owner.unminimize();
  (void)owner.show();
  (void)owner.set_focus();
}

std::string bounded(const std::string& text, std::size_t max_bytes) {
  return short_prefix(make_valid_utf8(text), max_bytes);
}

}  // namespace

struct NotificationService::State {
  struct Record {
    std::shared_ptr<WindowCore> owner;
    std::string key;
    std::uint64_t serial = 0;
    std::optional<std::uint32_t> server_id;  // none while the server is asked
    bool withdrawn = false;                  // closed before the server answered
  };

  std::string app_name;
  std::string desktop_entry;
  // The application's icon at notification size, made for the first
  // notification (most runs show none, and start-up need not wait for it).
  std::shared_ptr<const NotificationImage> image;
  bool image_made = false;
  std::list<Record> records;
  std::uint64_t next_serial = 1;

  std::list<Record>::iterator find(std::uint64_t serial) {
    for (auto it = records.begin(); it != records.end(); ++it)
      if (it->serial == serial) return it;
    return records.end();
  }

  void add(Record record) {
    const WindowCore* owner = record.owner.get();
    records.push_back(std::move(record));
    std::size_t mine = 0;
    for (auto& r : records) mine += r.owner.get() == owner;
    for (auto it = records.begin(); mine > kMaxPerWindow && it != records.end();) {
      if (it->owner.get() == owner) {
        it = records.erase(it);
        --mine;
      } else {
        ++it;
      }
    }
  }
};

NotificationService::NotificationService() : state_(std::make_shared<State>()) {}
NotificationService::~NotificationService() = default;

Result<void> NotificationService::initialize(App& app) {
  const auto& config = app.context().config;
  state_->app_name = config.product_name.value_or(config.identifier);
  // The installed desktop entry, without ".desktop".
  state_->desktop_entry = desktop_id(config);
  return {};
}

std::vector<InitScript> NotificationService::page_scripts() const { return {InitScript{kNotificationPage, false}}; }

void NotificationService::on_window_event(App&, const WindowHandle& window, WindowEvent& event) {
  if (event.kind != WindowEvent::Kind::Destroyed) return;
  state_->records.remove_if([&](const State::Record& r) { return r.owner == window.core(); });
}

void NotificationService::show(App& app, const WindowHandle& owner, const std::string& key,
                               const PageNotification& notification, std::function<void(Result<void>)> done) {
  if (!owner.valid()) {
    done(Error(ErrorKind::NotFound, "the window is closed"));
    return;
  }
  DesktopNotification n;
  n.app_name = state_->app_name;
  n.desktop_entry = state_->desktop_entry;
  n.title = bounded(notification.title, kMaxTitleBytes);
  n.body = bounded(notification.body, kMaxBodyBytes);
  if (!state_->image_made) {
    state_->image = notification_image(app.context().default_window_icon);
    state_->image_made = true;
  }
  n.image = state_->image;
  n.silent = notification.silent;

  const std::uint64_t serial = state_->next_serial++;
  state_->add(State::Record{owner.core(), key, serial, std::nullopt, false});

  std::weak_ptr<State> weak = state_;
  NotificationEvents events;
  events.on_click = [owner](const std::string& token) { bring_forward(owner, token); };
  events.on_closed = [weak, serial] {
    if (auto state = weak.lock())
      if (auto it = state->find(serial); it != state->records.end()) state->records.erase(it);
  };
  NotificationBackend& backend = app.notifications();
  backend.show(n, std::move(events), [weak, serial, &backend, done = std::move(done)](Result<std::uint32_t> shown) {
    auto state = weak.lock();
    auto it = state ? state->find(serial) : std::list<State::Record>::iterator{};
    bool tracked = state && it != state->records.end();
    if (!shown) {
      if (tracked) state->records.erase(it);
      done(shown.error());
      return;
    }
    if (!tracked || it->withdrawn) {
      // Closed by its page (or its window) while the server was asked.
      if (tracked) state->records.erase(it);
      backend.close(*shown);
    } else {
      it->server_id = *shown;
    }
    done({});
  });
}

void NotificationService::close(App& app, const WindowHandle& owner, const std::string& key) {
  auto& records = state_->records;
  for (auto it = records.begin(); it != records.end();) {
    if (it->owner != owner.core() || it->key != key) {
      ++it;
      continue;
    }
    if (!it->server_id) {
      it->withdrawn = true;
      ++it;
      continue;
    }
    app.notifications().close(*it->server_id);
    it = records.erase(it);
  }
}

std::vector<std::string> NotificationService::shown_keys(const WindowHandle& owner) const {
  std::vector<std::string> out;
  for (auto& r : state_->records)
    if (r.owner == owner.core() && r.server_id) out.push_back(r.key);
  return out;
}

// ---- "plugin:notification|" -------------------------------------------------

namespace {

// Keys of notifications that pages show through these commands; a colon
// keeps them apart from the ids of the application's own command.
std::string shell_key(std::int64_t id) { return "shell:" + std::to_string(id); }

constexpr std::int64_t kMaxShellId = 2147483647;
constexpr std::size_t kMaxIdsPerCall = 256;

std::optional<std::int64_t> shell_id(const nlohmann::json& v) {
  if (!v.is_number_integer()) return std::nullopt;
  auto id = v.get<std::int64_t>();
  if (id < 0 || id > kMaxShellId) return std::nullopt;
  return id;
}

void notify(App& app, const std::shared_ptr<Invoke>& inv, const std::string& op) {
  auto bad = [&](const std::string& what) {
    inv->reject("invalid args `options` for command `" + op + "`: " + what);
  };
  const nlohmann::json* options = nullptr;
  if (inv->args.is_object()) {
    auto it = inv->args.find("options");
    if (it != inv->args.end()) options = &*it;
  }
  if (!options || !options->is_object()) return bad("expected an object");
  PageNotification n;
  std::optional<std::int64_t> id;
  for (auto& [name, value] : options->items()) {
    if (name == "title" || name == "body" || name == "icon") {
      if (!value.is_string()) return bad("`" + name + "` must be a string");
      (name == "title" ? n.title : name == "body" ? n.body : n.icon) = value.get<std::string>();
    } else if (name == "silent") {
      if (!value.is_boolean()) return bad("`silent` must be a boolean");
      n.silent = value.get<bool>();
    } else if (name == "id") {
      id = shell_id(value);
      if (!id) return bad("`id` must be an integer from 0 to 2147483647");
    }
  }
  if (!options->contains("title")) return bad("missing field `title`");
  auto service = app.service<NotificationService>();
  if (!service) return inv->reject("no notification service");
  // Without an id the page has no way to withdraw it; it is still followed
  // for its click.
  static std::int64_t anonymous = 0;
  std::string key = id ? shell_key(*id) : "shell-anonymous:" + std::to_string(++anonymous);
  service->show(app, inv->window, key, n, [inv](Result<void> r) {
    if (r) inv->resolve(nullptr);
    else inv->reject("Failed to show notification: " + r.error().message);
  });
}

void cancel(App& app, const std::shared_ptr<Invoke>& inv, const std::string& op) {
  const nlohmann::json* ids = nullptr;
  if (inv->args.is_object()) {
    auto it = inv->args.find("notifications");
    if (it != inv->args.end()) ids = &*it;
  }
  auto bad = [&] {
    inv->reject("invalid args `notifications` for command `" + op + "`: expected at most " +
                std::to_string(kMaxIdsPerCall) + " notification ids");
  };
  if (!ids || !ids->is_array() || ids->size() > kMaxIdsPerCall) return bad();
  std::vector<std::int64_t> list;
  for (auto& v : *ids) {
    // remove_active takes records with an id, cancel plain ids.
    auto id = shell_id(v.is_object() && v.contains("id") ? v["id"] : v);
    if (!id) return bad();
    list.push_back(*id);
  }
  auto service = app.service<NotificationService>();
  if (service)
    for (auto id : list) service->close(app, inv->window, shell_key(id));
  inv->resolve(nullptr);
}

}  // namespace

void handle_notification_command(App& app, const std::string& op, const std::shared_ptr<Invoke>& inv) {
  // Desktop notifications need no permission on this platform: a page that
  // may call these commands at all may show them.
  if (op == "is_permission_granted") return inv->resolve(true);
  if (op == "request_permission" || op == "permission_state" || op == "check_permissions")
    return inv->resolve("granted");
  if (op == "notify" || op == "show") return notify(app, inv, op);
  if (op == "cancel" || op == "remove_active") return cancel(app, inv, op);
  if (op == "get_active") {
    nlohmann::json out = nlohmann::json::array();
    if (auto service = app.service<NotificationService>())
      for (auto& key : service->shown_keys(inv->window))
        if (key.rfind("shell:", 0) == 0) out.push_back({{"id", std::stoll(key.substr(6))}});
    return inv->resolve(out);
  }
  if (op == "get_pending") return inv->resolve(nlohmann::json::array());
  // Scheduling, channels, action types and listeners have no desktop
  // counterpart here.
  inv->reject("plugin:notification|" + short_prefix(op) + " is not available in this application");
}

}  // namespace zorv::shell
