// Notification ids and the launcher badge's counter and labels.
#include "features/desktop/desktop_commands.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "features/desktop/badge.hpp"

namespace zorv {
namespace {

// Messages are compared as whole strings, so these texts must match the validator's exactly.
const char* kLengthText = "Notification id must be 1-64 characters";
const char* kCharsText = "Notification id must be alphanumeric, '-' or '_'";

// Repeating a two-byte UTF-8 character n times gives 2n bytes, which is how the cases below reach
// a given byte length.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(NotificationId, Table) {
  struct Case {
    std::string id;
    const char* error;  // null: valid
  };
  // Length is counted in bytes, from 1 to 64, and is checked before the characters. "é" is two
  // bytes, so 33 of them make 66 bytes and fail on length, while 10 make 20 bytes and fail on
  // characters. An embedded NUL counts as a bad character, not as the end of the id.
  const std::vector<Case> cases = {
      {"zorv-1-abc123xy", nullptr},
      {"A_z-09", nullptr},
      {"-", nullptr},
      {repeat("a", 63) + "9", nullptr},  // 64 bytes
      {repeat("a", 65), kLengthText},
      {"", kLengthText},
      {"a.b", kCharsText},
      {"a b", kCharsText},
      {"a+b", kCharsText},
      {"a/b", kCharsText},
      {std::string("a\0b", 3), kCharsText},
      {repeat("\xC3\xA9", 33), kLengthText},  // 33 "é": 66 bytes
      {repeat("\xC3\xA9", 10), kCharsText},   // 20 bytes
      {repeat("!", 65), kLengthText},         // the length is tested first
  };
  for (const auto& c : cases) {
    auto r = validate_notification_id(c.id);
    if (!c.error) {
      EXPECT_TRUE(r) << c.id;
    } else {
      ASSERT_FALSE(r) << c.id;
      EXPECT_EQ(r.error().message, c.error) << c.id;
    }
  }
}

using nlohmann::json;

// The argument record of send_notification, as an object or an array.
TEST(NotificationParamsRecord, Decoding) {
  // decode receives the whole argument object and reads its "params" member.
  auto decode = [](const json& params) { return page_commands::SendNotification::decode(json{{"params", params}}); };
  // The array form is positional: id, title, body, icon, then an optional silent that is false
  // when only four elements are given.
  auto four = decode(json::array({"zorv-1-a", "t", "b", "https://app.test/i.png"}));
  ASSERT_TRUE(four);
  EXPECT_EQ(four->params, (NotificationParams{"zorv-1-a", "t", "b", "https://app.test/i.png", false}));
  auto five = decode(json::array({"i", "", "", "", true}));
  ASSERT_TRUE(five);
  EXPECT_TRUE(five->params.silent);
  // In the object form, keys may come in any order, unknown keys such as "extra" are ignored, and
  // a missing silent is false.
  auto object = decode(json{{"icon", ""}, {"body", "b"}, {"title", ""}, {"id", "x"}, {"extra", 1}});
  ASSERT_TRUE(object);
  EXPECT_EQ(object->params, (NotificationParams{"x", "", "b", "", false}));

  struct Case {
    json params;
    std::string reason;  // after "invalid args `params` for command `send_notification`: "
  };
  // Arrays of 4 or 5 elements decode; 3 or 6 elements give the same "with 5 elements" message. A
  // null silent is refused rather than taken as false.
  const std::vector<Case> errors = {
      {json{{"body", "b"}, {"title", "t"}}, "missing field `id`"},
      {json{{"id", "i"}, {"icon", ""}}, "missing field `title`"},
      {json{{"id", "i"}, {"title", 3}, {"body", ""}, {"icon", ""}}, "invalid type: an integer, expected a string"},
      {json{{"id", "i"}, {"title", ""}, {"body", ""}, {"icon", ""}, {"silent", nullptr}},
       "invalid type: null, expected a boolean"},
      {json::array({"i", "t", "b"}), "invalid length 3, expected struct NotificationParams with 5 elements"},
      {json::array({"i", "t", "b", "", false, 1}),
       "invalid length 6, expected struct NotificationParams with 5 elements"},
      {json("i"), "invalid type: a string, expected struct NotificationParams"},
  };
  for (const auto& c : errors) {
    auto r = decode(c.params);
    ASSERT_FALSE(r) << c.params.dump();
    EXPECT_EQ(r.error().message, "invalid args `params` for command `send_notification`: " + c.reason)
        << c.params.dump();
  }
}

// Records what reaches the desktop; fails like the shell when told to.
struct FakeBadge {
  // Every value applied successfully, in order; nullopt means the badge was removed.
  std::vector<std::optional<std::int64_t>> shown;
  // While set, every apply returns an Other error with this text and records nothing.
  std::optional<std::string> fail;
  // The returned callback captures this, so the FakeBadge must outlive every use of it.
  ApplyBadge apply() {
    return [this](std::optional<std::int64_t> count) -> Result<void> {
      if (fail) return Error(ErrorKind::Other, *fail);
      shown.push_back(count);
      return {};
    };
  }
  // Only called after at least one successful apply, since back() needs a non-empty vector.
  std::optional<std::int64_t> last() const { return shown.back(); }
};

TEST(Badge, IncrementsCountOnFromTheLastNumber) {
  BadgeCounter counter;
  FakeBadge badge;
  // The count starts at 0, so three increments show 1, 2 and 3.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(counter.increment(badge.apply()));
  EXPECT_EQ(badge.shown, (std::vector<std::optional<std::int64_t>>{1, 2, 3}));

  ASSERT_TRUE(counter.set(5, badge.apply()));
  ASSERT_TRUE(counter.increment(badge.apply()));
  EXPECT_EQ(badge.last(), 6);

  // 99999 is the top of the range: an increment there leaves both the shown number and the count
  // at 99999.
  ASSERT_TRUE(counter.set(99999, badge.apply()));
  ASSERT_TRUE(counter.increment(badge.apply()));
  EXPECT_EQ(badge.last(), 99999);
  EXPECT_EQ(counter.count(), 99999);

  ASSERT_TRUE(counter.clear(badge.apply()));
  EXPECT_EQ(badge.last(), std::nullopt);
  EXPECT_EQ(counter.count(), 0);
}

TEST(Badge, CountsOutsideTheRangeRemoveTheBadge) {
  // Each of these lies outside 1..99999: 100000, 0, -1 and no count. Each removes the badge and
  // zeroes the count, so the next increment shows 1.
  for (std::optional<std::int64_t> count : {std::optional<std::int64_t>(100000), std::optional<std::int64_t>(0),
                                            std::optional<std::int64_t>(-1), std::optional<std::int64_t>()}) {
    BadgeCounter counter;
    FakeBadge badge;
    ASSERT_TRUE(counter.set(7, badge.apply()));
    ASSERT_TRUE(counter.set(count, badge.apply()));
    EXPECT_EQ(badge.last(), std::nullopt) << count.value_or(-999);
    EXPECT_EQ(counter.count(), 0);
    ASSERT_TRUE(counter.increment(badge.apply()));
    EXPECT_EQ(badge.last(), 1);
  }
}

TEST(Badge, Labels) {
  struct Case {
    std::optional<std::string> label;
    std::optional<std::int64_t> shown;
  };
  // Labels are trimmed of ASCII and Unicode spaces; an optional sign and ASCII digits then give
  // the number shown, with leading zeros dropped. Anything else shows no badge. In every case the
  // counter drops to 0, as the checks below show.
  const std::vector<Case> cases = {
      {" 12\t", 12},
      {"\xE3\x80\x80"
       "12\xC2\xA0",
       12},  // ideographic space, no-break space
      {"+7", 7},
      {"-3", -3},
      {"007", 7},
      {"\xE2\x80\xA2", std::nullopt},  // the page's dot without a number
      {"new", std::nullopt},
      {"1 2", std::nullopt},
      {"1.5", std::nullopt},
      {"+", std::nullopt},
      {"   ", std::nullopt},
      {std::nullopt, std::nullopt},
      {repeat("\xE6\x95\xB0", 16), std::nullopt},  // 16 CJK characters, 48 bytes: passes the length test
  };
  for (const auto& c : cases) {
    BadgeCounter counter;
    FakeBadge badge;
    ASSERT_TRUE(counter.set(4, badge.apply()));
    ASSERT_TRUE(counter.set_label(c.label, badge.apply())) << c.label.value_or("(none)");
    EXPECT_EQ(badge.last(), c.shown) << c.label.value_or("(none)");
    EXPECT_EQ(counter.count(), 0);
    ASSERT_TRUE(counter.increment(badge.apply()));
    EXPECT_EQ(badge.last(), 1);
  }
}

TEST(Badge, LongLabelIsRefusedAndLeavesTheBadge) {
  BadgeCounter counter;
  FakeBadge badge;
  ASSERT_TRUE(counter.set(4, badge.apply()));
  auto r = counter.set_label(" " + repeat("a", 17) + " ", badge.apply());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "Badge label must be 16 characters or fewer");
  // Only the earlier set(4) reached the badge, because the refused label was never applied. The
  // count is still 0.
  EXPECT_EQ(badge.shown.size(), 1u);
  EXPECT_EQ(counter.count(), 0);
  // Exactly 16 characters is accepted.
  EXPECT_TRUE(counter.set_label(repeat("1", 16), badge.apply()));
}

TEST(Badge, CounterChangesEvenWhenApplyingFails) {
  BadgeCounter counter;
  FakeBadge badge;
  badge.fail = "Main window not found";
  // The count is updated before the badge is applied, so a failed apply still leaves the new
  // count: 1, then 9, then 0.
  auto r = counter.increment(badge.apply());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "Main window not found");
  EXPECT_EQ(counter.count(), 1);
  EXPECT_FALSE(counter.set(9, badge.apply()));
  EXPECT_EQ(counter.count(), 9);
  EXPECT_FALSE(counter.clear(badge.apply()));
  EXPECT_EQ(counter.count(), 0);
}

TEST(Badge, LabelValues) {
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  // The whole int64 range is read; one past either end is refused rather than wrapped.
  EXPECT_EQ(badge_label_value("9223372036854775807"), max);
  EXPECT_EQ(badge_label_value("-9223372036854775808"), min);
  EXPECT_EQ(badge_label_value("9223372036854775808"), std::nullopt);
  EXPECT_EQ(badge_label_value("-9223372036854775809"), std::nullopt);
  // At most one sign is allowed, "-0" reads as 0, and an empty label has no value.
  EXPECT_EQ(badge_label_value("+-1"), std::nullopt);
  EXPECT_EQ(badge_label_value("-0"), 0);
  EXPECT_EQ(badge_label_value(""), std::nullopt);
  EXPECT_EQ(badge_label_value("\xD9\xA3"), std::nullopt);  // an Arabic-Indic digit is no ASCII digit
}

}  // namespace
}  // namespace zorv
