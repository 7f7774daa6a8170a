// Window and application life-cycle: close requests of the main window, the
// exit of the application, which windows keep their state, and a second
// launch of the program.
#pragma once

#include <memory>
#include <string>

#include "app/reveal.hpp"
#include "features/windows/configured.hpp"
#include "platform/app.hpp"
#include "platform/services/services.hpp"

namespace zorv {

// Popups keep no window state.
bool persists_window_state(const std::string& label);

struct WindowEventState {
  RevealFlag main_window_revealed;
  bool keep_last_url = false;
  bool hide_on_close = false;
};

void handle_window_event(const WindowEventState& state, shell::App& app, const shell::WindowHandle& window,
                         shell::WindowEvent& event);
void hide_main_window_on_close(shell::WindowHandle window);
void handle_run_event(bool keep_last_url, shell::App& app, shell::RunEvent event);
// With several windows allowed a second launch opens another window from
// `windows`; otherwise it shows the main window. Main thread (the
// single-instance service hands each launch it takes over to it).
void handle_second_instance(const RevealFlag& main_window_revealed, bool multi_window, const WindowInputs& windows,
                            shell::App& app);

// Factories used by start-up.
std::shared_ptr<shell::WindowStateService> make_window_state_service(std::uint32_t flags);
std::shared_ptr<shell::Service> make_single_instance_service(RevealFlag main_window_revealed, bool multi_window,
                                                             WindowInputs windows);
shell::WindowEventHandler make_window_event_handler(RevealFlag main_window_revealed, bool keep_last_url,
                                                    bool hide_on_close);
shell::RunEventHandler make_run_event_handler(bool keep_last_url);

}  // namespace zorv
