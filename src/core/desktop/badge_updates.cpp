/*
 * Throttles launcher badge updates: update sends at once or stores the value, and interval_ended
 * sends what was stored.
 */
#include "core/desktop/badge_updates.hpp"

namespace zorv {

std::optional<BadgeValue> BadgeUpdates::update(BadgeValue value) {
  if (open_) {
    waiting_ = value;
    return std::nullopt;
  }
  open_ = true;
  return value;
}

std::optional<BadgeValue> BadgeUpdates::interval_ended() {
  std::optional<BadgeValue> next = waiting_;
  waiting_.reset();
  // The interval stays open only when a value went out.
  open_ = next.has_value();
  return next;
}

}  // namespace zorv
