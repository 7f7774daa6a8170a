// The shell's services, registered by start-up in a fixed order. Each one's
// behaviour lives in its own file.
#pragma once

#include <cstdint>
#include <functional>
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
class ShellService : public Service {
 public:
  std::string name() const override { return "shell"; }
};

// Desktop notifications for pages.
class NotificationService : public Service {
 public:
  std::string name() const override { return "notification"; }
};

// Opens URLs and files with the desktop's default handler.
class OpenerService : public Service {
 public:
  std::string name() const override { return "opener"; }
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
