// The launcher badge: the number the desktop shows on the application's
// launcher entry. The counter and the four commands' rules live here, apart
// from the window shell, which only sets or removes the number.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zorv {

inline constexpr std::int64_t kMaxBadgeCount = 99999;
inline constexpr std::size_t kMaxBadgeLabelChars = 16;

// Sets the main window's badge to a number, or removes it for none; fails
// with the page's text ("Main window not found", "Failed to set badge
// count: ...").
using ApplyBadge = std::function<Result<void>(std::optional<std::int64_t>)>;

// A label as a number: an optional "+" or "-" and one or more ASCII digits,
// nothing else. None for every other text and for values beyond 64 bits.
std::optional<std::int64_t> badge_label_value(std::string_view label);

// Sets the badge from a label: its number when it reads as one, else none.
Result<void> apply_badge_label(const std::optional<std::string>& label, const ApplyBadge& apply);
// Shows `count` when `show` holds and it is from 1 to 99999, else removes the badge.
Result<void> apply_badge_count(bool show, std::int64_t count, const ApplyBadge& apply);

// The counter from which the next increment counts on. Every command stores
// into it before it touches the badge, so it changes even when applying
// fails. All four commands run on the main thread and never overlap.
class BadgeCounter {
 public:
  Result<void> increment(const ApplyBadge& apply);
  Result<void> set(std::optional<std::int64_t> count, const ApplyBadge& apply);
  Result<void> set_label(const std::optional<std::string>& label, const ApplyBadge& apply);
  Result<void> clear(const ApplyBadge& apply);
  std::int64_t count() const { return count_.load(); }

 private:
  std::atomic<std::int64_t> count_{0};
};

}  // namespace zorv
