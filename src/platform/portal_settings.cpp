#include "platform/portal_settings.hpp"

#include <gio/gio.h>

namespace zorv::shell {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
// The portal answers at once or not at all; a bounded wait keeps a hung
// portal from holding the thread for D-Bus's 25 s default on each call.
constexpr int kCallTimeoutMs = 10000;

Error error_of(GError* err, const char* fallback) {
  if (!err) return Error(ErrorKind::Other, fallback);
  // The remote error's D-Bus name is not part of what users need to read.
  g_dbus_error_strip_remote_error(err);
  return Error(ErrorKind::Other, err->message);
}

}  // namespace

Result<std::unique_ptr<PortalSettings>> PortalSettings::connect() {
  std::unique_ptr<PortalSettings> self(new PortalSettings);
  // A connection of our own, made with our context as the thread's
  // default, so that its signals and its "closed" arrive on this thread.
  self->context_.reset(g_main_context_new());
  g_main_context_push_thread_default(self->context_.get());
  GErrorPtr err;
  GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, out_ptr(err)));
  if (!address) return error_of(err.get(), "no session bus");
  self->bus_.reset(g_dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, out_ptr(err)));
  if (!self->bus_) return error_of(err.get(), "cannot connect to the session bus");
  g_dbus_connection_set_exit_on_close(self->bus_.get(), FALSE);
  self->closed_handler_ = g_signal_connect(self->bus_.get(), "closed", G_CALLBACK(on_closed), self.get());
  return self;
}

PortalSettings::~PortalSettings() {
  if (bus_) {
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
    if (closed_handler_) g_signal_handler_disconnect(bus_.get(), closed_handler_);
    g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr);
    bus_.reset();
  }
  if (context_) {
    // Let the connection's last callbacks run and free what they hold.
    while (g_main_context_iteration(context_.get(), FALSE)) {
    }
    g_main_context_pop_thread_default(context_.get());
    context_.reset();
  }
}

Result<void> PortalSettings::subscribe(const std::string& name_space) {
  subscription_ = g_dbus_connection_signal_subscribe(bus_.get(), kPortalName, kSettingsInterface, "SettingChanged",
                                                     kPortalPath, name_space.c_str(), G_DBUS_SIGNAL_FLAGS_NONE,
                                                     &PortalSettings::on_signal, this, nullptr);
  if (!subscription_) return Error(ErrorKind::Other, "cannot subscribe to SettingChanged");
  // The match rule reaches the bus with the next message; make sure it is
  // in place before the first read.
  GErrorPtr err;
  GVariantPtr ping(g_dbus_connection_call_sync(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                               "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                               G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, out_ptr(err)));
  if (!ping) return error_of(err.get(), "the session bus does not answer");
  return {};
}

Result<GVariantPtr> PortalSettings::read(const char* method, const std::string& name_space, const std::string& key) {
  GErrorPtr err;
  GVariantPtr reply(g_dbus_connection_call_sync(bus_.get(), kPortalName, kPortalPath, kSettingsInterface, method,
                                                g_variant_new("(ss)", name_space.c_str(), key.c_str()),
                                                G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                                out_ptr(err)));
  if (!reply) return error_of(err.get(), "no answer");
  // The value inside the reply's one variant (itself a variant for Read).
  GVariant* value = nullptr;
  g_variant_get(reply.get(), "(v)", &value);
  return GVariantPtr(value);
}

Result<std::optional<SettingChange>> PortalSettings::next_change() {
  while (changes_.empty() && !closed_) g_main_context_iteration(context_.get(), TRUE);
  if (changes_.empty()) return std::optional<SettingChange>();
  Result<SettingChange> c = std::move(changes_.front());
  changes_.pop_front();
  if (!c) return c.error();
  return std::optional<SettingChange>(std::move(*c));
}

void PortalSettings::on_signal(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* params,
                               void* data) {
  auto* self = static_cast<PortalSettings*>(data);
  if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(ssv)"))) {
    self->changes_.push_back(Error(ErrorKind::InvalidData, std::string("SettingChanged with the body type ") +
                                                               g_variant_get_type_string(params) + ", expected (ssv)"));
    return;
  }
  const char* ns = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(params, "(&s&sv)", &ns, &key, &value);
  self->changes_.push_back(SettingChange{ns, key, GVariantPtr(value)});
}

void PortalSettings::on_closed(GDBusConnection*, int, void*, void* data) {
  static_cast<PortalSettings*>(data)->closed_ = true;
}

}  // namespace zorv::shell
