// The shell's services, registered by start-up in a fixed order. Each one's
// behaviour lives in its own file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.hpp"

namespace zorv::shell {

// Which properties of a window the window-state service saves and restores.
namespace state_flags {
inline constexpr std::uint32_t kSize = 1;
inline constexpr std::uint32_t kPosition = 2;
inline constexpr std::uint32_t kMaximized = 4;
inline constexpr std::uint32_t kVisible = 8;
inline constexpr std::uint32_t kDecorations = 16;
inline constexpr std::uint32_t kFullscreen = 32;
}  // namespace state_flags

// Keeps each window's geometry in ".window-state.json" in the application's
// configuration directory.
class WindowStateService : public Service {
 public:
  using Filter = std::function<bool(const std::string& label)>;
  WindowStateService(std::uint32_t flags, Filter filter) : flags_(flags), filter_(std::move(filter)) {}
  std::string name() const override { return "window-state"; }
  std::uint32_t flags() const { return flags_; }
  const Filter& filter() const { return filter_; }
  // Saves every open window that passes the filter, with these flags.
  virtual Result<void> save(App& app, std::uint32_t flags) = 0;

 protected:
  std::uint32_t flags_;
  Filter filter_;
};

// Sign-in redirects through a loopback listener.
class OAuthService : public Service {
 public:
  std::string name() const override { return "oauth"; }
};

// HTTP requests on behalf of pages.
class HttpService : public Service {
 public:
  std::string name() const override { return "http"; }
};

// Opens links with the desktop's default handler ("plugin:shell|open").
// Its page script (top frame) hands clicks on "_blank" links to web, mail
// and telephone addresses to that command, whether or not the page handled
// the click.
class ShellService : public Service {
 public:
  std::string name() const override { return "shell"; }
  std::vector<InitScript> page_scripts() const override;
};

// What a page asks the desktop to show.
struct PageNotification {
  std::string title;
  std::string body;
  std::string icon;  // the page's icon address; not fetched (see notifications.cpp)
  bool silent = false;
};

// Desktop notifications for pages, through the application's notification
// back end. Each notification belongs to the window whose page showed it,
// under a key of that page's choosing: a click on it brings that window
// forward, and only that window's page can withdraw it. Its page script
// gives pages a Notification class on the "plugin:notification|" commands
// (shell_commands.hpp).
// Main thread only.
class NotificationService : public Service {
 public:
  NotificationService();
  ~NotificationService() override;
  std::string name() const override { return "notification"; }
  Result<void> initialize(App& app) override;
  std::vector<InitScript> page_scripts() const override;
  void on_window_event(App& app, const WindowHandle& window, WindowEvent& event) override;

  // Shows `notification` for the page in `owner` under `key` (a key may be
  // used again: each use shows a further notification). Titles and bodies
  // are cut to a bounded length. While kMaxWaitingPerWindow of the window's
  // notifications await the server's answer, a further one is refused at
  // once ("too many notifications are waiting for the notification
  // server"). `done` runs once, on the main thread: when the server has
  // answered, or with the refusal.
  void show(App& app, const WindowHandle& owner, const std::string& key, const PageNotification& notification,
            std::function<void(Result<void>)> done);
  // Withdraws every notification that `owner`'s page showed under `key`,
  // also one whose showing is still under way, at the back end that showed
  // it. Unknown keys do nothing.
  void close(const WindowHandle& owner, const std::string& key);
  // The keys of `owner`'s notifications still on the desktop, oldest first.
  std::vector<std::string> shown_keys(const WindowHandle& owner) const;

  // Bounds on what a page may put in a notification, in bytes of UTF-8; a
  // longer text is cut at a character boundary and ends with "…".
  static constexpr std::size_t kMaxTitleBytes = 1024;
  static constexpr std::size_t kMaxBodyBytes = 16 * 1024;
  // Notifications followed per window; the oldest shown one is forgotten
  // beyond this (left on the desktop, no longer followed for its click).
  static constexpr std::size_t kMaxPerWindow = 256;
  // Notifications of one window that may await the server's answer at once.
  static constexpr std::size_t kMaxWaitingPerWindow = 32;

 private:
  // Runs `send` once the icon file is there (made for the first one).
  void with_icon(App& app, std::function<void()> send);
  struct State;
  std::shared_ptr<State> state_;
};

// Opens URLs and files with the desktop's default handler. Its page script
// (top frame) hands uncancelled main-button clicks on "_blank" links, or on
// any link with Ctrl or Shift, to "plugin:opener|open_url", which no grant
// admits: such a click is cancelled and opens nothing.
class OpenerService : public Service {
 public:
  std::string name() const override { return "opener"; }
  std::vector<InitScript> page_scripts() const override;
};

// Hands a later launch of the program over to the running one.
class SingleInstanceService : public Service {
 public:
  using Callback = std::function<void(App&, const std::vector<std::string>& args, const std::string& cwd)>;
  explicit SingleInstanceService(Callback cb) : callback_(std::move(cb)) {}
  std::string name() const override { return "single-instance"; }

 protected:
  Callback callback_;
};

}  // namespace zorv::shell
