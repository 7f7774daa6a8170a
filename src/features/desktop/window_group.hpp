// The application's windows as one group, shown, hidden or toggled
// together (the tray, the activation shortcut). Any thread: the window
// operations are carried to the main thread; their results are ignored.
#pragma once

#include "platform/app.hpp"

namespace zorv {

// Hides every window.
void hide_windows(shell::App& app);
// Unminimises and shows every window (full screen again when `fullscreen`
// and it is not), then focuses "zorv", else the first window.
void show_windows(shell::App& app, bool fullscreen);
// Hides them all when one is visible and not minimised; else shows them.
void toggle_windows(shell::App& app, bool fullscreen);

}  // namespace zorv
