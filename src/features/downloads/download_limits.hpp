// How many downloads a window may start: both roads (the page command and
// the downloads the engine starts itself) draw on one allowance per window,
// a burst and then a steady rate, more than a person ever asks for by
// clicking. A page that asks for more gets them refused; one "[Zorv] "
// line tells of it, not one per refusal.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace zorv {

// Downloads one window may start at once, and then each second.
inline constexpr int kDownloadBurst = 64;
inline constexpr int kDownloadsPerSecond = 2;

// The answer the page command gives a download over the allowance.
inline constexpr const char* kTooManyDownloadsText = "Too many downloads in a short time";

// The allowance itself, for one window; the clock is the caller's.
class DownloadAllowance {
 public:
  using Clock = std::chrono::steady_clock;
  explicit DownloadAllowance(Clock::time_point now) : updated_(now) {}

  struct Answer {
    bool granted;
    bool first_refusal;  // since the allowance was last full
  };
  Answer take(Clock::time_point now);
  // Whether nothing has been taken for long enough to have refilled it.
  bool full(Clock::time_point now) const;

 private:
  void refill(Clock::time_point now);
  double left_ = kDownloadBurst;
  Clock::time_point updated_;
  bool refused_ = false;
};

// The allowances of all windows, by window label: one object for the whole
// run, made by the application and handed to both download roads. Any
// thread.
class DownloadAllowances {
 public:
  // Takes one download from the window's allowance: true when there was
  // one. A refusal writes "[Zorv] Refused downloads of window {label}: ..."
  // when it is the first since the window's allowance was last full, so a
  // flood of refusals writes one line.
  bool take(const std::string& window_label);

 private:
  std::mutex mutex_;
  std::map<std::string, DownloadAllowance> allowances_;
};

}  // namespace zorv
