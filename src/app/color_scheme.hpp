// Following the desktop's light or dark preference through the desktop
// portal, on a thread of its own ("zorv-color-scheme").
#pragma once

#include <cstdint>
#include <optional>

#include "platform/app.hpp"

namespace zorv {

// Applies one portal value to the application's theme (see
// color_scheme_theme for which value does what).
void apply_portal_color_scheme(shell::App& app, std::optional<std::uint32_t> value, bool first_read);

// The thread's body: reads the preference once, then follows its changes
// until the bus connection ends. A portal that cannot be reached ends it
// with one line; a malformed change is skipped (the first one with a line)
// and the changes after it are followed.
void follow_color_scheme(shell::AppHandle app);

// Starts the detached follower thread; a thread that cannot be started
// prints a line.
void start_color_scheme_follower(shell::AppHandle app);

}  // namespace zorv
