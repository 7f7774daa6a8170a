// The shell's application object: the GTK main loop, the registered services
// and handlers, the registry of windows by label and an orderly exit. What the
// features share is handed to them by the application, never kept here.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "core/context/app_context.hpp"
#include "platform/desktop.hpp"
#include "platform/downloads.hpp"
#include "platform/webview_hooks.hpp"
#include "platform/window.hpp"

namespace zorv::shell {

class App;
using AppHandle = std::shared_ptr<App>;

enum class RunEvent {
  Ready,  // the loop is running; the set-up hook has run
  Exit,   // the loop is ending; last chance to save
};

struct WindowEvent {
  enum class Kind { CloseRequested, Destroyed, Moved, Resized, StateChanged };
  Kind kind;
  // For CloseRequested: set by prevent_close() to keep the window.
  bool close_prevented = false;
  void prevent_close() { close_prevented = true; }
};

struct PageLoadEvent {
  std::string url;
  bool finished = false;  // false: loading started
};

// A page script the shell registers on every web view.
struct InitScript {
  std::string source;
  bool all_frames = false;  // false: top frame only
};

// A service registered on the application. Hooks run on the main thread.
// Services registered on the builder are initialised during the build, in
// registration order; App::add_service adds one later (the global shortcut,
// for instance), which then sees only what happens after it was added.
class Service {
 public:
  virtual ~Service() = default;
  virtual std::string name() const = 0;
  // Called while the application is built, before any window exists.
  virtual Result<void> initialize(App&) { return {}; }
  // Scripts added to every page before the application's own.
  virtual std::vector<InitScript> page_scripts() const { return {}; }
  // A window was built and is still hidden.
  virtual void on_window_created(App&, const WindowHandle&) {}
  virtual void on_window_event(App&, const WindowHandle&, WindowEvent&) {}
  virtual void on_run_event(App&, RunEvent) {}
};

// A page call as it reaches the command handler (after the access check).
struct Invoke;

using PageLoadHandler = std::function<void(App&, const WindowHandle&, const PageLoadEvent&)>;
// Returns false for a command it does not know.
using CommandHandler = std::function<bool(std::shared_ptr<Invoke>)>;
using SetupHook = std::function<Result<void>(App&)>;
using WindowEventHandler = std::function<void(App&, const WindowHandle&, WindowEvent&)>;
using RunEventHandler = std::function<void(App&, RunEvent)>;

// A page asks for a new window (window.open, a link with a target): the
// engine's "create" signal of the opener's web view, on the main thread.
struct PopupRequest {
  std::string url;      // the address the page asked for
  WindowHandle opener;  // the window whose page asked
  // Which document asked, as the web-process extension tells: the frame
  // whose window.open it is, or whose link or form with a new-window target.
  // An activated request has taken its frame's input: one input, one window.
  Requester requester;
  // The engine's navigation type says a link asked (not a form, nor
  // window.open).
  bool link = false;
  // The browsing context a link or form named ("_blank", or a name of the
  // page's), as the engine's new-window decision told; "" for window.open.
  std::string target;
  // The document the opener's top frame shows.
  TopDocument opener_top;
};
// What the page asked of the popup's window (the features of window.open).
// The engine tells them only after the popup's web view exists.
struct PopupFeatures {
  std::optional<int> width, height;  // requested inner size, logical pixels
  std::optional<int> x, y;           // requested position
  bool requests_size() const { return width.has_value() || height.has_value(); }
};
// The handler's answer: the popup's window, built hidden with
// WindowBuilder::related_to(request.opener), and optionally a condition on
// the features. Once the engine is ready to show the popup, the shell
// checks the condition: when it fails the popup is closed before it loads
// anything; otherwise it gets the requested size and position, is shown and
// takes the focus (window and web view). Until then the popup's navigations
// wait. A popup closes when its page closes it (window.close).
struct PopupAnswer {
  WindowHandle window;
  std::function<bool(const PopupFeatures&)> keep_if;  // empty: always kept
};
// Returns the answer, or none to refuse the popup (the page's window.open
// gets null). Without a handler every request is refused, as the engine
// does by default.
using PopupHandler = std::function<std::optional<PopupAnswer>(App&, const PopupRequest&)>;

class AppBuilder {
 public:
  AppBuilder() = default;
  AppBuilder& service(std::shared_ptr<Service> s);
  AppBuilder& on_page_load(PageLoadHandler h);
  AppBuilder& invoke_handler(CommandHandler h);
  // Answers the shell's own commands ("plugin:...", shell_commands.hpp).
  // Without one they are all refused as not available.
  AppBuilder& shell_commands(CommandHandler h);
  AppBuilder& setup(SetupHook h);
  AppBuilder& on_window_event(WindowEventHandler h);
  // Runs for every web view as it is built (see webview_hooks.hpp). Hooks
  // are not part of the registration order: they run per web view.
  AppBuilder& web_view_hook(WebViewHook h);
  AppBuilder& on_popup(PopupHandler h);
  // Test builds: the engine's fake camera and microphone.
  AppBuilder& mock_capture_devices(bool on);
  // The service's sites ("scheme://registrable-domain", see sites.hpp):
  // their documents are the service's own, anywhere in any window; every
  // other document needs the user's input in its own frame for a window, a
  // script dialog or a download.
  AppBuilder& service_sites(std::vector<std::string> sites);
  // Desktop back ends; each defaults to one that reports it is unavailable.
  AppBuilder& launcher_badge(std::shared_ptr<LauncherBadge> badge);
  AppBuilder& notifications(std::shared_ptr<NotificationBackend> backend);
  AppBuilder& tray(std::shared_ptr<TrayProvider> provider);

  // Names of the services and handlers in registration order.
  const std::vector<std::string>& registration_order() const { return order_; }

  // Starts the toolkit and builds the application around the context.
  Result<AppHandle> build(AppContext context);

 private:
  friend class App;
  std::vector<std::shared_ptr<Service>> services_;
  PageLoadHandler page_load_;
  CommandHandler command_;
  CommandHandler shell_commands_;
  SetupHook setup_;
  WindowEventHandler window_event_;
  std::vector<WebViewHook> web_view_hooks_;
  PopupHandler popup_;
  bool mock_capture_ = false;
  std::vector<std::string> service_sites_;
  std::shared_ptr<LauncherBadge> badge_;
  std::shared_ptr<NotificationBackend> notifications_;
  std::shared_ptr<TrayProvider> tray_;
  std::vector<std::string> order_;
};

class App : public std::enable_shared_from_this<App> {
 public:
  ~App();

  // Runs the main loop; never returns. The set-up hook runs once when the
  // loop is ready; an error from it ends the process.
  [[noreturn]] void run(RunEventHandler handler);

  // Ends the application: delivers the exit event to every service and to
  // the run-event handler on the main thread, then ends the process with
  // the code. Safe from any thread.
  void exit(int code);
  // True from the moment exit() is called (on any thread), before the exit
  // saves begin: from then on nothing new is taken on (a second launch is
  // refused, so that it can start on its own once this process has gone).
  bool quitting() const { return quitting_.load(); }

  AppHandle handle() { return shared_from_this(); }
  const AppContext& context() const { return context_; }
  AppContext& context() { return context_; }

  // Windows by label.
  std::optional<WindowHandle> get_window(const std::string& label) const;
  std::vector<WindowHandle> windows() const;

  // A copy of the service list; services may be added from any thread.
  std::vector<std::shared_ptr<Service>> services() const;
  // Adds a service after the build: initialises it on the main thread and
  // appends it. Its page scripts reach web views built afterwards. Any
  // thread; the error is the service's own from initialize().
  Result<void> add_service(std::shared_ptr<Service> service);

  // The desktop back ends (never null).
  LauncherBadge& launcher_badge() const { return *badge_; }
  NotificationBackend& notifications() const { return *notifications_; }
  TrayProvider& tray() const { return *tray_; }

  // The application's tray icons by id, made through the tray back end. A
  // spec without an id gets one of its own ("tray-1", ...); an id in use is
  // an error. Main thread.
  Result<std::shared_ptr<Tray>> build_tray(TraySpec spec);
  // Takes the tray with this id off the desktop; false when there is none.
  bool remove_tray(const std::string& id);

  // Scripts every web view receives from the registered services.
  std::vector<InitScript> service_page_scripts() const;

  // Per-user directories named after the identifier.
  Result<std::string> app_config_dir() const;
  Result<std::string> app_data_dir() const;

  // Pages asked whether they may close, for the user's close of their
  // window (see the window builder): until each answers, the application
  // may be about to end. Main thread. `then` runs on the main thread once
  // no page is asked any more: at once when none is, else posted after the
  // last answer and what it does (the window's end, or the program's).
  bool pages_asked_to_close() const { return pages_asked_to_close_ > 0; }
  void after_pages_answer_close(std::function<void()> then);

  // Internal: used by the window builder.
  void page_asked_to_close();
  void page_answered_close();
  void register_window(const WindowHandle& w);
  void window_closed(const WindowHandle& w);
  void dispatch_window_event(const WindowHandle& w, WindowEvent& ev);
  void dispatch_page_load(const WindowHandle& w, const PageLoadEvent& ev);
  const CommandHandler& command_handler() const { return command_; }
  const CommandHandler& shell_command_handler() const { return shell_commands_; }
  void run_web_view_hooks(WebViewSetup& setup) const;
  const PopupHandler& popup_handler() const { return popup_; }
  bool mock_capture_devices() const { return mock_capture_; }
  const std::vector<std::string>& service_sites() const { return service_sites_; }
  DownloadHooks& download_hooks() { return download_hooks_; }

 private:
  friend class AppBuilder;
  App() = default;
  void deliver_exit();

  AppContext context_;
  mutable std::mutex services_mutex_;
  std::vector<std::shared_ptr<Service>> services_;
  std::vector<WebViewHook> web_view_hooks_;
  PopupHandler popup_;
  bool mock_capture_ = false;
  std::vector<std::string> service_sites_;
  std::shared_ptr<LauncherBadge> badge_;
  std::shared_ptr<NotificationBackend> notifications_;
  std::shared_ptr<TrayProvider> tray_;
  mutable std::mutex trays_mutex_;
  std::map<std::string, std::shared_ptr<Tray>> trays_;
  unsigned tray_counter_ = 0;
  PageLoadHandler page_load_;
  CommandHandler command_;
  CommandHandler shell_commands_;
  SetupHook setup_;
  WindowEventHandler window_event_;
  RunEventHandler run_event_;

  mutable std::mutex windows_mutex_;
  std::map<std::string, WindowHandle> windows_;
  DownloadHooks download_hooks_;
  std::atomic<bool> quitting_{false};
  int pages_asked_to_close_ = 0;
  std::vector<std::function<void()>> after_close_answers_;
  bool exiting_ = false;
  bool exit_delivered_ = false;
};

}  // namespace zorv::shell
