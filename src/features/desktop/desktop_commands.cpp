#include "features/desktop/desktop_commands.hpp"

namespace zorv {

void reject_not_available(const shell::CommandCall& call) {
  call.reject("The command " + call.command() + " is not available in this version yet");
}

void send_notification(const shell::CommandCall& call, const page_commands::SendNotification&) {
  reject_not_available(call);
}
void close_notification(const shell::CommandCall& call, const page_commands::CloseNotification&) {
  reject_not_available(call);
}
void increment_dock_badge(const shell::CommandCall& call) { reject_not_available(call); }
void set_dock_badge(const shell::CommandCall& call, const page_commands::SetDockBadge&) { reject_not_available(call); }
void set_dock_badge_label(const shell::CommandCall& call, const page_commands::SetDockBadgeLabel&) {
  reject_not_available(call);
}
void clear_dock_badge(const shell::CommandCall& call) { reject_not_available(call); }

}  // namespace zorv
