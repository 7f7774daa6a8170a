// Tests of the grants for the configured web service: the remote URL
// patterns derived from the `web` windows, and the capability added for them.
#include "app/grants.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/context/embedded.hpp"
#include "core/url.hpp"

namespace zorv {
namespace {

// One window for config_of; type defaults to web, so most cases give only a URL.
struct Win {
  std::string url;
  std::string type = "web";
};

// Builds a config holding just these windows, each with its url and url_type; every other field
// keeps its default.
ZorvConfig config_of(std::vector<Win> windows) {
  ZorvConfig c;
  for (auto& w : windows) {
    WindowConfig wc;
    wc.url = w.url;
    wc.url_type = w.type;
    c.windows.push_back(std::move(wc));
  }
  return c;
}

// Sums the grants over every command key, so one pattern granted for several commands is counted
// once per command.
std::size_t grant_count(const acl::Authority& a) {
  std::size_t n = 0;
  const acl::ResolvedTables tables = a.tables();
  for (const auto& [key, grants] : tables.allowed) n += grants.size();
  return n;
}

// Falls back to an empty Authority when the compiled one fails, after recording the failure, so
// the test goes on without dereferencing an error.
std::shared_ptr<acl::Authority> compiled() {
  auto a = acl::Authority::compiled();
  EXPECT_TRUE(a.ok());
  return a.ok() ? *a : std::make_shared<acl::Authority>();
}

// Both messages are compared in full, so any change to their wording fails the Failures cases.
constexpr const char* kNoHost = "Remote IPC requires a hostname";
constexpr const char* kNotLiteral = "Remote IPC requires a literal HTTP or HTTPS origin";

TEST(GrantsPatterns, ShippedConfiguration) {
  auto config = parse_zorv_config(embedded::zorv_json());
  ASSERT_TRUE(config.ok()) << config.error().message;
  auto url = Url::parse(config->windows.at(0).url);
  ASSERT_TRUE(url.ok());
  auto patterns = configured_origin_patterns(*config);
  ASSERT_TRUE(patterns.ok()) << patterns.error().message;
  EXPECT_EQ(*patterns, std::vector<std::string>{"https://" + url->host() + "/*"});
}

TEST(GrantsPatterns, Table) {
  struct Case {
    const char* name;
    std::vector<Win> windows;
    std::vector<std::string> patterns;
  } cases[] = {
      {"one origin, two paths",
       {{"https://app.test/inbox"}, {"https://app.test/settings?x#y"}},
       {"https://app.test/*"}},
      {"order of first appearance",
       {{"https://b.test/"}, {"https://a.test/"}, {"https://b.test/other"}},
       {"https://b.test/*", "https://a.test/*"}},
      {"explicit default http port", {{"http://app.test:80/"}}, {"http://app.test/*"}},
      {"explicit default https port", {{"https://app.test:443/"}}, {"https://app.test/*"}},
      {"other port", {{"https://app.test:8443/x"}}, {"https://app.test:8443/*"}},
      {"https port with http", {{"http://app.test:443/"}}, {"http://app.test:443/*"}},
      {"same host, other port is another origin",
       {{"https://app.test/"}, {"https://app.test:8443/"}},
       {"https://app.test/*", "https://app.test:8443/*"}},
      {"upper-case domain", {{"HTTPS://WWW.Example.COM/Path"}}, {"https://www.example.com/*"}},
      {"user info, query and fragment play no part", {{"https://u:p@app.test/p?q=1#f"}}, {"https://app.test/*"}},
      {"IPv4", {{"http://127.0.0.1:3000/"}}, {"http://127.0.0.1:3000/*"}},
      {"IPv4 in another form", {{"http://0x7f.1/"}}, {"http://127.0.0.1/*"}},
      {"IPv6", {{"http://[::1]:8080/"}}, {"http://[\\:\\:1]:8080/*"}},
      {"IPv6 compressed by the parser", {{"https://[2001:DB8:0:0:0:0:0:1]/"}}, {"https://[2001\\:db8\\:\\:1]/*"}},
      {"local windows skipped", {{"index.html", "local"}, {"https://app.test/"}}, {"https://app.test/*"}},
      {"only local windows", {{"index.html", "local"}, {"ftp://x.test/", "local"}}, {}},
      {"url_type matched exactly", {{"ftp://x.test/", "Web"}, {"::bad", "web "}}, {}},
      {"no windows", {}, {}},
  };
  for (const Case& c : cases) {
    auto patterns = configured_origin_patterns(config_of(c.windows));
    ASSERT_TRUE(patterns.ok()) << c.name << ": " << patterns.error().message;
    EXPECT_EQ(*patterns, c.patterns) << c.name;
  }
}

// The first window is fine and the second is bad, so each case shows that one bad window fails the
// whole list. Glob characters in the host and a scheme other than HTTP or HTTPS give kNotLiteral,
// a URL without a host gives kNoHost, and an unparsable URL passes on the parser's own message.
TEST(GrantsPatterns, Failures) {
  auto unparsable = Url::parse("not a url");
  ASSERT_FALSE(unparsable.ok());
  struct Case {
    const char* url;
    std::string message;
  } cases[] = {
      {"https://a*b.test/", kNotLiteral},        {"https://a(b).test/", kNotLiteral},
      {"https://{a}.test/", kNotLiteral},        {"https://*.test/", kNotLiteral},
      {"ftp://files.test/pub", kNotLiteral},     {"ws://app.test/", kNotLiteral},
      {"file:///home/user/index.html", kNoHost}, {"mailto:someone@app.test", kNoHost},
      {"not a url", unparsable.error().message},
  };
  for (const Case& c : cases) {
    auto patterns = configured_origin_patterns(config_of({{"https://fine.test/"}, {c.url}}));
    ASSERT_FALSE(patterns.ok()) << c.url;
    EXPECT_EQ(patterns.error().message, c.message) << c.url;
  }
}

// Both web origins are granted, and the local window adds nothing.
TEST(GrantsAdd, ConfiguredOriginsMayCallTheGrantedCommands) {
  auto authority = compiled();
  auto config = config_of({{"https://app.test/inbox"}, {"http://[::1]:8080/"}, {"index.html", "local"}});
  ASSERT_TRUE(grant_configured_origins(*authority, config).ok());

  // 55 local grants, and 55 for each of the two patterns.
  EXPECT_EQ(grant_count(*authority), 165u);
  const acl::ResolvedTables tables = authority->tables();
  EXPECT_EQ(tables.allowed.size(), 50u);
  const auto& notify = tables.allowed.at("plugin:notification|notify");
  ASSERT_EQ(notify.size(), 6u);
  EXPECT_EQ(notify[2].remote_pattern, "https://app.test/*");
  EXPECT_FALSE(notify[2].local);
  // A grant added for a pattern carries the remote pattern, is not local, and keeps the webview
  // labels listed here.
  EXPECT_EQ(notify[2].webviews, (std::vector<std::string>{"zorv", "zorv-*"}));

  struct Case {
    const char* url;
    bool admitted;
  } cases[] = {
      {"https://app.test/anything/else", true},
      {"http://[::1]:8080/x", true},
      {"http://app.test/", false},
      {"http://[::1]/", false},
      {"https://other.test/", false},
  };
  // The origin must match scheme, host and port exactly, so http on app.test and the IPv6 host
  // without its port are refused.
  for (const Case& c : cases)
    EXPECT_EQ(authority->check("download_file", "zorv", "zorv-2", acl::Origin{false, c.url}).ok(), c.admitted) << c.url;
  // The local origin still passes through the grants compiled in.
  EXPECT_TRUE(authority->check("download_file", "zorv", "zorv", acl::Origin{true, "zorv://localhost/"}).ok());
  // plugin:window|hide gets no grant for the remote pattern, so the configured origin is still
  // refused.
  EXPECT_FALSE(authority->check("plugin:window|hide", "zorv", "zorv", acl::Origin{false, "https://app.test/"}).ok());
}

// With no web windows nothing is added, and the grant count stays at the compiled 55.
TEST(GrantsAdd, NothingAddedWithoutWebWindows) {
  auto authority = compiled();
  ASSERT_TRUE(grant_configured_origins(*authority, config_of({{"index.html", "local"}})).ok());
  EXPECT_EQ(grant_count(*authority), 55u);
  // Not even an unreadable document is read when there is nothing to grant.
  ASSERT_TRUE(grant_configured_origins(*authority, config_of({}), "{").ok());
}

// Each case fails at a different stage: a later window, the document's JSON, or a permission the
// manifests lack. Afterwards the count is still 55 and set_zoom from the remote origin is still
// refused, so nothing from the failed call remains.
TEST(GrantsAdd, AnyFailureAddsNothing) {
  struct Case {
    const char* name;
    std::vector<Win> windows;
    std::string document;
    const char* message_part;
  } cases[] = {
      {"second window fails",
       {{"https://app.test/"}, {"ftp://files.test/"}},
       std::string(embedded::capability_json()),
       kNotLiteral},
      {"document unreadable", {{"https://app.test/"}}, "{\"identifier\": ", "parse error"},
      {"document names an unknown permission",
       {{"https://app.test/"}},
       R"({"identifier": "x", "webviews": ["zorv"], "permissions": ["allow-set-zoom", "core:window:allow-fly"]})",
       "allow-fly"},
  };
  for (const Case& c : cases) {
    auto authority = compiled();
    auto r = grant_configured_origins(*authority, config_of(c.windows), c.document);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error().message.find(c.message_part), std::string::npos) << c.name << ": " << r.error().message;
    EXPECT_EQ(grant_count(*authority), 55u) << c.name;
    EXPECT_FALSE(authority->check("set_zoom", "zorv", "zorv", acl::Origin{false, "https://app.test/"}).ok()) << c.name;
  }
}

// Starts from the built-in manifests with empty tables, so the only set_zoom grant is the one
// added here. The document's windows list survives in it, while the document's local true is
// overridden.
TEST(GrantsAdd, RuntimeCopyKeepsTheDocumentsOtherFields) {
  // A document with a window pattern: the copy keeps it.
  auto authority = std::make_shared<acl::Authority>(acl::builtin_manifests(), acl::ResolvedTables{});
  ASSERT_TRUE(grant_configured_origins(*authority, config_of({{"https://app.test/"}}),
                                       R"({"identifier": "x", "windows": ["main"], "local": true,
                                           "permissions": ["allow-set-zoom"]})")
                  .ok());
  auto t = authority->tables();
  ASSERT_EQ(t.allowed.at("set_zoom").size(), 1u);  // local forced off
  const auto& g = t.allowed.at("set_zoom")[0];
  EXPECT_FALSE(g.local);
  EXPECT_EQ(g.windows, std::vector<std::string>{"main"});
  EXPECT_TRUE(authority->check("set_zoom", "main", "other", acl::Origin{false, "https://app.test/"}).ok());
  // The local origin is refused because the added grant is not local.
  EXPECT_FALSE(authority->check("set_zoom", "main", "other", acl::Origin{true, "zorv://localhost/"}).ok());
}

}  // namespace
}  // namespace zorv
