#include "base/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace zorv {
namespace {

// An error of a caller's own: more than a kind and a text, no default
// value, and not copyable.
struct Refusal {
  explicit Refusal(int code) : code(code), detail(std::make_unique<std::string>("detail")) {}
  int code;
  std::unique_ptr<std::string> detail;
};

Result<int, Refusal> parse_positive(int n) {
  if (n <= 0) return Refusal(n);
  return n;
}

Result<void, Refusal> check(bool fine) {
  if (!fine) return Refusal(3);
  return {};
}

TEST(Result, CarriesACallersOwnErrorType) {
  auto good = parse_positive(5);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 5);

  auto bad = parse_positive(-2);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().code, -2);
  // The error moves out whole, with what it owns.
  Refusal taken = std::move(bad).error();
  ASSERT_NE(taken.detail, nullptr);
  EXPECT_EQ(*taken.detail, "detail");

  EXPECT_TRUE(check(true).ok());
  auto refused = check(false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, 3);
}

TEST(Result, DefaultsToError) {
  static_assert(std::is_same_v<Result<int>::error_type, Error>);
  static_assert(std::is_same_v<Result<void>::error_type, Error>);
  Result<std::string> failed = Error(ErrorKind::NotFound, "gone");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, ErrorKind::NotFound);
  EXPECT_EQ(failed.error().message, "gone");
  Result<void> done;
  EXPECT_TRUE(done.ok());
}

}  // namespace
}  // namespace zorv
