// The shell's threads: the GTK main thread, where every GTK and WebKit call
// happens, and the asynchronous runtime, a thread of its own that runs tasks
// and timers so that nothing waiting ever blocks the main loop.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace zorv::shell {

// True on the thread that runs the GTK main loop.
bool on_main_thread();
// Marks the calling thread as the main thread (called once by the app).
void mark_main_thread();

// Runs fn on the main thread: at once when already there, else queued.
void run_on_main(std::function<void()> fn);
// Queues fn on the main loop even when called from the main thread.
void post_to_main(std::function<void()> fn);

// Runs fn on the main thread and waits for its result. Called on the main
// thread it simply calls fn.
template <class F>
auto call_on_main(F&& fn) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (on_main_thread()) return fn();
  auto promise = std::make_shared<std::promise<R>>();
  auto future = promise->get_future();
  post_to_main([promise, f = std::forward<F>(fn)]() mutable {
    if constexpr (std::is_void_v<R>) {
      f();
      promise->set_value();
    } else {
      promise->set_value(f());
    }
  });
  return future.get();
}

// Starts an asynchronous operation that must begin on the main thread (a
// GLib or WebKit call that answers through a callback, such as the cookie
// query of a web view) and gives its result as a future. `start` runs on
// the main thread with a one-shot `done`, which the operation calls with its
// result when it completes; later calls of `done` are ignored, and a `done`
// dropped without being called leaves the future with a broken promise.
// Wait on the future only off the main thread (a blocking task), never on
// it: the main loop has to run for the operation to finish.
template <class T>
std::future<T> call_on_main_async(std::function<void(std::function<void(T)> done)> start) {
  auto promise = std::make_shared<std::promise<T>>();
  auto future = promise->get_future();
  run_on_main([promise, start = std::move(start)] {
    auto once = std::make_shared<std::atomic<bool>>(false);
    start([promise, once](T value) {
      if (once->exchange(true)) return;
      promise->set_value(std::move(value));
    });
  });
  return future;
}

// The asynchronous runtime. Tasks run one after another on its thread; a
// task that has to wait uses spawn_after instead of sleeping. Blocking work
// (files, network) goes to spawn_blocking, which uses a pool of threads.
class Runtime {
 public:
  static Runtime& get();

  void spawn(std::function<void()> task);
  void spawn_after(std::chrono::milliseconds delay, std::function<void()> task);
  void spawn_blocking(std::function<void()> work);

 private:
  Runtime();
  struct Impl;
  Impl* impl_;
};

}  // namespace zorv::shell
