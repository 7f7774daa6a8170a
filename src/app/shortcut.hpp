// The activation shortcut: a global key combination that shows or hides
// the application's windows, like a left click on the tray icon.
#pragma once

#include <memory>
#include <string>

#include "app/reveal.hpp"
#include "core/desktop/shortcut.hpp"
#include "platform/app.hpp"
#include "platform/services/global_shortcut.hpp"

namespace zorv {

struct ShortcutHandlerState {
  std::shared_ptr<ActivationDebounce> last_activation;
  RevealFlag main_window_revealed;
  Shortcut shortcut;
  bool fullscreen = false;
};

// Runs on the shortcut service's thread. A press of the registered
// shortcut toggles the windows, at most once per 300 ms. Releases do not
// count (nor does the keyboard's auto-repeat, which the service never
// reports): one press, one toggle, however long the key is held.
void handle_activation_shortcut(const ShortcutHandlerState& state, shell::App& app, const Shortcut& reported,
                                const shell::ShortcutEvent& event);

// The set-up hook's shortcut step, for a non-empty configured text. Its
// failures print one line each and leave the program without a shortcut.
// `make_service` makes the service (the X11 one unless a test says
// otherwise).
void setup_activation_shortcut(
    shell::App& app, const std::string& text, RevealFlag main_window_revealed, bool fullscreen,
    const std::function<std::shared_ptr<shell::GlobalShortcutService>(shell::GlobalShortcutService::Handler)>&
        make_service = shell::make_global_shortcut_service);

}  // namespace zorv
