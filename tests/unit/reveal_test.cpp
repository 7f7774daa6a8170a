// Revealing a file asks the desktop's file manager on the session bus. A
// private bus with a small stand-in for the file manager shows what is asked.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "features/commands/commands.hpp"
#include "platform/desktop.hpp"

namespace zorv {
namespace {

// Declares the one method the fake serves: ShowItems, which takes a list of URIs and a startup
// string.
const char* kXml =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
    "</interface></node>";

// Serves the file manager on its own thread and main context. It records each URI it is asked to
// show under the mutex, so the test thread can read them.
struct FakeFileManager {
  std::mutex mutex;
  std::vector<std::string> shown;
  GMainContext* ctx = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(ctx, FALSE);
  std::thread thread;

  // Appends each URI from the array and replies with no value, so a caller waiting for the answer
  // gets one.
  static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
                   GDBusMethodInvocation* inv, gpointer data) {
    auto* self = static_cast<FakeFileManager*>(data);
    GVariantIter* it;
    const gchar* startup;
    g_variant_get(params, "(as&s)", &it, &startup);
    const gchar* uri;
    std::lock_guard lock(self->mutex);
    while (g_variant_iter_next(it, "&s", &uri)) self->shown.emplace_back(uri);
    g_variant_iter_free(it);
    g_dbus_method_invocation_return_value(inv, nullptr);
  }

  // Blocks until the object is registered and the name requested, so a request sent after start()
  // returns finds an owner.
  void start() {
    std::promise<void> ready;
    auto f = ready.get_future();
    thread = std::thread([this, &ready] {
      // GDBus dispatches the registered object's calls in the thread-default context, so they run
      // on this thread inside the loop below.
      g_main_context_push_thread_default(ctx);
      GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
      static const GDBusInterfaceVTable vt{call, nullptr, nullptr, {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", info->interfaces[0], &vt, this, nullptr,
                                        nullptr);
      GVariant* r =
          g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr,
                                      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (r) g_variant_unref(r);
      ready.set_value();
      g_main_loop_run(loop);
      g_dbus_node_info_unref(info);
      g_object_unref(bus);
    });
    f.wait();
  }

  // Quits the loop so the thread can release its node info and connection, then joins before
  // freeing the loop and context.
  ~FakeFileManager() {
    g_main_loop_quit(loop);
    if (thread.joinable()) thread.join();
    g_main_loop_unref(loop);
    g_main_context_unref(ctx);
  }
};

// The fake lives in an inner scope, so its thread is joined before the private bus goes down.
TEST(RevealDownload, AsksTheFileManagerToShowTheFile) {
  GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  g_test_dbus_up(bus);
  {
    FakeFileManager fm;
    fm.start();
    // The name contains spaces, so the expected URI from g_filename_to_uri carries percent
    // escapes.
    gchar* built = g_build_filename(g_get_tmp_dir(), "zorv reveal file.txt", nullptr);
    std::string path = built;
    g_free(built);
    std::ofstream(path) << "x";
    ASSERT_TRUE(shell::show_item_in_folder(path).ok());
    std::lock_guard lock(fm.mutex);
    ASSERT_EQ(fm.shown.size(), 1u);
    gchar* expected = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    EXPECT_EQ(fm.shown[0], expected);
    g_free(expected);

    // A file that went away since is an error, and nothing is asked.
    std::remove(path.c_str());
    // With the file gone the call fails and the count stays at one, so the file is checked before
    // any request is sent.
    auto gone = shell::show_item_in_folder(path);
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(fm.shown.size(), 1u);
  }
  g_test_dbus_down(bus);
  g_object_unref(bus);
}

}  // namespace
}  // namespace zorv
