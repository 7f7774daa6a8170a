#include "platform/hand_pace.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zorv::shell {
namespace {

using V = HandPace::Verdict;
using std::chrono::milliseconds;

struct Request {
  int at_ms;
  V verdict;
};

// Requests made at the given times after the first: one acts per interval,
// and a burst (requests each less than an interval after the one before)
// tells of its first refusal only.
TEST(HandPace, OneActionPerIntervalAndOneTellingPerBurst) {
  const struct {
    const char* name;
    std::vector<Request> requests;
  } cases[] = {
      {"the first request acts", {{0, V::Act}}},
      {"a flood at once: one acts, one refusal is told",
       {{0, V::Act}, {1, V::RefuseAndTell}, {2, V::Refuse}, {3, V::Refuse}}},
      {"an interval later the next one acts", {{0, V::Act}, {249, V::RefuseAndTell}, {250, V::Act}}},
      {"a steady flood is one burst: acts each interval, told once",
       {{0, V::Act},
        {100, V::RefuseAndTell},
        {200, V::Refuse},
        {300, V::Act},
        {400, V::Refuse},
        {500, V::Refuse},
        {600, V::Act},
        {700, V::Refuse}}},
      {"after a pause a new burst is told again",
       {{0, V::Act}, {10, V::RefuseAndTell}, {300, V::Act}, {310, V::RefuseAndTell}, {320, V::Refuse}}},
      {"requests an interval apart all act", {{0, V::Act}, {250, V::Act}, {500, V::Act}, {750, V::Act}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandPace pace;
    const auto start = HandPace::Clock::now();
    for (const auto& r : c.requests) {
      SCOPED_TRACE(r.at_ms);
      EXPECT_EQ(pace.ask(start + milliseconds(r.at_ms)), r.verdict);
    }
  }
}

}  // namespace
}  // namespace zorv::shell
