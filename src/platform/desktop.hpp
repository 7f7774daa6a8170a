// The desktop around the application: the file manager, the application
// theme and the primary monitor; and the three back ends that later
// features plug in (launcher badge, notifications, tray). Each back end is
// an interface with a default that reports it is not available, so that a
// desktop without the service, or a build without the feature, fails
// honestly instead of pretending to succeed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "core/context/app_context.hpp"
#include "core/desktop/color_scheme.hpp"

namespace zorv::shell {

class App;

// ---- file manager, theme, monitor -----------------------------------------

// Shows a file in its folder: the desktop's file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems), else the folder opened with its
// default handler. Blocks on the session bus: call it off the main thread.
Result<void> show_item_in_folder(const std::string& path);

// GTK 3 keeps one dark-theme preference for the whole application. Main
// thread only.
void set_prefer_dark_theme(bool dark);

// The application's theme, any thread (carried to the main thread). GTK 3
// knows only "prefer dark" on or off, so ThemeChoice::System cannot hand the
// choice back to the desktop: it restores the preference the desktop's GTK
// settings gave when remember_desktop_theme() ran (the set-up hook calls it
// once the theme name is repaired), else the one in effect before the
// application first changed it.
void set_app_theme(ThemeChoice theme);
// Records the current prefer-dark setting as the desktop's own. Main thread.
void remember_desktop_theme();

// The primary monitor's work area in physical pixels, and its scale.
struct MonitorArea {
  double width = 0, height = 0;
  double scale = 1;
};
// None when there is no display or no primary monitor. Any thread.
std::optional<MonitorArea> primary_monitor_work_area();

// ---- launcher badge --------------------------------------------------------

// The count shown on the application's launcher entry.
class LauncherBadge {
 public:
  virtual ~LauncherBadge() = default;
  // Shows `count`, or no badge for none. Any thread.
  virtual Result<void> set_count(std::optional<std::int64_t> count) = 0;
};

// The default: there is no launcher entry to badge.
class UnavailableLauncherBadge final : public LauncherBadge {
 public:
  Result<void> set_count(std::optional<std::int64_t>) override {
    return Error(ErrorKind::Other, "no launcher badge on this desktop");
  }
};

// The launcher entry of the desktop file `<desktop_id>.desktop`: the signal
// com.canonical.Unity.LauncherEntry.Update on the session bus, which docks
// and panels listen for. Emitting needs no listener, so it fails only
// without a session bus. Updates are merged on the main thread: at most one
// signal per 100 ms (BadgeUpdates), carrying the latest count, and the last
// count always goes out; a call answers at once either way.
std::shared_ptr<LauncherBadge> make_launcher_entry_badge(const std::string& desktop_id);
// "application://<desktop_id>.desktop", the entry's address in the signal.
std::string launcher_entry_uri(const std::string& desktop_id);

// ---- notifications ---------------------------------------------------------

struct DesktopNotification {
  std::string app_name;
  // The desktop file's name without ".desktop" (servers find the
  // application's icon and settings by it); empty for none.
  std::string desktop_entry;
  std::string title;
  std::string body;  // plain text; the back end escapes it where the server reads markup
  // The application's icon: an icon name of the icon theme or the file://
  // URI of an image file (servers read it from disk); empty for none.
  std::string icon;
  bool silent = false;
};

// What becomes of a shown notification. Each runs on the main thread.
struct NotificationEvents {
  // The user clicked its body. `activation_token` is the server's token for
  // bringing a window forward (empty when it sent none).
  std::function<void(const std::string& activation_token)> on_click;
  // It left the desktop (expired, dismissed, withdrawn); nothing follows.
  std::function<void()> on_closed;
};

// Gets the server's id of a shown notification, or the reason it was not
// shown. Runs once, on the main thread.
using NotificationShown = std::function<void(Result<std::uint32_t>)>;

// Shows desktop notifications. Main thread only; nothing waits on the
// desktop: answers come back through the main loop. A server is never
// swamped: only a few calls are at the server at once, the rest wait their
// turn, and none waits (in turn and at the server) longer than a call may.
class NotificationBackend {
 public:
  virtual ~NotificationBackend() = default;
  virtual void show(const DesktopNotification& notification, NotificationEvents events, NotificationShown done) = 0;
  // Withdraws a notification by the server's id; an unknown id does nothing.
  virtual void close(std::uint32_t id) = 0;
};

// The default: no notification service.
class UnavailableNotifications final : public NotificationBackend {
 public:
  void show(const DesktopNotification&, NotificationEvents, NotificationShown done) override {
    done(Error(ErrorKind::Other, "no notification service"));
  }
  void close(std::uint32_t) override {}
};

// The desktop's notification server, org.freedesktop.Notifications on the
// session bus. Without a server on the bus a notification fails at once
// with a clear error (and one "[Zorv] " line for the run until a server
// answers); a server that does not answer fails it after a few seconds.
// At most kMaxServerCalls calls (Notify, CloseNotification, the one
// GetCapabilities per server) are at the server at once.
inline constexpr std::size_t kMaxServerCalls = 4;
std::shared_ptr<NotificationBackend> make_freedesktop_notifications();

// ---- tray ------------------------------------------------------------------

// Pixels of an icon: 8-bit RGBA, rows packed.
struct TrayImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};
// A copy of one of the context's icons.
TrayImage tray_image_of(const Icon& icon);
// Reads an image file (PNG, or another format gdk-pixbuf knows); a relative
// path is taken from the working directory. Any thread.
Result<TrayImage> load_image_file(const std::string& path);

// The tray icon's menu: items in order; a separator has no id or label.
struct TrayMenuItem {
  std::string id;
  std::string label;
  bool enabled = true;
  bool separator = false;
};
struct TrayMenu {
  std::vector<TrayMenuItem> items;
};

// What happened to the tray icon itself.
struct TrayIconEvent {
  enum class Kind { Click, DoubleClick, Enter, Move, Leave };
  enum class Button { Left, Right, Middle };
  enum class ButtonState { Up, Down };
  Kind kind = Kind::Click;
  Button button = Button::Left;
  ButtonState state = ButtonState::Up;
};

// Handlers run on the main thread: the menu handler with the id of the
// activated item.
using TrayMenuHandler = std::function<void(App&, const std::string& item_id)>;
using TrayIconHandler = std::function<void(App&, const TrayIconEvent& event)>;

// Everything a tray icon is built from.
struct TraySpec {
  std::string id;  // empty: App::build_tray gives it one
  std::optional<TrayImage> icon;
  std::string title;  // the tooltip and the name the tray host shows
  TrayMenu menu;
  TrayMenuHandler on_menu;
  TrayIconHandler on_icon;
};

// One tray icon. Operations may be called from any thread.
class Tray {
 public:
  virtual ~Tray() = default;
  virtual const std::string& id() const = 0;
  // Whether a tray host showed the icon when it was made.
  virtual bool hosted() const = 0;
  virtual Result<void> set_menu(const TrayMenu& menu) = 0;
  virtual Result<void> set_icon(const TrayImage& icon) = 0;
  virtual Result<void> set_tooltip(const std::string& text) = 0;
  // Takes the icon off the tray; later calls fail.
  virtual void remove() = 0;
};

// Makes tray icons. Called on the main thread.
class TrayProvider {
 public:
  virtual ~TrayProvider() = default;
  virtual Result<std::shared_ptr<Tray>> create(App& app, TraySpec spec) = 0;
};

// The default: the desktop has no tray.
class UnavailableTray final : public TrayProvider {
 public:
  Result<std::shared_ptr<Tray>> create(App&, TraySpec) override {
    return Error(ErrorKind::Other, "no tray on this desktop");
  }
};

// A StatusNotifierItem of our own on the session bus, with its menu served
// as com.canonical.dbusmenu; registered with org.kde.StatusNotifierWatcher
// (again whenever a watcher appears). A left click on the icon (the item's
// Activate call) arrives as a left click released. Without a watcher the
// tray is still made (Tray::hosted() is false) and shows up when a tray
// host starts; without a session bus it cannot be made (an error). Any
// program on the bus may call the menu: a call asking about more than 256
// ids or property names, or an EventGroup of more than 32 events, is
// refused whole, and an item acts at most once in 250 ms whatever clicks
// arrive.
std::shared_ptr<TrayProvider> make_status_notifier_tray();

}  // namespace zorv::shell
