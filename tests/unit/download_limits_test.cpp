#include "features/downloads/download_limits.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace zorv {
namespace {

using namespace std::chrono_literals;
using Clock = DownloadAllowance::Clock;

// What a window's allowance answers to takes at given moments (ms after
// the first): 'y' granted, 'n' refused, 'N' refused with the line.
std::string answers(const std::vector<int>& at_ms) {
  const Clock::time_point start{};
  DownloadAllowance allowance(start);
  std::string out;
  for (int ms : at_ms) {
    auto a = allowance.take(start + std::chrono::milliseconds(ms));
    out += a.granted ? 'y' : a.first_refusal ? 'N' : 'n';
  }
  return out;
}

std::vector<int> times(int count, int at_ms) { return std::vector<int>(count, at_ms); }

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DownloadAllowance, ABurstThenTwoASecondWithOneLinePerFlood) {
  const std::string burst(kDownloadBurst, 'y');
  struct Case {
    const char* name;
    std::vector<int> at_ms;
    std::string expected;
  } cases[] = {
      {"the burst at once", times(kDownloadBurst, 0), burst},
      {"one more at once is refused with the line", times(kDownloadBurst + 3, 0), burst + "Nnn"},
      {"half a second later there is one", times(kDownloadBurst + 1, 0) + times(2, 500), burst + "Nyn"},
      {"a steady two a second goes on", times(kDownloadBurst, 0) + std::vector<int>{500, 1000, 1500, 2000},
       burst + "yyyy"},
      {"ten seconds later twenty more", times(kDownloadBurst + 1, 0) + times(21, 10000),
       burst + "N" + std::string(20, 'y') + "n"},
      {"once full again, a new flood writes again", times(kDownloadBurst + 1, 0) + times(kDownloadBurst + 1, 100000),
       burst + "N" + burst + "N"},
      {"a flood that goes on writes one line",
       times(kDownloadBurst + 1, 0) + std::vector<int>{100, 200, 300, 400, 500, 600}, burst + "Nnnnnyn"},
  };
  for (const auto& c : cases) EXPECT_EQ(answers(c.at_ms), c.expected) << c.name;
}

TEST(DownloadAllowance, FullOnceRefilled) {
  const Clock::time_point start{};
  DownloadAllowance allowance(start);
  EXPECT_TRUE(allowance.full(start));
  allowance.take(start);
  EXPECT_FALSE(allowance.full(start + 100ms));
  EXPECT_TRUE(allowance.full(start + 500ms));
}

// The allowances of the windows, as both download roads share them: a window
// that used up its own leaves the others theirs, also when many windows come
// and go, and each object (each run) starts with every window's allowance
// full.
TEST(DownloadAllowances, EachWindowHasItsOwnAndEmptyOnesAreKept) {
  DownloadAllowances allowances;
  for (int i = 0; i < kDownloadBurst; ++i) ASSERT_TRUE(allowances.take("zorv"));
  EXPECT_FALSE(allowances.take("zorv"));
  EXPECT_TRUE(allowances.take("zorv-2"));
  // Enough other windows that the full ones are forgotten: the used-up one
  // is not.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(allowances.take("zorv-popup-" + std::to_string(i)));
  EXPECT_FALSE(allowances.take("zorv"));

  DownloadAllowances another;
  EXPECT_TRUE(another.take("zorv"));
}

}  // namespace
}  // namespace zorv
