/*
 * Unit tests for load-failure recovery: the exact HTML of the error page in English and Chinese,
 * escaping of the host shown on it, and which load failures replace the view with that page. They
 * also test the budget that limits automatic reloads. expected_page rebuilds the full document
 * from kStyle and four text parts, so each page test compares byte for byte. The budget tests
 * inject a FakeClock through RecoveryAttempts' NowFn to move time exactly.
 */
#include "features/recovery/error_page.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "features/recovery/reload_budget.hpp"

namespace zorv {
namespace {

// This must match the page's stylesheet character for character, since the page tests compare
// whole documents.
const std::string kStyle =
    "html,body{height:100%;margin:0}\n"
    "body{display:flex;align-items:center;justify-content:center;font:14px/1.5 system-ui,-apple-system,\"Segoe UI\","
    "\"Noto Sans CJK SC\",sans-serif;background:#fff;color:#1d1d1f}\n"
    "main{text-align:center;padding:24px;max-width:420px}\n"
    "h1{font-size:20px;font-weight:600;margin:0 0 6px}\n"
    "p{margin:0;color:#6e6e73}\n"
    ".host{margin-top:2px;word-break:break-all}\n"
    "button{margin-top:20px;font:inherit;padding:7px 18px;border-radius:8px;border:0;background:#1d1d1f;color:#fff;"
    "cursor:pointer}\n"
    "@media (prefers-color-scheme:dark){body{background:#1c1c1e;color:#f5f5f7}p{color:#98989d}"
    "button{background:#f5f5f7;color:#1c1c1e}}\n";

// The heading appears twice, as the title and as the h1. host_html is inserted as given, so
// callers pass the already-escaped form.
std::string expected_page(const std::string& heading, const std::string& advice, const std::string& host_html,
                          const std::string& button) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
         "content=\"width=device-width,initial-scale=1\"><title>" +
         heading + "</title><style>\n" + kStyle + "</style></head><body><main><h1>" + heading + "</h1><p>" + advice +
         "</p><p class=\"host\">" + host_html + "</p><button onclick=\"location.reload()\">" + button +
         "</button></main></body></html>";
}

TEST(ErrorPage, EnglishPageExactly) {
  EXPECT_EQ(error_page_html("example.com", false),
            expected_page("Can't open this page", "Check your network, then try again.", "example.com", "Try Again"));
}

TEST(ErrorPage, ChinesePageExactly) {
  EXPECT_EQ(error_page_html("example.com", true),
            expected_page("无法打开此页面", "检查网络后再试一次", "example.com", "重试"));
}

TEST(ErrorPage, EmptyHostLeavesEmptyParagraph) {
  // An empty host still yields the host paragraph, just with nothing inside it.
  const std::string html = error_page_html("", false);
  EXPECT_NE(html.find("<p class=\"host\"></p><button"), std::string::npos);
}

TEST(ErrorPage, HostEscaping) {
  struct Case {
    const char* host;
    const char* shown;
  };
  // Only &, < and > are escaped. Text that looks like the page's placeholders comes out literally
  // rather than being replaced by page parts. For example, "{{host}}" shows as itself.
  const Case cases[] = {
      {"a&b.example", "a&amp;b.example"},
      {"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
      {"&lt;", "&amp;lt;"},
      {"<&>", "&lt;&amp;&gt;"},  // ampersands first, so the inserted entities stay single-escaped
      {"\"q'", "\"q'"},          // element text: quotes stay
      {"\u4f8b\u3048.jp", "\u4f8b\u3048.jp"},
      {"{{button}}{{style}}", "{{button}}{{style}}"},  // the page's own placeholders, shown as text
      {"{{host}}", "{{host}}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_page_html(c.host, false),
              expected_page("Can't open this page", "Check your network, then try again.", c.shown, "Try Again"))
        << c.host;
  }
}

TEST(ErrorPage, WhichFailuresGetThePage) {
  struct Case {
    const char* domain;
    int code;
    const char* uri;
    bool shows;
  };
  // In WebKitNetworkError, code 302 gets no page, and the policy and plugin errors shown never get
  // one. Other domains shown do get it, even with code 302. The about:, about:blank and
  // about:srcdoc addresses are skipped only on an exact match, so a different case, a leading
  // blank or an empty address still shows the page.
  const Case cases[] = {
      {"WebKitNetworkError", 302, "https://example.com/", false},  // cancelled
      {"WebKitNetworkError", 300, "https://example.com/", true},
      {"WebKitNetworkError", 301, "https://example.com/", true},
      {"WebKitNetworkError", 303, "file:///missing", true},
      {"WebKitNetworkError", 399, "https://example.com/", true},
      {"WebKitNetworkError", 0, "https://example.com/", true},
      {"WebKitPolicyError", 100, "https://example.com/", false},
      {"WebKitPolicyError", 302, "https://example.com/", false},
      {"WebKitPluginError", 204, "https://example.com/", false},
      {"g-io-error-quark", 302, "https://example.com/", true},  // 302 counts only in the network domain
      {"soup-tls-error-quark", 1, "https://example.com/", true},
      {"WebKitNetworkError", 300, "about:blank", false},
      {"WebKitNetworkError", 300, "about:", false},
      {"WebKitNetworkError", 300, "about:srcdoc", false},
      {"WebKitNetworkError", 300, "ABOUT:blank", true},  // compared byte for byte
      {"WebKitNetworkError", 300, " about:blank", true},
      {"WebKitNetworkError", 300, "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(load_failure_shows_error_page(c.domain, c.code, c.uri), c.shows)
        << c.domain << " " << c.code << " " << c.uri;
  }
}

// A clock the test moves by hand.
struct FakeClock {
  // The clock starts at an arbitrary instant 1000 hours after the clock's epoch, and tests move it
  // by adding or subtracting durations.
  RecoveryAttempts::Clock::time_point now{std::chrono::hours(1000)};
  RecoveryAttempts::NowFn fn() {
    // The lambda captures this, so the FakeClock must outlive the RecoveryAttempts holding the
    // function; each test declares the clock first for that reason.
    return [this] { return now; };
  }
};

using std::chrono::milliseconds;
using std::chrono::seconds;

// At most two recorded reloads fit in a sliding 60 s window, and an entry drops out once its age
// reaches a full 60 s. Trace: reloads at 0 s and 1 s, a refusal at 2 s and still two entries at
// 59.999 s. At 60 s the first entry leaves and a new one is recorded, leaving entries at 1 s and
// 60 s.
TEST(Recovery, TwoReloadsPerMinuteThenRefuses) {
  FakeClock clock;
  RecoveryAttempts attempts(clock.fn());
  EXPECT_TRUE(attempts.allow_automatic_reload());
  clock.now += seconds(1);
  EXPECT_TRUE(attempts.allow_automatic_reload());
  clock.now += seconds(1);
  EXPECT_FALSE(attempts.allow_automatic_reload());
  EXPECT_EQ(attempts.recorded(), 2u);  // a refused reload is not recorded
  // The first entry is 59.999 s old: fewer than 60 whole seconds, still counted.
  clock.now += seconds(57) + milliseconds(999);
  EXPECT_FALSE(attempts.allow_automatic_reload());
  // Exactly 60 s after the first one, it leaves the list.
  clock.now += milliseconds(1);
  EXPECT_TRUE(attempts.allow_automatic_reload());
  EXPECT_EQ(attempts.recorded(), 2u);
  EXPECT_FALSE(attempts.allow_automatic_reload());
  // 60 s after the second reload it leaves too; the third (at 60 s) stays.
  clock.now += seconds(1);
  // At 61 s the 1 s entry expires, leaving the entries at 60 s and 61 s.
  EXPECT_TRUE(attempts.allow_automatic_reload());
  EXPECT_FALSE(attempts.allow_automatic_reload());
}

TEST(Recovery, RefusalsDoNotExtendTheWait) {
  FakeClock clock;
  RecoveryAttempts attempts(clock.fn());
  EXPECT_TRUE(attempts.allow_automatic_reload());
  EXPECT_TRUE(attempts.allow_automatic_reload());
  for (int i = 0; i < 5; ++i) {
    clock.now += seconds(10);
    // Refused attempts are not recorded, so these calls do not push back the expiry of the two
    // reloads at time zero.
    EXPECT_FALSE(attempts.allow_automatic_reload());
  }
  clock.now += seconds(10);  // 60 s after both reloads
  EXPECT_TRUE(attempts.allow_automatic_reload());
  EXPECT_TRUE(attempts.allow_automatic_reload());
  EXPECT_FALSE(attempts.allow_automatic_reload());
}

TEST(Recovery, InstantInTheFutureCountsAsAgeZero) {
  FakeClock clock;
  RecoveryAttempts attempts(clock.fn());
  EXPECT_TRUE(attempts.allow_automatic_reload());
  clock.now -= seconds(120);  // the clock reports an earlier instant
  // The entry stamped after now is treated as age zero and stays counted, so one slot remains:
  // this reload is allowed and the next is refused.
  EXPECT_TRUE(attempts.allow_automatic_reload());
  EXPECT_FALSE(attempts.allow_automatic_reload());
  EXPECT_EQ(attempts.recorded(), 2u);
}

TEST(Recovery, ThreadBudgetIsShared) {
  // Run on a thread of its own so the budget starts empty and the test
  // thread's budget stays untouched for other tests.
  std::vector<bool> answers;
  // The free allow_automatic_reload keeps one budget per thread. A fresh thread starts with
  // nothing recorded, and three calls in a row give true, true, false under the same
  // two-per-window limit.
  std::thread([&answers] {
    for (int i = 0; i < 3; ++i) answers.push_back(allow_automatic_reload());
  }).join();
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false}));
}

}  // namespace
}  // namespace zorv
