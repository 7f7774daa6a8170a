// How often a crashed web content process is answered by reloading the page:
// at most twice in any 60 seconds, across all web views of the process.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace zorv {

class RecoveryAttempts {
 public:
  using Clock = std::chrono::steady_clock;
  using NowFn = std::function<Clock::time_point()>;

  static constexpr std::size_t kMaxReloads = 2;
  static constexpr std::chrono::seconds kWindow{60};

  explicit RecoveryAttempts(NowFn now = &Clock::now) : now_(std::move(now)) {}

  // Forgets reloads 60 whole seconds old or older (an instant in the future
  // counts as age 0); then allows and records one when fewer than two
  // remain. A refused reload records nothing.
  bool allow_automatic_reload();

  // Reloads currently counted against the budget.
  std::size_t recorded() const { return instants_.size(); }

 private:
  NowFn now_;
  std::vector<Clock::time_point> instants_;  // oldest first
};

// The budget of the calling thread (the GTK main thread in practice), made on
// first use with the steady clock.
bool allow_automatic_reload();

}  // namespace zorv
