/*
 * Spreads work over three kinds of thread. Main-thread calls go to GLib's default main context.
 * Runtime tasks go to a private context whose loop runs on a detached thread. Blocking work goes
 * to a GLib thread pool. Each queued function is boxed in a Call, which the source or the pool
 * frees after its single run.
 */
#include "platform/runtime.hpp"

#include <glib.h>

#include <atomic>
#include <thread>

#include "base/glib_ptr.hpp"

namespace zorv::shell {

namespace {

// Null until mark_main_thread is called; until then on_main_thread falls back to asking who owns
// the default context.
std::atomic<GThread*> g_main_thread{nullptr};

struct Call {
  std::function<void()> fn;
};

gboolean run_call(gpointer data) {
  auto* call = static_cast<Call*>(data);
  call->fn();
  // Each source runs once; GLib then calls free_call as the callback's destroy notify, which
  // deletes the Call.
  return G_SOURCE_REMOVE;
}

void free_call(gpointer data) { delete static_cast<Call*>(data); }

void attach(GMainContext* ctx, guint delay_ms, std::function<void()> fn) {
  // The context keeps the source from here on.
  GSourcePtr src(delay_ms ? g_timeout_source_new(delay_ms) : g_idle_source_new());
  g_source_set_priority(src.get(), G_PRIORITY_DEFAULT);
  g_source_set_callback(src.get(), run_call, new Call{std::move(fn)}, free_call);
  g_source_attach(src.get(), ctx);
}

}  // namespace

bool on_main_thread() {
  GThread* main = g_main_thread.load();
  return main ? main == g_thread_self() : g_main_context_is_owner(g_main_context_default());
}

void mark_main_thread() { g_main_thread.store(g_thread_self()); }

void run_on_main(std::function<void()> fn) {
  if (on_main_thread()) {
    fn();
    return;
  }
  post_to_main(std::move(fn));
}

void post_to_main(std::function<void()> fn) { attach(g_main_context_default(), 0, std::move(fn)); }

struct Runtime::Impl {
  GMainContext* ctx = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(ctx, FALSE);
  GThreadPool* pool = nullptr;

  Impl() {
    // Runs up to 8 threads at a time, shared with GLib's other pools; the worker deletes each Call
    // right after running it.
    pool = g_thread_pool_new(
        [](gpointer data, gpointer) {
          auto* call = static_cast<Call*>(data);
          call->fn();
          delete call;
        },
        nullptr, 8, FALSE, nullptr);
    std::thread([this] {
      g_main_context_push_thread_default(ctx);
      g_main_loop_run(loop);
    }).detach();
  }
};

Runtime::Runtime() : impl_(new Impl) {}

Runtime& Runtime::get() {
  // Lives for the whole process; never destroyed so detached work may use it
  // up to the very end.
  static Runtime* rt = new Runtime;
  return *rt;
}

void Runtime::spawn(std::function<void()> task) { attach(impl_->ctx, 0, std::move(task)); }

void Runtime::spawn_after(std::chrono::milliseconds delay, std::function<void()> task) {
  // A zero or negative delay becomes 1 ms, because attach treats 0 as a request for an idle
  // source. So spawn_after(0ms) still gets a timeout source.
  attach(impl_->ctx, static_cast<guint>(std::max<long long>(1, delay.count())), std::move(task));
}

void Runtime::spawn_blocking(std::function<void()> work) {
  g_thread_pool_push(impl_->pool, new Call{std::move(work)}, nullptr);
}

}  // namespace zorv::shell
