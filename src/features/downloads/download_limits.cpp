/*
 * A token bucket per window: each allowance starts with kDownloadBurst downloads and regains
 * kDownloadsPerSecond each second up to that burst, one mutex guards the map of them all, and only
 * the first refusal since an allowance was last full is logged.
 */
#include "features/downloads/download_limits.hpp"

#include "base/log.hpp"

namespace zorv {

void DownloadAllowance::refill(Clock::time_point now) {
  // A clock that stood still or went back changes nothing; for example, 0 left and then 10 s later
  // gives min(64, 0 + 2 × 10) = 20.
  if (now <= updated_) return;
  const double seconds = std::chrono::duration<double>(now - updated_).count();
  left_ = std::min<double>(kDownloadBurst, left_ + seconds * kDownloadsPerSecond);
  updated_ = now;
  if (left_ >= kDownloadBurst) refused_ = false;
}

DownloadAllowance::Answer DownloadAllowance::take(Clock::time_point now) {
  refill(now);
  if (left_ >= 1) {
    left_ -= 1;
    return {true, false};
  }
  const bool first = !refused_;
  refused_ = true;
  return {false, first};
}

bool DownloadAllowance::full(Clock::time_point now) const {
  // Reckoned without refilling, as this is const.
  const double seconds = now > updated_ ? std::chrono::duration<double>(now - updated_).count() : 0;
  return left_ + seconds * kDownloadsPerSecond >= kDownloadBurst;
}

bool DownloadAllowances::take(const std::string& window_label) {
  const auto now = DownloadAllowance::Clock::now();
  DownloadAllowance::Answer answer;
  {
    std::lock_guard lock(mutex_);
    // A window whose allowance is full again is like a new one: forgotten,
    // so that windows that come and go (popups) leave nothing behind.
    if (allowances_.size() > 32) std::erase_if(allowances_, [&](const auto& e) { return e.second.full(now); });
    // An unknown label gets a full allowance dated now.
    answer = allowances_.try_emplace(window_label, now).first->second.take(now);
  }
  if (answer.first_refusal)
    log_line("Refused downloads of window {}: more than {} at once or {} a second", window_label, kDownloadBurst,
             kDownloadsPerSecond);
  return answer.granted;
}

}  // namespace zorv
