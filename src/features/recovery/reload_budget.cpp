/*
 * Counts automatic reloads in a sliding 60-second window, with one budget per thread.
 */
#include "features/recovery/reload_budget.hpp"

#include <algorithm>

namespace zorv {

bool RecoveryAttempts::allow_automatic_reload() {
  const Clock::time_point now = now_();
  std::erase_if(instants_, [now](Clock::time_point then) {
    // A time that lies ahead of now counts as age zero. For example, reloads at 0 s and 30 s
    // refuse a third one at 59 s but allow one at 60 s.
    const auto age = now > then ? now - then : Clock::duration::zero();
    return std::chrono::duration_cast<std::chrono::seconds>(age) >= kWindow;
  });
  if (instants_.size() >= kMaxReloads) return false;
  instants_.push_back(now);
  return true;
}

bool allow_automatic_reload() {
  thread_local RecoveryAttempts attempts;
  return attempts.allow_automatic_reload();
}

}  // namespace zorv
