// What a person can ask for by hand: one action in 250 ms. Any program on
// the session bus may call the tray's menu and the single-instance object;
// each of those entry points acts at this pace at most (a "New Window"
// clicked, a launch handed over), so a flood of calls costs a few windows,
// not one each.
#pragma once

#include <chrono>
#include <optional>

namespace zorv::shell {

class HandPace {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{250};

  enum class Verdict {
    Act,            // the request goes ahead
    RefuseAndTell,  // refused, the first refusal of its burst: worth one line
    Refuse,         // refused, its burst was told of already
  };

  // Judges a request made at `now` and records it. A request acts when the
  // last one that acted is at least kInterval back. A burst is a run of
  // requests each less than kInterval after the one before; the first
  // refusal in a burst is told, the others are not. Not thread-safe: one
  // thread (or one lock) per pace.
  Verdict ask(Clock::time_point now = Clock::now());

 private:
  std::optional<Clock::time_point> last_act_;
  std::optional<Clock::time_point> last_request_;
  bool burst_told_ = false;
};

}  // namespace zorv::shell
