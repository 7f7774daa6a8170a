// Global keyboard shortcuts: keys grabbed on the X11 root window, so that
// they reach the application whichever program has the focus. Reports go
// to the handler on the service's own thread, one at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/desktop/shortcut.hpp"
#include "platform/app.hpp"

namespace zorv::shell {

enum class ShortcutState { Pressed, Released };

struct ShortcutEvent {
  ShortcutState state = ShortcutState::Pressed;
  // When the key event reached the application.
  std::chrono::steady_clock::time_point time;
};

class GlobalShortcutService : public Service {
 public:
  // Called for each report: a key going down (once, however long it is
  // held: the keyboard's auto-repeat is not reported) and going up.
  using Handler = std::function<void(App&, const Shortcut&, const ShortcutEvent&)>;

  std::string name() const override { return "global-shortcut"; }
  // Grabs the shortcut's key with its modifiers, also with Caps Lock and
  // Num Lock on. Fails when another program holds the combination, or
  // the keyboard has no such key. Any thread.
  virtual Result<void> bind(const Shortcut& shortcut) = 0;
};

// The X11 service. Its initialize() fails on a display that is not X11
// (Wayland offers no grabs to applications).
std::shared_ptr<GlobalShortcutService> make_global_shortcut_service(GlobalShortcutService::Handler handler);

// The X keysym of a key code of the shortcut syntax ("KeyK" -> XK_k), 0
// for one it does not know.
unsigned long x11_keysym_for(const std::string& code);

}  // namespace zorv::shell
