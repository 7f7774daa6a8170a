// The engine's failed loads and ended web processes: our own error page,
// and automatic reloads within a budget.
#pragma once

#include <string>

#include "platform/webview_hooks.hpp"

namespace zorv {

// "load-failed": true when our error page was loaded in place of the engine's.
bool handle_load_failed(const shell::WindowHandle& window, const shell::LoadFailure& failure);
// "web-process-terminated": reload within the budget, else the error page.
void handle_web_process_terminated(const shell::WindowHandle& window);

// The web-view hook: connects both handlers.
void attach_recovery(shell::WebViewSetup& setup);

}  // namespace zorv
