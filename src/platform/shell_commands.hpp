// The shell's own page commands ("plugin:window|...", "plugin:shell|open" and
// the notification service's "plugin:notification|...").
#pragma once

#include <memory>

#include "platform/invoke.hpp"

namespace zorv::shell {

// Answers a "plugin:" command that passed the access check.
void handle_shell_command(App& app, const std::shared_ptr<Invoke>& invoke);

// Whether "plugin:shell|open" may hand this address to the desktop: only
// absolute http, https, mailto and tel addresses. Returns the address to open;
// a mailto address keeps only the header fields to, cc, bcc, subject, body
// and in-reply-to ("attach" and the like would have the mail program attach
// local files) and no fragment.
std::optional<std::string> openable_address(const std::string& path);

}  // namespace zorv::shell
