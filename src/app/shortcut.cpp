/*
 * Parses the configured activation shortcut, registers a global shortcut service whose handler
 * toggles the windows, and binds the combination. Presses go through one shared debounce object
 * before they are compared with the configured shortcut.
 */
#include "app/shortcut.hpp"

#include "base/log.hpp"
#include "features/desktop/window_group.hpp"

namespace zorv {

void handle_activation_shortcut(const ShortcutHandlerState& state, shell::App& app, const Shortcut& reported,
                                const shell::ShortcutEvent& event) {
  // Toggling on the release as well would show and hide the windows again
  // when a key is held longer than the debounce.
  if (event.state != shell::ShortcutState::Pressed) return;
  // The debounce is consulted before the combination is compared.
  state.last_activation->run_if_due(event.time, [&] {
    if (reported != state.shortcut) return;
    // Marking the window as revealed keeps the delayed first reveal from undoing this toggle.
    state.main_window_revealed->store(true);
    toggle_windows(app, state.fullscreen);
  });
}

void setup_activation_shortcut(
    shell::App& app, const std::string& text, RevealFlag main_window_revealed, bool fullscreen,
    const std::function<std::shared_ptr<shell::GlobalShortcutService>(shell::GlobalShortcutService::Handler)>&
        make_service) {
  // An empty text means no service is registered at all.
  if (text.empty()) return;
  auto shortcut = parse_shortcut(text);
  if (!shortcut) {
    log_line("Invalid activation shortcut '{}': {}", text, shortcut.error());
    return;
  }
  // The debounce lives behind a shared pointer, so every copy of the handler shares one timing
  // state.
  ShortcutHandlerState state{std::make_shared<ActivationDebounce>(), std::move(main_window_revealed), *shortcut,
                             fullscreen};
  auto service = make_service([state](shell::App& a, const Shortcut& s, const shell::ShortcutEvent& e) {
    handle_activation_shortcut(state, a, s, e);
  });
  // Binding is attempted only after the service has been added.
  if (auto added = app.add_service(service); !added) {
    log_line("Failed to register global shortcut plugin '{}': {}; continuing without it.", text, added.error());
    return;
  }
  if (auto bound = service->bind(*shortcut); !bound)
    log_line("Failed to bind global shortcut '{}': {}", text, bound.error());
}

}  // namespace zorv
