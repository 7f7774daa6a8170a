/*
 * Turns the four badge commands into calls of an ApplyBadge callback. A label that reads as an
 * integer becomes that number, and any other label removes the badge. A count outside 1 to 99999
 * also removes it. BadgeCounter stores the new count before it calls apply, so its value follows
 * the commands even when applying fails. Setting a label or clearing resets the count to 0.
 */
#include "features/desktop/badge.hpp"

#include <limits>

#include "base/utf8.hpp"

namespace zorv {

namespace {

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" (two bytes) counts as
// one.
std::size_t code_points(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

std::optional<std::int64_t> badge_label_value(std::string_view label) {
  bool negative = false;
  if (!label.empty() && (label[0] == '+' || label[0] == '-')) {
    negative = label[0] == '-';
    label.remove_prefix(1);
  }
  if (label.empty()) return std::nullopt;
  // Counted as a negative number so that the smallest 64-bit value fits.
  std::int64_t value = 0;
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (char c : label) {
    if (c < '0' || c > '9') return std::nullopt;
    int digit = c - '0';
    // Refuses a digit when value * 10 - digit would go below the 64-bit minimum:
    // "-9223372036854775808" lands exactly on it, and any larger magnitude is refused.
    if (value < (kMin + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // The minimum has no positive counterpart, so "9223372036854775808" is refused while
    // "-9223372036854775808" is accepted.
    if (value == kMin) return std::nullopt;
    value = -value;
  }
  return value;
}

Result<void> apply_badge_label(const std::optional<std::string>& label, const ApplyBadge& apply) {
  // A label that is not a number, such as "new", reaches apply as none and removes the badge.
  return apply(label ? badge_label_value(*label) : std::nullopt);
}

Result<void> apply_badge_count(bool show, std::int64_t count, const ApplyBadge& apply) {
  if (show && count >= 1 && count <= kMaxBadgeCount) return apply_badge_label(std::to_string(count), apply);
  return apply_badge_label(std::nullopt, apply);
}

Result<void> BadgeCounter::increment(const ApplyBadge& apply) {
  std::int64_t current = count_.load();
  // Stops at the 64-bit maximum instead of overflowing, then clamps into 1 to 99999: a count of 0
  // becomes 1, and 99999 stays 99999.
  std::int64_t next = current == std::numeric_limits<std::int64_t>::max() ? current : current + 1;
  if (next < 1) next = 1;
  if (next > kMaxBadgeCount) next = kMaxBadgeCount;
  count_.exchange(next);
  return apply_badge_count(true, next, apply);
}

Result<void> BadgeCounter::set(std::optional<std::int64_t> count, const ApplyBadge& apply) {
  // Zero, a negative count or anything above 99999 is stored as 0 and removes the badge; for
  // example, set(100000) clears it.
  bool shown = count && *count >= 1 && *count <= kMaxBadgeCount;
  count_.exchange(shown ? *count : 0);
  return apply_badge_count(shown, count.value_or(0), apply);
}

Result<void> BadgeCounter::set_label(const std::optional<std::string>& label, const ApplyBadge& apply) {
  // Reset first, so an increment after a label starts again from 1.
  count_.exchange(0);
  if (!label) return apply_badge_label(std::nullopt, apply);
  // A label that is not UTF-8 cannot arrive from a page (its JSON is); it
  // is repaired rather than trimmed mid-sequence.
  std::string text = make_valid_utf8(*label);
  std::string_view trimmed = trim_white_space(text);
  // A label of only white space removes the badge instead of showing blanks.
  if (trimmed.empty()) return apply_badge_label(std::nullopt, apply);
  // The limit counts code points of the trimmed text, not bytes.
  if (code_points(trimmed) > kMaxBadgeLabelChars)
    return Error(ErrorKind::InvalidInput, "Badge label must be 16 characters or fewer");
  // The text still goes through badge_label_value: "12" shows 12, while "hi" removes the badge.
  return apply_badge_label(std::string(trimmed), apply);
}

Result<void> BadgeCounter::clear(const ApplyBadge& apply) {
  count_.exchange(0);
  return apply_badge_count(false, 0, apply);
}

}  // namespace zorv
