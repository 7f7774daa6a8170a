#include "platform/services/single_instance.hpp"

#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>

#include "base/glib_ptr.hpp"
#include "base/log.hpp"
#include "platform/app.hpp"
#include "platform/hand_pace.hpp"
#include "platform/runtime.hpp"

// The interface (resources/dbus/single_instance.xml), embedded at build time.
#include "platform_files.hpp"

namespace zorv::shell {

namespace {

using Clock = std::chrono::steady_clock;

// How long a launch waits for the running instance's answer, and then, when
// the hand-over was not taken, for the name to become free.
constexpr int kHandOverTimeoutMs = 10000;
constexpr std::chrono::seconds kNameWait{10};

// A D-Bus string is UTF-8: anything else (a file name in another encoding)
// is passed with U+FFFD in place of what does not read.
std::string valid_utf8(const std::string& text) {
  return to_string(GCharPtr(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()))));
}

std::vector<std::string> own_arguments() {
  std::vector<std::string> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(valid_utf8(arg));
  return args;
}

std::string current_dir() { return valid_utf8(to_string(GCharPtr(g_get_current_dir()))); }

// A call of the single-instance object until it is answered. One that is
// dropped unanswered (its process is going away) is refused as by a
// quitting instance.
class Call {
 public:
  explicit Call(GDBusMethodInvocation* invocation) : invocation_(invocation) {}
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  ~Call() { refuse(kSingleInstanceQuittingError, "the running instance is quitting"); }

  // Each takes the invocation (GDBus frees it with the answer); any thread.
  void answer() {
    if (invocation_) g_dbus_method_invocation_return_value(std::exchange(invocation_, nullptr), nullptr);
  }
  void refuse(const char* error, const char* text) {
    if (invocation_) g_dbus_method_invocation_return_dbus_error(std::exchange(invocation_, nullptr), error, text);
  }

 private:
  GDBusMethodInvocation* invocation_;
};

}  // namespace

struct DBusSingleInstanceService::Server : std::enable_shared_from_this<DBusSingleInstanceService::Server> {
  Callback callback;
  std::weak_ptr<App> app;
  // The serving thread's.
  HandPace pace;
  // The main thread's: hand-overs wait here until the loop is ready.
  struct Waiting {
    std::shared_ptr<Call> call;
    std::vector<std::string> args;
    std::string cwd;
  };
  bool ready = false;
  std::vector<Waiting> waiting;

  // Main thread. Nothing else runs on it between the answer and the
  // callback: a launch counts as taken only when the app is not quitting,
  // and quitting starts on this thread or is known (App::quitting) before
  // its exit event is posted here.
  void serve(Waiting w) {
    auto self = app.lock();
    if (!self || self->quitting()) {
      w.call->refuse(kSingleInstanceQuittingError, "the running instance is quitting");
      return;
    }
    if (!ready) {
      waiting.push_back(std::move(w));
      return;
    }
    // A page asked whether it may close for the user's close decides
    // first whether this instance ends.
    if (self->pages_asked_to_close()) {
      self->after_pages_answer_close(
          [server = shared_from_this(), w = std::move(w)]() mutable { server->serve(std::move(w)); });
      return;
    }
    w.call->answer();
    callback(*self, w.args, w.cwd);
  }
};

namespace {

using Server = DBusSingleInstanceService::Server;

// The serving thread: refuses at once while quitting or beyond the
// allowance, and hands the rest to the main thread without waiting for it.
void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
                    GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
  const auto& server = *static_cast<std::shared_ptr<Server>*>(data);
  auto call = std::make_shared<Call>(invocation);
  if (g_strcmp0(interface, kSingleInstanceInterface) != 0 || g_strcmp0(method, kSingleInstanceMethod) != 0 ||
      !g_variant_is_of_type(params, G_VARIANT_TYPE("(ass)"))) {
    call->refuse("org.freedesktop.DBus.Error.UnknownMethod", "unknown method");
    return;
  }
  auto app = server->app.lock();
  if (!app || app->quitting()) {
    call->refuse(kSingleInstanceQuittingError, "the running instance is quitting");
    return;
  }
  switch (server->pace.ask()) {
    case HandPace::Verdict::Act: break;
    case HandPace::Verdict::RefuseAndTell:
      log_line("Refused launches handed over faster than one in {} ms", HandPace::kInterval.count());
      [[fallthrough]];
    case HandPace::Verdict::Refuse:
      call->refuse(kSingleInstanceRefusedError, "too many launches in a short time");
      return;
  }
  Server::Waiting w{call, {}, {}};
  GVariantIter* items = nullptr;  // variadic: no owner can be filled in place
  const gchar* cwd = nullptr;
  g_variant_get(params, "(as&s)", &items, &cwd);
  GVariantIterPtr iter(items);
  const gchar* a;
  while (g_variant_iter_next(iter.get(), "&s", &a)) w.args.emplace_back(a);
  w.cwd = cwd ? cwd : "";
  post_to_main([server, w = std::move(w)]() mutable { server->serve(std::move(w)); });
}

const GDBusInterfaceVTable kVTable{on_method_call, nullptr, nullptr, {}};

guint32 request_name(GDBusConnection* bus, const std::string& name, GErrorPtr& err) {
  GVariantPtr reply(
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "RequestName", g_variant_new("(su)", name.c_str(), 4u /* DO_NOT_QUEUE */),
                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, out_ptr(err)));
  guint32 result = 0;
  if (reply) g_variant_get(reply.get(), "(u)", &result);
  return result;
}

// The unique name that owns `name`; empty when none does.
std::string name_owner(GDBusConnection* bus, const std::string& name) {
  GVariantPtr reply(g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
      g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr));
  const gchar* owner = nullptr;
  if (reply) g_variant_get(reply.get(), "(&s)", &owner);
  return owner ? owner : "";
}

// Follows the owner of one bus name (NameOwnerChanged) on a main context of
// its own, which the calling thread runs while it waits.
class OwnerWatch {
 public:
  OwnerWatch(GDBusConnection* bus, std::string name)
      : bus_(bus), name_(std::move(name)), context_(g_main_context_new()) {
    g_main_context_push_thread_default(context_.get());
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
        name_.c_str(), G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer data) {
          static_cast<OwnerWatch*>(data)->changed_ = true;
        },
        this, nullptr);
    g_main_context_pop_thread_default(context_.get());
  }
  OwnerWatch(const OwnerWatch&) = delete;
  OwnerWatch& operator=(const OwnerWatch&) = delete;
  // What GDBus still queued on the context for the subscription is let run
  // out (it no longer calls back), so the context goes with this object.
  ~OwnerWatch() {
    g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    while (g_main_context_iteration(context_.get(), FALSE)) {
    }
  }

  // Waits until the name has another owner than `owner` (or none); false
  // when it still has that owner at `deadline`.
  bool wait_for_other_than(const std::string& owner, Clock::time_point deadline) {
    for (;;) {
      changed_ = false;
      if (name_owner(bus_, name_) != owner) return true;
      while (!changed_) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        GSourcePtr timer(g_timeout_source_new(static_cast<guint>(left.count())));
        g_source_set_callback(
            timer.get(), [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(timer.get(), context_.get());
        g_main_context_iteration(context_.get(), TRUE);
        g_source_destroy(timer.get());
      }
    }
  }

 private:
  GDBusConnection* bus_;
  std::string name_;
  GMainContextPtr context_;
  guint subscription_ = 0;
  bool changed_ = false;
};

enum class HandOver {
  Taken,     // the running instance has it: this launch ends
  Refused,   // the running instance refused it on purpose (the allowance): this launch ends
  NotTaken,  // quitting, gone, not answering or no such object: wait for the name
};

HandOver hand_over(GDBusConnection* bus, const std::string& owner, const std::string& path, int timeout_ms,
                   std::string& error) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
  for (auto& a : own_arguments()) g_variant_builder_add(&b, "s", a.c_str());
  GErrorPtr err;
  GVariantPtr reply(g_dbus_connection_call_sync(bus, owner.c_str(), path.c_str(), kSingleInstanceInterface,
                                                kSingleInstanceMethod,
                                                g_variant_new("(ass)", &b, current_dir().c_str()), nullptr,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, timeout_ms, nullptr, out_ptr(err)));
  if (reply) return HandOver::Taken;
  GCharPtr remote(err ? g_dbus_error_get_remote_error(err.get()) : nullptr);
  if (err) {
    g_dbus_error_strip_remote_error(err.get());
    error = err->message;
  }
  return to_string(remote) == kSingleInstanceRefusedError ? HandOver::Refused : HandOver::NotTaken;
}

enum class Claim {
  Ours,        // this process has the name: it is the running instance
  Off,         // the bus would not say: run without single instance
  HandedOver,  // another instance took this launch
  Refused,     // another instance refused this launch on purpose
  GaveUp,      // the hand-over was not taken and the name stayed taken
};

// Claims the name, or hands this launch to its owner; when the owner does
// not take it, waits for the name to have another owner (at most
// kNameWait from the first failure), claims it or hands over again.
Claim claim_or_hand_over(GDBusConnection* bus, const std::string& name, const std::string& path, std::string& error) {
  OwnerWatch watch(bus, name);  // before the first claim: no change goes unseen
  std::optional<Clock::time_point> deadline;
  for (;;) {
    GErrorPtr err;
    guint32 result = request_name(bus, name, err);
    if (result == 1 /* PRIMARY_OWNER */ || result == 4 /* ALREADY_OWNER */) return Claim::Ours;
    if (result == 0) {
      error = err ? err->message : "no answer from the bus";
      return Claim::Off;
    }
    std::string owner = name_owner(bus, name);
    if (owner.empty() && !deadline) deadline = Clock::now() + kNameWait;
    int timeout_ms = kHandOverTimeoutMs;
    if (deadline) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) return Claim::GaveUp;
      timeout_ms = static_cast<int>(std::min<long long>(left, kHandOverTimeoutMs));
    }
    if (owner.empty()) continue;  // gone between the two calls: claim again
    switch (hand_over(bus, owner, path, timeout_ms, error)) {
      case HandOver::Taken: return Claim::HandedOver;
      case HandOver::Refused: return Claim::Refused;
      case HandOver::NotTaken: break;
    }
    if (!deadline) deadline = Clock::now() + kNameWait;
    if (!watch.wait_for_other_than(owner, *deadline)) return Claim::GaveUp;
  }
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

DBusSingleInstanceService::DBusSingleInstanceService(Callback callback)
    : SingleInstanceService(std::move(callback)), server_(std::make_shared<Server>()) {
  server_->callback = callback_;
}

Result<void> DBusSingleInstanceService::initialize(App& app) {
  server_->app = app.handle();
  const std::string& id = app.context().config.identifier;
  std::string name = single_instance_bus_name(id);
  std::string path = single_instance_object_path(id);

  GErrorPtr err;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, out_ptr(err)));
  if (!bus) {
    log_line("Single instance is off, no session bus: {}", err ? err->message : "unknown error");
    return {};
  }
  // The registration keeps a reference of the interface of its own; the
  // description is freed when this function returns.
  OwnedPtr<GDBusNodeInfo, g_dbus_node_info_unref> node(
      g_dbus_node_info_new_for_xml(files::single_instance_xml().data(), out_ptr(err)));
  GDBusInterfaceInfo* interface =
      node ? g_dbus_node_info_lookup_interface(node.get(), kSingleInstanceInterface) : nullptr;
  if (!interface) {
    log_line("Single instance is off: {}", err ? err->message : "bad interface description");
    return {};
  }

  // Calls are served on a main context of their own, which a thread runs
  // once the name is ours. The object is in place before the name is
  // claimed, so no call finds it missing. The registration owns its share
  // of the server; it stays for the run once the name is ours.
  GMainContextPtr context(g_main_context_new());
  g_main_context_push_thread_default(context.get());
  unsigned registration = g_dbus_connection_register_object(
      bus.get(), path.c_str(), interface, &kVTable, new std::shared_ptr<Server>(server_),
      [](gpointer data) { delete static_cast<std::shared_ptr<Server>*>(data); }, out_ptr(err));
  g_main_context_pop_thread_default(context.get());
  if (!registration) {
    log_line("Single instance is off: {}", err ? err->message : "cannot export the object");
    return {};
  }

  // A launch that goes on without the name (no single instance) or gives up
  // takes the object off the bus again. GDBus hands the registration's
  // share of the server to its destroy function on `context`, which is run
  // out here, before the context goes; otherwise nothing would run it and
  // the server would outlive the launch.
  auto unregister = [&] {
    g_dbus_connection_unregister_object(bus.get(), registration);
    while (g_main_context_iteration(context.get(), FALSE)) {
    }
  };
  std::string error;
  switch (claim_or_hand_over(bus.get(), name, path, error)) {
    case Claim::Ours: break;
    case Claim::Off:
      log_line("Single instance is off: {}", error);
      unregister();
      return {};
    case Claim::Refused: log_line("The running instance refused this launch: {}", error); [[fallthrough]];
    case Claim::HandedOver:
      g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
      std::fflush(nullptr);
      _exit(0);
    case Claim::GaveUp:
      unregister();
      return Error(ErrorKind::Other, "the running instance did not take this launch (" + error +
                                         ") and did not end within " + std::to_string(kNameWait.count()) + " s");
  }

  // The serving thread owns the connection and its context for the rest of
  // the run; it ends with the process.
  std::thread([bus = std::move(bus), context = std::move(context)] {
    g_main_context_push_thread_default(context.get());
    GMainLoopPtr loop(g_main_loop_new(context.get(), FALSE));
    g_main_loop_run(loop.get());
  }).detach();
  return {};
}

void DBusSingleInstanceService::on_run_event(App&, RunEvent event) {
  if (event != RunEvent::Ready) return;
  server_->ready = true;
  auto waiting = std::move(server_->waiting);
  server_->waiting.clear();
  for (auto& w : waiting) server_->serve(std::move(w));
}

}  // namespace zorv::shell
