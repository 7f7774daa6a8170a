/*
 * Paces requests to one action per kInterval, telling only each burst's first refusal.
 */
#include "platform/hand_pace.hpp"

namespace zorv::shell {

HandPace::Verdict HandPace::ask(Clock::time_point now) {
  // A kInterval gap since the previous request starts a new burst.
  if (!last_request_ || now - *last_request_ >= kInterval) burst_told_ = false;
  last_request_ = now;
  if (!last_act_ || now - *last_act_ >= kInterval) {
    last_act_ = now;
    return Verdict::Act;
  }
  if (burst_told_) return Verdict::Refuse;
  burst_told_ = true;
  return Verdict::RefuseAndTell;
}

}  // namespace zorv::shell
