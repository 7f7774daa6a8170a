// A blocking client of the desktop portal's settings
// (org.freedesktop.portal.Settings), for a thread of its own: it has its
// own bus connection and main context, and waits for changes without
// touching the main loop.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "base/glib_ptr.hpp"
#include "base/result.hpp"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;

namespace zorv::shell {

struct SettingChange {
  std::string name_space;
  std::string key;
  GVariantPtr value;
};

class PortalSettings {
 public:
  // Connects to the session bus. The object belongs to the calling thread
  // from here on: use and destroy it there.
  static Result<std::unique_ptr<PortalSettings>> connect();
  ~PortalSettings();
  PortalSettings(const PortalSettings&) = delete;
  PortalSettings& operator=(const PortalSettings&) = delete;

  // Subscribes to SettingChanged of the portal for this namespace (the bus
  // filters on it); the key is compared by whoever reads the changes.
  Result<void> subscribe(const std::string& name_space);
  // Calls ReadOne or Read (`method`) and returns the value held by the
  // reply's variant: the setting for ReadOne, a variant holding it for Read.
  Result<GVariantPtr> read(const char* method, const std::string& name_space, const std::string& key);
  // Waits for the next SettingChanged; none when the bus connection closed.
  // A signal whose body is not (ssv) gives an error in its place; the
  // signals after it are delivered as usual.
  Result<std::optional<SettingChange>> next_change();

 private:
  PortalSettings() = default;
  static void on_signal(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* params,
                        void* self);
  static void on_closed(GDBusConnection*, int, void*, void* self);

  GMainContextPtr context_;
  GObjectPtr<GDBusConnection> bus_;
  unsigned subscription_ = 0;
  unsigned long closed_handler_ = 0;
  bool closed_ = false;
  std::deque<Result<SettingChange>> changes_;
};

}  // namespace zorv::shell
