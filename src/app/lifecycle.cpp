/*
 * Handles the main window's close request, the application's exit and a second launch, and builds
 * the closures and services that start-up registers. Closing the main window saves its address
 * when keep_last_url is on; with hide_on_close the close is cancelled and the window is hidden in
 * a spawned task instead. The factories copy the shared reveal flag and the settings into the
 * closures they return.
 */
#include "app/lifecycle.hpp"

#include "features/windows/build.hpp"
#include "features/windows/configured.hpp"
#include "features/windows/last_url.hpp"
#include "platform/runtime.hpp"
#include "platform/services/single_instance.hpp"
#include "platform/services/window_state.hpp"

namespace zorv {

// rfind at position 0 is a starts-with test: labels beginning with the popup prefix give false,
// and every other label gives true.
bool persists_window_state(const std::string& label) { return label.rfind(kPopupLabelPrefix, 0) != 0; }

void handle_window_event(const WindowEventState& state, shell::App& app, const shell::WindowHandle& window,
                         shell::WindowEvent& event) {
  // Other events, and other windows' close requests, pass through untouched, so those windows
  // close normally.
  if (event.kind != shell::WindowEvent::Kind::CloseRequested) return;
  if (window.label() != kMainWindowLabel) return;
  // This runs before the hide check, so the address is saved whether the window closes or only
  // hides.
  if (state.keep_last_url) save_last_url(app);
  if (state.hide_on_close) {
    // Setting the flag makes any later reveal_main_window call return at once, so a pending
    // fallback cannot show the window again.
    state.main_window_revealed->store(true);
    shell::Runtime::get().spawn([window] { hide_main_window_on_close(window); });
    event.prevent_close();
  }
}

void hide_main_window_on_close(shell::WindowHandle window) {
  auto fs = window.is_fullscreen();
  // An unreadable full-screen state counts as windowed.
  if (fs && *fs) {
    (void)window.set_fullscreen(false);
    (void)window.set_focus();
  }
  (void)window.minimize();
  (void)window.hide();
}

void handle_run_event(bool keep_last_url, shell::App& app, shell::RunEvent event) {
  // Every other run event is ignored.
  if (event == shell::RunEvent::Exit && keep_last_url) save_last_url(app);
}

void handle_second_instance(const RevealFlag& main_window_revealed, bool multi_window, const WindowInputs& windows,
                            shell::App& app) {
  if (multi_window) {
    // This path leaves the reveal flag and the main window untouched.
    open_additional_window(app, *windows.config, *windows.numbers);
    return;
  }
  auto main = app.get_window(kMainWindowLabel);
  if (!main) return;
  // This is set before the show so that a delayed reveal does not show and focus the window a
  // second time.
  main_window_revealed->store(true);
  (void)main->unminimize();
  (void)main->show();
  (void)main->set_focus();
}

std::shared_ptr<shell::WindowStateService> make_window_state_service(std::uint32_t flags) {
  return std::make_shared<shell::DefaultWindowStateService>(flags, persists_window_state);
}

std::shared_ptr<shell::Service> make_single_instance_service(RevealFlag revealed, bool multi_window,
                                                             WindowInputs windows) {
  // The launch's argument list and string are ignored.
  return std::make_shared<shell::DBusSingleInstanceService>(
      [revealed, multi_window, windows](shell::App& app, const std::vector<std::string>&, const std::string&) {
        handle_second_instance(revealed, multi_window, windows, app);
      });
}

shell::WindowEventHandler make_window_event_handler(RevealFlag revealed, bool keep_last_url, bool hide_on_close) {
  // The flag's pointer is moved in once, and every copy of the handler shares the same atomic.
  return [state = WindowEventState{std::move(revealed), keep_last_url, hide_on_close}](
             shell::App& app, const shell::WindowHandle& w, shell::WindowEvent& ev) {
    handle_window_event(state, app, w, ev);
  };
}

shell::RunEventHandler make_run_event_handler(bool keep_last_url) {
  return [keep_last_url](shell::App& app, shell::RunEvent ev) { handle_run_event(keep_last_url, app, ev); };
}

}  // namespace zorv
