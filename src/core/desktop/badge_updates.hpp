// Merging the launcher badge's updates. Each update of the launcher entry is
// a signal on the session bus that wakes every dock and panel listening for
// it, and a page may set its badge thousands of times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace zorv {

// What the badge shows: a count, or none for no badge.
using BadgeValue = std::optional<std::int64_t>;

// At most one update goes out per interval, the latest, and the last one
// always goes out. The first update after a quiet interval goes out at once
// and opens an interval of kInterval; updates within it replace one another
// while they wait; when it ends, the one waiting goes out and opens the next
// interval, and when none waits the quiet begins. A clear (none) is an
// update like any other. Not thread-safe: one thread owns it and its timer.
class BadgeUpdates {
 public:
  static constexpr std::chrono::milliseconds kInterval{100};

  // An update. Returns the value to send now, and an interval has opened:
  // the owner arms a timer that calls interval_ended() after kInterval.
  // Returns nothing while an interval is open: the value waits.
  std::optional<BadgeValue> update(BadgeValue value);

  // The end of the open interval. Returns the value that waited, to send
  // now, and the next interval has opened (the timer goes on); nothing when
  // none waited, and the interval closes (the timer stops).
  std::optional<BadgeValue> interval_ended();

  bool interval_open() const { return open_; }

 private:
  bool open_ = false;
  std::optional<BadgeValue> waiting_;
};

}  // namespace zorv
