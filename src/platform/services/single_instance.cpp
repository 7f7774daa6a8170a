#include "platform/services/single_instance.hpp"

#include <gio/gio.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <future>
#include <thread>

#include "base/glib_ptr.hpp"
#include "base/log.hpp"

// The interface (resources/dbus/single_instance.xml), embedded at build time.
#include "platform_files.hpp"

namespace zorv::shell {

namespace {

std::vector<std::string> own_arguments() {
  std::vector<std::string> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}

std::string current_dir() { return to_string(GCharPtr(g_get_current_dir())); }

struct Registration {
  std::shared_ptr<App> app;
  SingleInstanceService::Callback callback;
};

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
                    GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
  auto* reg = static_cast<Registration*>(data);
  if (g_strcmp0(interface, kSingleInstanceInterface) != 0 || g_strcmp0(method, kSingleInstanceMethod) != 0 ||
      !g_variant_is_of_type(params, G_VARIANT_TYPE("(ass)"))) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                               "unknown method");
    return;
  }
  std::vector<std::string> args;
  GVariantIter* items = nullptr;  // variadic: no owner can be filled in place
  const gchar* cwd = nullptr;
  g_variant_get(params, "(as&s)", &items, &cwd);
  GVariantIterPtr iter(items);
  const gchar* a;
  while (g_variant_iter_next(iter.get(), "&s", &a)) args.emplace_back(a);
  std::string dir = cwd ? cwd : "";
  // Answer first so the later launch can end at once.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  reg->callback(*reg->app, args, dir);
}

}  // namespace

std::string single_instance_bus_name(const std::string& identifier) {
  std::string name;
  for (char c : identifier) {
    bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    name += ok ? c : '_';
  }
  return name + ".SingleInstance";
}

std::string single_instance_object_path(const std::string& identifier) {
  std::string path = "/";
  for (char c : identifier) path += (c == '.') ? '/' : (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return path + "/SingleInstance";
}

Result<void> DBusSingleInstanceService::initialize(App& app) {
  const std::string& id = app.context().config.identifier;
  std::string name = single_instance_bus_name(id);
  std::string path = single_instance_object_path(id);

  GErrorPtr err;
  // Kept for the rest of the run: the serving thread uses it until the end.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, out_ptr(err));
  if (!bus) {
    log_line("Single instance is off, no session bus: {}", err ? err->message : "unknown error");
    return {};
  }

  // Calls from later launches are served on a thread of their own. The
  // object is in place before the name is claimed, so no call finds it
  // missing.
  auto* reg = new Registration{app.handle(), callback_};
  std::promise<bool> registered;
  auto registered_future = registered.get_future();
  std::thread([bus, path, reg, &registered] {
    GMainContext* ctx = g_main_context_new();
    g_main_context_push_thread_default(ctx);
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(files::single_instance_xml().data(), nullptr);
    static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
    GErrorPtr e;
    if (!g_dbus_connection_register_object(bus, path.c_str(), info->interfaces[0], &vtable, reg, nullptr, out_ptr(e))) {
      log_line("Single instance is off: {}", e->message);
      registered.set_value(false);
      return;
    }
    registered.set_value(true);
    GMainLoop* loop = g_main_loop_new(ctx, FALSE);
    g_main_loop_run(loop);
  }).detach();
  if (!registered_future.get()) return {};

  GVariantPtr reply(
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "RequestName", g_variant_new("(su)", name.c_str(), 4u /* DO_NOT_QUEUE */),
                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, out_ptr(err)));
  if (!reply) {
    log_line("Single instance is off: {}", err->message);
    return {};
  }
  guint32 result = 0;
  g_variant_get(reply.get(), "(u)", &result);

  if (result != 1 /* PRIMARY_OWNER */ && result != 4 /* ALREADY_OWNER */) {
    // Another instance runs: hand this launch over and end.
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
    for (auto& a : own_arguments()) g_variant_builder_add(&b, "s", a.c_str());
    GVariantPtr r(g_dbus_connection_call_sync(bus, name.c_str(), path.c_str(), kSingleInstanceInterface,
                                              kSingleInstanceMethod, g_variant_new("(ass)", &b, current_dir().c_str()),
                                              nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, out_ptr(err)));
    if (!r) log_line("Failed to hand over to the running instance: {}", err->message);
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    std::fflush(nullptr);
    _exit(0);
  }

  return {};
}

}  // namespace zorv::shell
