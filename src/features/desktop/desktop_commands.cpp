/*
 * Connects page commands to the notification service and to the process-wide badge counter. Both
 * notification commands check the id first and reject with the check's message. The badge commands
 * build an ApplyBadge that targets the main window's launcher badge, then pass the counter's
 * result straight to call.answer.
 */
#include "features/desktop/desktop_commands.hpp"

#include "core/windows.hpp"
#include "features/desktop/badge.hpp"
#include "platform/services/services.hpp"

namespace zorv {

namespace {

// The process's one badge counter, shared by every window.
BadgeCounter& badge_counter() {
  // A function-local static, built on first use; because it is shared, increments from any
  // window's page add up on the one badge.
  static BadgeCounter counter;
  return counter;
}

// The badge belongs to the main window, whichever window's page asks.
ApplyBadge main_window_badge(shell::App& app) {
  // Captures app by reference; each counter method calls the closure before it returns.
  return [&app](std::optional<std::int64_t> count) -> Result<void> {
    // The counter has already been updated when this check fails, so a later increment still
    // counts on from it.
    if (!app.get_window(kMainWindowLabel)) return Error(ErrorKind::NotFound, "Main window not found");
    auto r = app.launcher_badge().set_count(count);
    if (!r) return Error(r.error().kind, "Failed to set badge count: " + r.error().message);
    return {};
  };
}

bool id_byte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

Result<void> validate_notification_id(std::string_view id) {
  // The length is counted in bytes, so a 65-byte id is refused before its characters are checked.
  if (id.empty() || id.size() > 64) return Error(ErrorKind::InvalidInput, "Notification id must be 1-64 characters");
  for (unsigned char c : id)
    if (!id_byte(c)) return Error(ErrorKind::InvalidInput, "Notification id must be alphanumeric, '-' or '_'");
  return {};
}

void send_notification(shell::NotificationService& service, const shell::CommandCall& call,
                       const page_commands::SendNotification& args) {
  const NotificationParams& p = args.params;
  // An invalid id is rejected, and nothing reaches the service.
  if (auto valid = validate_notification_id(p.id); !valid) return call.reject(valid.error().message);
  shell::PageNotification n{p.title, p.body, p.icon, p.silent};
  // The call is copied into the callback, so the page gets its answer whenever the service reports
  // the outcome; the two answer fields are constants.
  service.show(call.app(), call.window(), p.id, n, [call](Result<void> shown) {
    if (!shown) return call.reject("Failed to show notification: " + shown.error().message);
    call.resolve({{"nativeClick", false}, {"suppressed", false}});
  });
}

void close_notification(shell::NotificationService& service, const shell::CommandCall& call,
                        const page_commands::CloseNotification& args) {
  if (auto valid = validate_notification_id(args.id); !valid) return call.reject(valid.error().message);
  // Resolves with null straight after asking the service to close, without waiting for or checking
  // any outcome.
  service.close(call.window(), args.id);
  call.resolve(nullptr);
}

void increment_dock_badge(const shell::CommandCall& call) {
  call.answer(badge_counter().increment(main_window_badge(call.app())));
}

void set_dock_badge(const shell::CommandCall& call, const page_commands::SetDockBadge& args) {
  call.answer(badge_counter().set(args.count, main_window_badge(call.app())));
}

void set_dock_badge_label(const shell::CommandCall& call, const page_commands::SetDockBadgeLabel& args) {
  call.answer(badge_counter().set_label(args.label, main_window_badge(call.app())));
}

void clear_dock_badge(const shell::CommandCall& call) {
  call.answer(badge_counter().clear(main_window_badge(call.app())));
}

}  // namespace zorv
