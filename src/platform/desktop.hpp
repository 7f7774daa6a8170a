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
// without a session bus.
std::shared_ptr<LauncherBadge> make_launcher_entry_badge(const std::string& desktop_id);
// "application://<desktop_id>.desktop", the entry's address in the signal.
std::string launcher_entry_uri(const std::string& desktop_id);

// ---- notifications ---------------------------------------------------------

// Image pixels for a notification: 8-bit RGBA, rows packed.
struct NotificationImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

struct DesktopNotification {
  std::string app_name;
  // The desktop file's name without ".desktop" (servers find the
  // application's icon and settings by it); empty for none.
  std::string desktop_entry;
  std::string title;
  std::string body;  // plain text; the back end escapes it where the server reads markup
  std::string icon;  // an icon name of the icon theme; empty for none
  std::shared_ptr<const NotificationImage> image;  // shown instead of `icon` when set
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
// desktop: answers come back through the main loop.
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
std::shared_ptr<NotificationBackend> make_freedesktop_notifications();

// ---- tray ------------------------------------------------------------------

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

// One tray icon. Operations may be called from any thread.
class Tray {
 public:
  virtual ~Tray() = default;
  virtual Result<void> set_menu(const TrayMenu& menu) = 0;
  virtual Result<void> set_icon(const Icon& icon) = 0;
  virtual Result<void> set_tooltip(const std::string& text) = 0;
  // Takes the icon off the tray; later calls fail.
  virtual void remove() = 0;
};

// Runs on the main thread with the id of the activated menu item.
using TrayMenuHandler = std::function<void(App&, const std::string& item_id)>;

// Makes tray icons.
class TrayProvider {
 public:
  virtual ~TrayProvider() = default;
  virtual Result<std::shared_ptr<Tray>> create(App& app, const std::string& id, const Icon& icon, const TrayMenu& menu,
                                               TrayMenuHandler on_activate) = 0;
};

// The default: the desktop has no tray.
class UnavailableTray final : public TrayProvider {
 public:
  Result<std::shared_ptr<Tray>> create(App&, const std::string&, const Icon&, const TrayMenu&,
                                       TrayMenuHandler) override {
    return Error(ErrorKind::Other, "no tray on this desktop");
  }
};

}  // namespace zorv::shell
