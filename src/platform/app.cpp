/*
 * Implements the shell application on GTK. AppBuilder collects services, handlers and backends;
 * build() starts GTK, moves them into a new App and initialises each service in order. App::run
 * posts setup and Ready to the loop and runs gtk_main. The signals, the last window closing and
 * the loop's end all deliver Exit once and then _exit. App guards windows, trays and services with
 * their own mutexes and holds deferred work until every page asked to close has answered.
 */
#include "platform/app.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/glib_ptr.hpp"
#include "base/xdg.hpp"
#include "platform/runtime.hpp"

namespace zorv::shell {

AppBuilder& AppBuilder::service(std::shared_ptr<Service> s) {
  // Adding a service or one of these handlers records its place in order_; shell_commands,
  // web_view_hook, on_popup and the backend setters record nothing.
  order_.push_back("service:" + s->name());
  services_.push_back(std::move(s));
  return *this;
}

AppBuilder& AppBuilder::on_page_load(PageLoadHandler h) {
  order_.push_back("page-load");
  page_load_ = std::move(h);
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandHandler h) {
  order_.push_back("invoke");
  command_ = std::move(h);
  return *this;
}

AppBuilder& AppBuilder::shell_commands(CommandHandler h) {
  shell_commands_ = std::move(h);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook h) {
  order_.push_back("setup");
  setup_ = std::move(h);
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventHandler h) {
  order_.push_back("window-event");
  window_event_ = std::move(h);
  return *this;
}

AppBuilder& AppBuilder::web_view_hook(WebViewHook h) {
  // Hooks accumulate and run in the order they were added; each other setter replaces any earlier
  // handler.
  web_view_hooks_.push_back(std::move(h));
  return *this;
}

AppBuilder& AppBuilder::on_popup(PopupHandler h) {
  popup_ = std::move(h);
  return *this;
}

AppBuilder& AppBuilder::service_sites(std::vector<std::string> sites) {
  service_sites_ = std::move(sites);
  return *this;
}

AppBuilder& AppBuilder::mock_capture_devices(bool on) {
  mock_capture_ = on;
  return *this;
}

AppBuilder& AppBuilder::launcher_badge(std::shared_ptr<LauncherBadge> badge) {
  badge_ = std::move(badge);
  return *this;
}

AppBuilder& AppBuilder::notifications(std::shared_ptr<NotificationBackend> backend) {
  notifications_ = std::move(backend);
  return *this;
}

AppBuilder& AppBuilder::tray(std::shared_ptr<TrayProvider> provider) {
  tray_ = std::move(provider);
  return *this;
}

Result<AppHandle> AppBuilder::build(AppContext context) {
  GErrorPtr err;
  if (!gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, out_ptr(err))) {
    std::string msg = err ? err->message : "cannot open display";
    // An error with an empty message is reported the same as no error at all.
    if (msg.empty()) msg = "cannot open display";
    return Error(ErrorKind::Other, "failed to initialise GTK: " + msg);
  }
  mark_main_thread();
  g_set_prgname(context.config.main_binary_name.value_or("zorv").c_str());
  if (context.config.product_name) g_set_application_name(context.config.product_name->c_str());

  AppHandle app(new App);
  app->context_ = std::move(context);
  app->services_ = std::move(services_);
  app->page_load_ = std::move(page_load_);
  app->command_ = std::move(command_);
  app->shell_commands_ = std::move(shell_commands_);
  app->setup_ = std::move(setup_);
  app->window_event_ = std::move(window_event_);
  app->web_view_hooks_ = std::move(web_view_hooks_);
  app->popup_ = std::move(popup_);
  app->mock_capture_ = mock_capture_;
  app->service_sites_ = service_sites_;
  // A missing backend is replaced by its Unavailable implementation, so these three pointers are
  // never null in App.
  app->badge_ = badge_ ? std::move(badge_) : std::make_shared<UnavailableLauncherBadge>();
  app->notifications_ = notifications_ ? std::move(notifications_) : std::make_shared<UnavailableNotifications>();
  app->tray_ = tray_ ? std::move(tray_) : std::make_shared<UnavailableTray>();
  for (auto& s : app->services()) {
    auto r = s->initialize(*app);
    // The first service whose initialize fails stops the build with its name prefixed, and later
    // services are not initialised.
    if (!r) return Error(r.error().kind, s->name() + ": " + r.error().message);
  }
  return app;
}

App::~App() = default;

std::vector<std::shared_ptr<Service>> App::services() const {
  std::lock_guard lock(services_mutex_);
  // A copy is returned, so callers iterate without the lock while add_service may append.
  return services_;
}

Result<void> App::add_service(std::shared_ptr<Service> service) {
  auto self = shared_from_this();
  // Initialisation runs on the main thread, and the service is listed only if it succeeds.
  return call_on_main([self, service]() -> Result<void> {
    if (auto r = service->initialize(*self); !r)
      return Error(r.error().kind, service->name() + ": " + r.error().message);
    std::lock_guard lock(self->services_mutex_);
    self->services_.push_back(service);
    return {};
  });
}

Result<std::shared_ptr<Tray>> App::build_tray(TraySpec spec) {
  {
    std::lock_guard lock(trays_mutex_);
    if (spec.id.empty()) {
      // Generated ids count up from "tray-1", skipping any id already taken, even one given
      // explicitly.
      do spec.id = "tray-" + std::to_string(++tray_counter_);
      while (trays_.count(spec.id));
    } else if (trays_.count(spec.id)) {
      return Error(ErrorKind::AlreadyExists, "a tray with the id " + spec.id + " exists already");
    }
  }
  // The lock is not held while the provider creates the tray; the tray is stored under the id it
  // reports.
  auto tray = tray_->create(*this, std::move(spec));
  if (!tray) return tray.error();
  std::lock_guard lock(trays_mutex_);
  trays_[(*tray)->id()] = *tray;
  return tray;
}

bool App::remove_tray(const std::string& id) {
  std::shared_ptr<Tray> tray;
  {
    std::lock_guard lock(trays_mutex_);
    auto it = trays_.find(id);
    if (it == trays_.end()) return false;
    tray = std::move(it->second);
    trays_.erase(it);
  }
  // remove() is called only after the entry is gone and the lock is released.
  tray->remove();
  return true;
}

void App::run_web_view_hooks(WebViewSetup& setup) const {
  for (const auto& hook : web_view_hooks_) hook(setup);
}

void App::run(RunEventHandler handler) {
  run_event_ = std::move(handler);
  auto self = shared_from_this();
  // A polite stop from outside ends the run the same way as any other exit.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(
        sig,
        [](gpointer data) -> gboolean {
          // The raw pointer stays valid because run holds self until it ends the process.
          static_cast<App*>(data)->exit(0);
          return G_SOURCE_REMOVE;
        },
        self.get());
  }
  // Setup runs from the loop once gtk_main has started. A failed setup ends the process with
  // status 1, without the Exit event.
  post_to_main([self] {
    if (self->setup_) {
      auto r = self->setup_(*self);
      if (!r) {
        std::fprintf(stderr, "Failed to setup app: %s\n", r.error().message.c_str());
        std::fflush(stderr);
        _exit(1);
      }
    }
    // Services get Ready before the run handler does.
    for (auto& s : self->services()) s->on_run_event(*self, RunEvent::Ready);
    if (self->run_event_) self->run_event_(*self, RunEvent::Ready);
  });
  gtk_main();
  // The loop only ends through exit(); reaching here means it was quit
  // from elsewhere: still deliver the exit event.
  quitting_ = true;
  // Exit goes to services and the handler here only if exit() has not already delivered it.
  deliver_exit();
  std::fflush(nullptr);
  _exit(0);
}

void App::deliver_exit() {
  if (exit_delivered_) return;
  exit_delivered_ = true;
  for (auto& s : services()) s->on_run_event(*this, RunEvent::Exit);
  if (run_event_) run_event_(*this, RunEvent::Exit);
}

void App::exit(int code) {
  // quitting_ is set on the calling thread at once; the rest runs on the main thread, where a
  // second call returns early and the first code wins.
  quitting_ = true;
  auto self = shared_from_this();
  run_on_main([self, code] {
    if (self->exiting_) return;
    self->exiting_ = true;
    self->deliver_exit();
    std::fflush(nullptr);
    // Web processes end by themselves when their connection to us closes.
    _exit(code);
  });
}

std::optional<WindowHandle> App::get_window(const std::string& label) const {
  std::lock_guard lock(windows_mutex_);
  auto it = windows_.find(label);
  // A stored handle that is no longer valid is treated as absent.
  if (it == windows_.end() || !it->second.valid()) return std::nullopt;
  return it->second;
}

std::vector<WindowHandle> App::windows() const {
  std::lock_guard lock(windows_mutex_);
  std::vector<WindowHandle> out;
  for (auto& [_, w] : windows_)
    if (w.valid()) out.push_back(w);
  return out;
}

std::vector<InitScript> App::service_page_scripts() const {
  std::vector<InitScript> out;
  for (auto& s : services())
    for (auto& script : s->page_scripts()) out.push_back(script);
  return out;
}

Result<std::string> App::app_config_dir() const { return join_path(user_config_dir(), context_.config.identifier); }
Result<std::string> App::app_data_dir() const { return join_path(user_data_dir(), context_.config.identifier); }

void App::after_pages_answer_close(std::function<void()> then) {
  // With no page asked, the work runs at once and synchronously; otherwise it waits for the last
  // answer.
  if (pages_asked_to_close_ == 0) {
    then();
    return;
  }
  after_close_answers_.push_back(std::move(then));
}

void App::page_asked_to_close() { ++pages_asked_to_close_; }

void App::page_answered_close() {
  // An answer at zero is ignored. Example: with two pages asked, the first answer takes the count
  // from 2 to 1 and returns; the second takes it to 0 and posts each waiting callback to the loop
  // instead of running it inline.
  if (pages_asked_to_close_ == 0 || --pages_asked_to_close_ > 0) return;
  // The list is taken first, so a callback that waits again goes into a fresh list.
  auto waiting = std::move(after_close_answers_);
  after_close_answers_.clear();
  for (auto& then : waiting) post_to_main(std::move(then));
}

void App::register_window(const WindowHandle& w) {
  {
    std::lock_guard lock(windows_mutex_);
    // A window registered under a label already in use replaces the earlier entry.
    windows_[w.label()] = w;
  }
  for (auto& s : services()) s->on_window_created(*this, w);
}

void App::window_closed(const WindowHandle& w) {
  bool none_left;
  {
    std::lock_guard lock(windows_mutex_);
    auto it = windows_.find(w.label());
    // Only an entry still holding this very handle is erased, so a newer window under the same
    // label stays.
    if (it != windows_.end() && it->second == w) windows_.erase(it);
    none_left = windows_.empty();
  }
  download_hooks_.remove(w);
  WindowEvent ev{WindowEvent::Kind::Destroyed};
  dispatch_window_event(w, ev);
  // The last window closed ends the application.
  if (none_left) exit(0);
}

void App::dispatch_window_event(const WindowHandle& w, WindowEvent& ev) {
  if (ev.kind == WindowEvent::Kind::CloseRequested) {
    // The handler decides first whether the close goes ahead; services that
    // save on close see the final decision.
    if (window_event_) window_event_(*this, w, ev);
    for (auto& s : services()) s->on_window_event(*this, w, ev);
    return;
  }
  // For all other events, services see the event before the handler.
  for (auto& s : services()) s->on_window_event(*this, w, ev);
  if (window_event_) window_event_(*this, w, ev);
}

void App::dispatch_page_load(const WindowHandle& w, const PageLoadEvent& ev) {
  // Without a page-load handler the event is dropped.
  if (page_load_) page_load_(*this, w, ev);
}

}  // namespace zorv::shell
