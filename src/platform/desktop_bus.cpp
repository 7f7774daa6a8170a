// The desktop back ends that speak to the session bus: the notification
// server (org.freedesktop.Notifications) and the launcher entry
// (com.canonical.Unity.LauncherEntry).
#include <gio/gio.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>

#include "base/glib_ptr.hpp"
#include "base/log.hpp"
#include "base/utf8.hpp"
#include "core/desktop/badge_updates.hpp"
#include "platform/desktop.hpp"
#include "platform/runtime.hpp"

namespace zorv::shell {

namespace {

constexpr const char* kNotifyName = "org.freedesktop.Notifications";
constexpr const char* kNotifyPath = "/org/freedesktop/Notifications";
constexpr const char* kNotifyInterface = "org.freedesktop.Notifications";
// Long enough for a server that the bus starts on demand, short enough
// that a page is not left waiting on a server that hangs.
constexpr int kCallTimeoutMs = 8000;
// Notifications whose clicks are still awaited; the oldest is forgotten
// beyond this (a server that never reports a close must not grow the map).
constexpr std::size_t kMaxTracked = 512;

// The session bus, looked for once: without one GLib may try to start a
// bus for the display, which must not happen again on every badge or
// notification. Any thread; null with the reason when there is none.
GDBusConnection* session_bus(std::string* reason) {
  static std::once_flag once;
  static GDBusConnection* bus = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    GErrorPtr err;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, out_ptr(err));
    if (!bus) failure = err ? err->message : "unknown error";
  });
  if (!bus && reason) *reason = failure;
  return bus;
}

// A GVariant string must be valid UTF-8.
std::string valid(const std::string& text) { return make_valid_utf8(text); }

bool no_server_error(const GError* err) {
  if (!err) return false;
  GCharPtr remote(g_dbus_error_get_remote_error(err));
  if (!remote) return false;
  std::string name(remote.get());
  return name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
         name == "org.freedesktop.DBus.Error.Spawn.ServiceNotFound";
}

// The error as a page may read it: no bus-internal names.
Error describe(const GError* err) {
  if (!err) return Error(ErrorKind::Other, "the notification server failed");
  if (no_server_error(err)) return Error(ErrorKind::NotFound, "no notification server on the session bus");
  if (g_error_matches(err, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
    return Error(ErrorKind::Other, "the notification server did not answer");
  GErrorPtr copy(g_error_copy(err));
  g_dbus_error_strip_remote_error(copy.get());
  return Error(ErrorKind::Other, std::string("the notification server refused: ") + copy->message);
}

class FreedesktopNotifications final : public NotificationBackend,
                                       public std::enable_shared_from_this<FreedesktopNotifications> {
 public:
  ~FreedesktopNotifications() override {
    if (!bus_) return;
    if (signals_) g_dbus_connection_signal_unsubscribe(bus_.get(), signals_);
    if (owner_) g_dbus_connection_signal_unsubscribe(bus_.get(), owner_);
  }

  void show(const DesktopNotification& n, NotificationEvents events, NotificationShown done) override {
    std::string reason;
    if (!connect(&reason)) {
      report_missing();
      done(Error(ErrorKind::NotFound, "no session bus: " + reason));
      return;
    }
    auto request = std::make_shared<Request>(Request{n, std::move(events), std::move(done)});
    queue_.push_back(Call{Clock::now() + kCallTimeout, std::move(request), 0, {}});
    pump();
  }

  void close(std::uint32_t id) override {
    auto it = shown_.find(id);
    if (it == shown_.end() || !bus_) return;
    std::string server = it->second.server;
    shown_.erase(it);
    queue_.push_back(Call{Clock::now() + kCallTimeout, nullptr, id, std::move(server)});
    pump();
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kCallTimeout{kCallTimeoutMs};

  struct Request {
    DesktopNotification notification;
    NotificationEvents events;
    NotificationShown done;
  };
  // A call waiting its turn: a Notify (request set) or a CloseNotification
  // of `id` at `server`. It fails (or, a close, is dropped) when its turn
  // comes after its deadline.
  struct Call {
    Clock::time_point deadline;
    std::shared_ptr<Request> request;
    std::uint32_t id = 0;
    std::string server;
  };
  struct Pending {
    std::shared_ptr<FreedesktopNotifications> self;
    std::shared_ptr<Request> request;
  };
  struct Shown {
    std::string server;  // the unique bus name that showed it
    NotificationEvents events;
    std::string activation_token;
  };

  bool connect(std::string* reason) {
    if (bus_) return true;
    GDBusConnection* bus = session_bus(reason);
    if (!bus) return false;
    bus_ = ref_object(bus);
    // Every sender is heard, and each signal is checked against the unique
    // name that showed the notification: a well-known name in a match rule
    // does not stop another peer from sending us a signal directly.
    signals_ = g_dbus_connection_signal_subscribe(bus_.get(), nullptr, kNotifyInterface, nullptr, kNotifyPath, nullptr,
                                                  G_DBUS_SIGNAL_FLAGS_NONE, &FreedesktopNotifications::on_signal, this,
                                                  nullptr);
    owner_ = g_dbus_connection_signal_subscribe(
        bus_.get(), "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
        kNotifyName, G_DBUS_SIGNAL_FLAGS_NONE, &FreedesktopNotifications::on_owner_changed, this, nullptr);
    return true;
  }

  void report_missing() {
    if (warned_) return;
    warned_ = true;
    log_line("No notification server on the session bus: desktop notifications are not shown");
  }

  // Sends what waits, while fewer than kMaxServerCalls calls are at the
  // server. A Notify waits for the server's capabilities, asked once.
  void pump() {
    while (at_server_ < kMaxServerCalls && !queue_.empty()) {
      Call& next = queue_.front();
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next.deadline - Clock::now());
      if (left.count() <= 0) {
        Call late = std::move(next);
        queue_.pop_front();
        if (late.request) late.request->done(Error(ErrorKind::Other, "the notification server did not answer"));
        continue;
      }
      if (next.request && !markup_) {
        if (!asking_capabilities_) ask_capabilities(static_cast<int>(left.count()));
        return;
      }
      Call call = std::move(next);
      queue_.pop_front();
      ++at_server_;
      if (call.request)
        notify(std::move(call.request), static_cast<int>(left.count()));
      else
        close_at_server(call.id, call.server, static_cast<int>(left.count()));
    }
  }

  // No server, or one that let a call time out: what waits to be shown
  // fails now rather than each after its own wait (withdrawals stay).
  void fail_waiting(const GError* err) {
    std::deque<Call> kept;
    std::vector<std::shared_ptr<Request>> failed;
    for (auto& call : queue_) {
      if (call.request)
        failed.push_back(std::move(call.request));
      else
        kept.push_back(std::move(call));
    }
    queue_ = std::move(kept);
    for (auto& request : failed) request->done(describe(err));
  }

  static bool server_gone_or_hung(const GError* err) {
    return no_server_error(err) || g_error_matches(err, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
  }

  // One call came back from the server.
  void returned() {
    --at_server_;
    pump();
  }

  void ask_capabilities(int timeout_ms) {
    // Whether the server reads markup in bodies decides how a body is
    // sent: asked once per server.
    asking_capabilities_ = true;
    ++at_server_;
    g_dbus_connection_call(bus_.get(), kNotifyName, kNotifyPath, kNotifyInterface, "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, timeout_ms, nullptr,
                           &FreedesktopNotifications::on_capabilities,
                           new std::shared_ptr<FreedesktopNotifications>(shared_from_this()));
  }

  static void on_capabilities(GObject* source, GAsyncResult* res, gpointer data) {
    std::unique_ptr<std::shared_ptr<FreedesktopNotifications>> holder(
        static_cast<std::shared_ptr<FreedesktopNotifications>*>(data));
    auto& self = **holder;
    self.asking_capabilities_ = false;
    GErrorPtr err;
    GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, out_ptr(err)));
    if (!reply) {
      if (server_gone_or_hung(err.get())) {
        if (no_server_error(err.get())) self.report_missing();
        self.fail_waiting(err.get());
        self.returned();
        return;
      }
      // A server that cannot say: treat bodies as markup, the safe side.
      self.markup_ = true;
    } else {
      bool markup = false;
      GVariantIter* caps = nullptr;  // variadic: no owner can be filled in place
      const gchar* cap = nullptr;
      g_variant_get(reply.get(), "(as)", &caps);
      GVariantIterPtr iter(caps);
      while (g_variant_iter_next(iter.get(), "&s", &cap))
        if (g_strcmp0(cap, "body-markup") == 0) markup = true;
      self.markup_ = markup;
    }
    self.returned();
  }

  void notify(std::shared_ptr<Request> request, int timeout_ms) {
    const DesktopNotification& n = request->notification;
    std::string body = valid(n.body);
    if (*markup_) {
      GCharPtr escaped(g_markup_escape_text(body.c_str(), -1));
      body = escaped.get();
    }
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // "default" is the click on the notification's body.
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "Open");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    if (!n.desktop_entry.empty())
      g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(valid(n.desktop_entry).c_str()));
    if (n.silent) g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
    GVariant* body_args = g_variant_new("(susssasa{sv}i)", valid(n.app_name).c_str(), 0u, valid(n.icon).c_str(),
                                        valid(n.title).c_str(), body.c_str(), &actions, &hints, -1);

    // Sent as a message, so that the answer tells which peer showed it.
    GObjectPtr<GDBusMessage> message(
        g_dbus_message_new_method_call(kNotifyName, kNotifyPath, kNotifyInterface, "Notify"));
    g_dbus_message_set_body(message.get(), body_args);
    auto* data = new Pending{shared_from_this(), std::move(request)};
    g_dbus_connection_send_message_with_reply(bus_.get(), message.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE, timeout_ms,
                                              nullptr, nullptr, &FreedesktopNotifications::on_notified, data);
  }

  static void on_notified(GObject* source, GAsyncResult* res, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    auto self = pending->self;
    GErrorPtr err;
    GObjectPtr<GDBusMessage> reply(
        g_dbus_connection_send_message_with_reply_finish(G_DBUS_CONNECTION(source), res, out_ptr(err)));
    if (reply && !g_dbus_message_to_gerror(reply.get(), out_ptr(err))) {
      GVariant* body = g_dbus_message_get_body(reply.get());
      const char* sender = g_dbus_message_get_sender(reply.get());
      if (body && sender && g_variant_is_of_type(body, G_VARIANT_TYPE("(u)"))) {
        guint32 id = 0;
        g_variant_get(body, "(u)", &id);
        self->warned_ = false;
        self->remember(id, Shown{sender, std::move(pending->request->events), {}});
        pending->request->done(id);
      } else {
        pending->request->done(Error(ErrorKind::InvalidData, "the notification server gave no notification id"));
      }
    } else {
      if (no_server_error(err.get())) self->report_missing();
      pending->request->done(describe(err.get()));
      if (server_gone_or_hung(err.get())) self->fail_waiting(err.get());
    }
    self->returned();
  }

  void close_at_server(std::uint32_t id, const std::string& server, int timeout_ms) {
    g_dbus_connection_call(bus_.get(), server.c_str(), kNotifyPath, kNotifyInterface, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, timeout_ms, nullptr,
                           &FreedesktopNotifications::on_closed_at_server,
                           new std::shared_ptr<FreedesktopNotifications>(shared_from_this()));
  }

  static void on_closed_at_server(GObject* source, GAsyncResult* res, gpointer data) {
    std::unique_ptr<std::shared_ptr<FreedesktopNotifications>> holder(
        static_cast<std::shared_ptr<FreedesktopNotifications>*>(data));
    GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, nullptr));
    (*holder)->returned();
  }

  void remember(std::uint32_t id, Shown shown) {
    shown_.insert_or_assign(id, std::move(shown));
    while (shown_.size() > kMaxTracked) shown_.erase(shown_.begin());
  }

  static void on_signal(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* member,
                        GVariant* params, gpointer data) {
    auto& self = *static_cast<FreedesktopNotifications*>(data);
    guint32 id = 0;
    const gchar* text = nullptr;
    if (g_variant_is_of_type(params, G_VARIANT_TYPE("(us)")))
      g_variant_get(params, "(u&s)", &id, &text);
    else if (g_variant_is_of_type(params, G_VARIANT_TYPE("(uu)")))
      g_variant_get(params, "(uu)", &id, nullptr);
    else
      return;
    auto it = self.shown_.find(id);
    if (it == self.shown_.end() || g_strcmp0(sender, it->second.server.c_str()) != 0) return;
    if (g_strcmp0(member, "ActivationToken") == 0 && text) {
      it->second.activation_token = text;
    } else if (g_strcmp0(member, "ActionInvoked") == 0 && g_strcmp0(text, "default") == 0) {
      // Copied: the handler may close this very notification.
      auto on_click = it->second.events.on_click;
      std::string token = it->second.activation_token;
      if (on_click) on_click(token);
    } else if (g_strcmp0(member, "NotificationClosed") == 0 && !text) {
      auto on_closed = std::move(it->second.events.on_closed);
      self.shown_.erase(it);
      if (on_closed) on_closed();
    }
  }

  // The server went or another took its place: what it showed is gone.
  static void on_owner_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                               gpointer data) {
    auto& self = *static_cast<FreedesktopNotifications*>(data);
    self.markup_.reset();
    auto gone = std::move(self.shown_);
    self.shown_.clear();
    for (auto& [id, shown] : gone)
      if (shown.events.on_closed) shown.events.on_closed();
  }

  GObjectPtr<GDBusConnection> bus_;
  guint signals_ = 0, owner_ = 0;
  std::optional<bool> markup_;
  bool asking_capabilities_ = false;
  std::deque<Call> queue_;
  std::size_t at_server_ = 0;
  std::map<std::uint32_t, Shown> shown_;
  bool warned_ = false;
};

// Updates are merged (BadgeUpdates) on the main thread: at most one signal
// per 100 ms, the latest value, and the last value always goes out, at most
// 100 ms late. The caller's answer does not depend on whether its update
// went out at once or waits: whatever would fail the signal (no session
// bus, a closed connection) fails the call at once.
class LauncherEntryBadge final : public LauncherBadge {
 public:
  explicit LauncherEntryBadge(std::string uri)
      : uri_(valid(uri)), path_("/com/canonical/unity/launcherentry/" + std::to_string(g_str_hash(uri_.c_str()))) {}

  ~LauncherEntryBadge() override {
    if (timer_) g_source_remove(timer_);
  }

  Result<void> set_count(std::optional<std::int64_t> count) override {
    return call_on_main([this, count] { return update(count); });
  }

 private:
  Result<void> update(BadgeValue count) {
    std::string reason;
    GDBusConnection* bus = session_bus(&reason);
    if (!bus) return Error(ErrorKind::NotFound, "no session bus: " + reason);
    // Fails as the signal would, and sends nothing.
    if (g_dbus_connection_is_closed(bus)) return emit(bus, count);
    auto now = updates_.update(count);
    if (!now) return {};
    auto sent = emit(bus, *now);
    start_interval();
    return sent;
  }

  // The interval runs from just after a signal went out.
  void start_interval() {
    timer_ = g_timeout_add(static_cast<guint>(BadgeUpdates::kInterval.count()), on_interval_end, this);
  }

  static gboolean on_interval_end(gpointer data) {
    auto& self = *static_cast<LauncherEntryBadge*>(data);
    self.timer_ = 0;
    auto next = self.updates_.interval_ended();
    if (!next) return G_SOURCE_REMOVE;
    // The bus was there for the update that waited.
    if (GDBusConnection* bus = session_bus(nullptr)) {
      auto sent = self.emit(bus, *next);
      if (!sent && !self.warned_) {
        self.warned_ = true;
        log_line("Failed to set badge count: {}", sent.error());
      }
    }
    self.start_interval();
    return G_SOURCE_REMOVE;
  }

  Result<void> emit(GDBusConnection* bus, BadgeValue count) {
    GErrorPtr err;
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&props, "{sv}", "count", g_variant_new_int64(count.value_or(0)));
    g_variant_builder_add(&props, "{sv}", "count-visible", g_variant_new_boolean(count.has_value()));
    if (!g_dbus_connection_emit_signal(bus, nullptr, path_.c_str(), "com.canonical.Unity.LauncherEntry", "Update",
                                       g_variant_new("(sa{sv})", uri_.c_str(), &props), out_ptr(err)))
      return Error(ErrorKind::Other, err ? err->message : "the signal was not sent");
    return {};
  }

  std::string uri_;
  std::string path_;
  BadgeUpdates updates_;
  guint timer_ = 0;
  bool warned_ = false;  // a merged update that failed, once a run
};

}  // namespace

std::shared_ptr<NotificationBackend> make_freedesktop_notifications() {
  return std::make_shared<FreedesktopNotifications>();
}

std::string launcher_entry_uri(const std::string& desktop_id) { return "application://" + desktop_id + ".desktop"; }

std::shared_ptr<LauncherBadge> make_launcher_entry_badge(const std::string& desktop_id) {
  return std::make_shared<LauncherEntryBadge>(launcher_entry_uri(desktop_id));
}

}  // namespace zorv::shell
