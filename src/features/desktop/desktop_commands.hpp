// Page commands for the desktop's notifications and launcher badge. Not
// built yet: each takes its arguments as it will, then answers that it is
// not available in this version.
#pragma once

#include "core/commands/page_commands.hpp"
#include "platform/page_command.hpp"

namespace zorv {

void send_notification(const shell::CommandCall& call, const page_commands::SendNotification& args);
void close_notification(const shell::CommandCall& call, const page_commands::CloseNotification& args);
void increment_dock_badge(const shell::CommandCall& call);
void set_dock_badge(const shell::CommandCall& call, const page_commands::SetDockBadge& args);
void set_dock_badge_label(const shell::CommandCall& call, const page_commands::SetDockBadgeLabel& args);
void clear_dock_badge(const shell::CommandCall& call);

// The answer of a command that this version does not offer yet.
void reject_not_available(const shell::CommandCall& call);

}  // namespace zorv
