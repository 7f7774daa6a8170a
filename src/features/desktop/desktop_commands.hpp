// Page commands for the desktop's notifications and launcher badge.
#pragma once

#include <string_view>

#include "base/result.hpp"
#include "core/commands/page_commands.hpp"
#include "platform/page_command.hpp"
#include "platform/services/services.hpp"

namespace zorv {

// A notification id: 1 to 64 bytes, each an ASCII letter, digit, "-" or "_".
// The error is the page's text.
Result<void> validate_notification_id(std::string_view id);

// Shows the page's notification on the desktop; its answer tells the page
// that clicks are not reported natively and nothing was suppressed.
void send_notification(shell::NotificationService& service, const shell::CommandCall& call,
                       const page_commands::SendNotification& args);
// Withdraws the calling page's notification with that id, if it is still
// shown.
void close_notification(shell::NotificationService& service, const shell::CommandCall& call,
                        const page_commands::CloseNotification& args);

void increment_dock_badge(const shell::CommandCall& call);
void set_dock_badge(const shell::CommandCall& call, const page_commands::SetDockBadge& args);
void set_dock_badge_label(const shell::CommandCall& call, const page_commands::SetDockBadgeLabel& args);
void clear_dock_badge(const shell::CommandCall& call);

}  // namespace zorv
