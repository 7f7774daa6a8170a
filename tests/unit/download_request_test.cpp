/*
 * Unit tests for the download request helpers. They cover how a Referer value is derived from the
 * requesting page's address and the download target, and which page-reported address is accepted
 * as that source. They also cover how the cookie and user-agent header values are built and
 * filtered, and how HTTP status codes are described and classified. Each table-driven test runs
 * its cases under SCOPED_TRACE, so a failure names the case that broke.
 */
#include "features/downloads/download_request.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zorv {
namespace {

// Test literals are expected to parse, and the failure message carries the text so a bad table
// entry is easy to find.
Url url(const std::string& text) {
  auto u = Url::parse(text);
  EXPECT_TRUE(u) << text;
  return *u;
}

TEST(DownloadReferer, StrictOriginWhenCrossOrigin) {
  struct Case {
    const char* name;
    std::optional<std::string> source;
    std::string target;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"same origin: whole address without fragment and credentials", "https://user:pw@app.test/inbox/list?q=1#msg-7",
       "https://app.test/files/a.pdf", "https://app.test/inbox/list?q=1"},
      {"same origin with the default port written out", "https://app.test:443/x", "https://app.test/a.pdf",
       "https://app.test/x"},
      {"cross origin: origin and slash", "https://app.test/inbox?q=1#f", "https://cdn.test/a.pdf", "https://app.test/"},
      {"cross origin keeps a port that is not the default", "http://app.test:8080/p", "http://app.test/a.pdf",
       "http://app.test:8080/"},
      {"another port is another origin", "https://app.test/p", "https://app.test:8443/a.pdf", "https://app.test/"},
      {"downgrade to http, same host", "https://app.test/inbox", "http://app.test/a.pdf", std::nullopt},
      {"downgrade to http, other host", "https://app.test/inbox", "http://cdn.test/a.pdf", std::nullopt},
      {"upgrade to https, cross origin", "http://app.test/inbox", "https://cdn.test/a.pdf", "http://app.test/"},
      {"no source", std::nullopt, "https://app.test/a.pdf", std::nullopt},
      {"source does not parse", "not an address", "https://app.test/a.pdf", std::nullopt},
      {"source is not http(s)", "zorv://localhost/index.html", "https://app.test/a.pdf", std::nullopt},
      {"source is a file", "file:///home/u/page.html", "http://app.test/a.pdf", std::nullopt},
      {"target is not http(s)", "https://app.test/inbox", "ftp://app.test/a.pdf", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The source stays an optional string because it may be absent or unparsable, while the target
    // is always parsed first.
    EXPECT_EQ(referer_for(c.source, url(c.target)), c.expected);
  }
}

TEST(DownloadReferer, OnlyThePagesOwnAddressIsAReferrerSource) {
  struct Case {
    const char* name;
    std::optional<std::string> page_url;
    std::optional<std::string> current;
    std::optional<std::string> expected;
  };
  // A page-reported address is accepted only when it is absolute, http(s), and of the same origin
  // as the address the window shows. It comes back normalised: scheme and host lower-cased,
  // default port dropped and dot segments resolved. Unlike a Referer, it keeps its fragment.
  const Case cases[] = {
      {"same origin, normalised", "HTTPS://App.Test:443/a/../inbox#f", "https://app.test/other",
       "https://app.test/inbox#f"},
      {"a page of another origin names itself in vain", "https://bank.test/account", "https://app.test/inbox",
       std::nullopt},
      {"same host, other scheme", "http://app.test/inbox", "https://app.test/inbox", std::nullopt},
      {"the window shows a local asset", "zorv://localhost/index.html", "zorv://localhost/index.html", std::nullopt},
      {"the window shows nothing", "https://app.test/inbox", std::nullopt, std::nullopt},
      {"the page sent no address", std::nullopt, "https://app.test/inbox", std::nullopt},
      {"relative page address", "/inbox", "https://app.test/inbox", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(verified_page_url(c.page_url, c.current), c.expected);
  }
}

TEST(DownloadHeaders, InvalidValuesAreLeftOutNeverSent) {
  const Url target = url("https://app.test/a.pdf");
  // All three values are valid here, so each is passed through unchanged.
  auto h = download_request_headers("a=1; b=2", "Agent/1.0 (X11; Linux)", "https://app.test/page", target);
  EXPECT_EQ(h, (DownloadRequestHeaders{"a=1; b=2", "Agent/1.0 (X11; Linux)", "https://app.test/page"}));

  using namespace std::string_literals;
  // CR, LF, NUL, DEL or any other control byte except tab drops the whole value rather than being
  // stripped, so a value can never split into an extra header line.
  for (const std::string& agent :
       {"Agent\r\nX-Injected: 1"s, "Agent\nX: 1"s, "Agent\rX"s, "Agent\0X"s, "Agent\x7f"s, "Agent\x01"s}) {
    SCOPED_TRACE(agent);
    EXPECT_EQ(download_request_headers(std::nullopt, agent, std::nullopt, target).user_agent, std::nullopt);
  }
  // Tabs, blanks and bytes above ASCII are fine in a value.
  EXPECT_EQ(download_request_headers(std::nullopt, "Agent\t\xc3\xa9 1", std::nullopt, target).user_agent,
            "Agent\t\xc3\xa9 1");
  // An empty agent is still a value to send, distinct from leaving the header out.
  EXPECT_EQ(download_request_headers(std::nullopt, "", std::nullopt, target).user_agent, "");
  // The cookie value is filtered by the same rule as the agent.
  EXPECT_EQ(download_request_headers("a=1\r\nX: y", std::nullopt, std::nullopt, target).cookie, std::nullopt);
}

TEST(DownloadHeaders, CookiesJoinedInStoreOrder) {
  // Pairs are joined as name=value with "; " in the order given. An empty list gives no header,
  // and one bad pair drops the whole header, not just that pair.
  EXPECT_EQ(cookie_header_value({}), std::nullopt);
  EXPECT_EQ(cookie_header_value({{"sid", "abc"}}), "sid=abc");
  EXPECT_EQ(cookie_header_value({{"sid", "abc"}, {"theme", "dark"}}), "sid=abc; theme=dark");
  EXPECT_EQ(cookie_header_value({{"sid", "abc"}, {"bad", "x\r\nInjected: 1"}}), std::nullopt);
}

TEST(DownloadStatus, ReasonPhrases) {
  // Known codes get their standard reason phrase. Any other code, even one in a known class such
  // as 299, gets "<unknown status code>" after the number.
  const std::pair<long, const char*> cases[] = {
      {200, "200 OK"},
      {204, "204 No Content"},
      {302, "302 Found"},
      {404, "404 Not Found"},
      {410, "410 Gone"},
      {500, "500 Internal Server Error"},
      {503, "503 Service Unavailable"},
      {299, "299 <unknown status code>"},
      {418, "418 <unknown status code>"},
      {999, "999 <unknown status code>"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(http_status_text(code), text);
}

TEST(DownloadStatus, WhichStatusesRedirect) {
  // Only 301, 302, 303, 307 and 308 count as redirects; 300, 304, 305, 306 and 309 sit in the 3xx
  // range but do not.
  for (long code : {301, 302, 303, 307, 308}) EXPECT_TRUE(is_redirect_status(code)) << code;
  for (long code : {200, 300, 304, 305, 306, 309, 404}) EXPECT_FALSE(is_redirect_status(code)) << code;
}

}  // namespace
}  // namespace zorv
