#include "platform/runtime.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zorv::shell {
namespace {

// A blocking task waits for an operation that completes later on the main
// loop through a GLib callback, as the cookie query of downloads will.
TEST(MainThreadCalls, AsyncOperationAnswersThroughTheMainLoop) {
  mark_main_thread();
  std::thread::id started_on;
  std::future<int> result;
  std::thread worker([&] {
    result = call_on_main_async<int>([&](std::function<void(int)> done) {
      started_on = std::this_thread::get_id();
      g_idle_add_full(
          G_PRIORITY_DEFAULT,
          [](gpointer data) -> gboolean {
            auto* d = static_cast<std::function<void(int)>*>(data);
            (*d)(42);
            (*d)(7);  // a second answer is ignored
            return G_SOURCE_REMOVE;
          },
          new std::function<void(int)>(std::move(done)),
          [](gpointer data) { delete static_cast<std::function<void(int)>*>(data); });
    });
  });
  worker.join();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline)
    g_main_context_iteration(nullptr, FALSE);
  ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(result.get(), 42);
  EXPECT_EQ(started_on, std::this_thread::get_id());
}

TEST(MainThreadCalls, DroppedAnswerBreaksThePromise) {
  mark_main_thread();
  auto result = call_on_main_async<int>([](std::function<void(int)>) {});
  EXPECT_THROW(result.get(), std::future_error);
}

}  // namespace
}  // namespace zorv::shell
