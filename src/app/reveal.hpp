// The first reveal of the main window and the showing of further windows.
#pragma once

#include <atomic>
#include <memory>

#include "platform/app.hpp"

namespace zorv {

using RevealFlag = std::shared_ptr<std::atomic<bool>>;

struct PageLoadState {
  RevealFlag main_window_revealed;
  bool start_hidden = false;
  bool fullscreen = false;
};

void handle_page_load(const PageLoadState& state, shell::App& app, const shell::WindowHandle& webview,
                      const shell::PageLoadEvent& event);
// Shows the main window once per run: only the first caller starts the task.
void reveal_main_window(shell::WindowHandle window, bool fullscreen, const RevealFlag& main_window_revealed);
// Waits three seconds, then reveals the main window if nothing else has.
void fallback_reveal(shell::WindowHandle window, bool fullscreen, RevealFlag main_window_revealed);

}  // namespace zorv
