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

// ---- notifications ---------------------------------------------------------

struct DesktopNotification {
  std::string title;
  std::string body;
  std::string icon;  // a file path or icon name; empty for the application's
  bool silent = false;
};

// Shows desktop notifications. Handlers run on the main thread.
class NotificationBackend {
 public:
  virtual ~NotificationBackend() = default;
  // Shows one notification and returns its id; `on_click` runs when the
  // user clicks its body.
  virtual Result<std::uint32_t> show(const DesktopNotification& notification, std::function<void()> on_click) = 0;
  virtual Result<void> close(std::uint32_t id) = 0;
};

// The default: no notification service.
class UnavailableNotifications final : public NotificationBackend {
 public:
  Result<std::uint32_t> show(const DesktopNotification&, std::function<void()>) override {
    return Error(ErrorKind::Other, "no notification service");
  }
  Result<void> close(std::uint32_t) override { return Error(ErrorKind::Other, "no notification service"); }
};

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
