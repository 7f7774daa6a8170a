#include "platform/sites.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zorv {
namespace {

struct SiteCase {
  const char* address;
  const char* site;
};

// The public-suffix list where it knows the host's suffix, its default rule
// (an unknown suffix is one label) where it does not, as browsers take
// sites; the web processes judge documents by the same rule.
TEST(Sites, RegistrableDomainWithTheListsDefaultRule) {
  const SiteCase cases[] = {
      {"https://www.example.co.uk/a", "https://example.co.uk"},
      {"https://mail.example.com/", "https://example.com"},
      {"https://foo.github.io/x", "https://foo.github.io"},
      // Suffixes the list does not know: intranets and test hosts.
      {"http://files.app.corp/x", "http://app.corp"},
      {"http://app.corp/mine", "http://app.corp"},
      {"http://sso.app.corp:8080/login", "http://app.corp"},
      {"http://files.app.lan/", "http://app.lan"},
      {"http://a.b.internal/", "http://b.internal"},
      {"http://files.app.local/", "http://app.local"},
      {"http://app.test/mine", "http://app.test"},
      {"http://sub.app.test/", "http://app.test"},
      {"http://a.x.localhost/", "http://x.localhost"},
      {"http://x.localhost/", "http://x.localhost"},
      // A site of its own: a single label, an IP address, a public suffix.
      {"http://localhost:8080/", "http://localhost"},
      {"http://corp/", "http://corp"},
      {"http://127.0.0.1:47801/", "http://127.0.0.1"},
      {"http://[::1]:8080/", "http://[::1]"},
      {"https://co.uk/", "https://co.uk"},
      {"zorv://localhost/cli.js", "zorv://localhost"},
      // A fully qualified host (with its final dot) keeps the dot in its site.
      {"http://foo.github.io./x", "http://foo.github.io."},
      {"http://www.foo.github.io./x", "http://foo.github.io."},
      {"https://x.co.uk./", "https://x.co.uk."},
      {"http://a.b.app.corp./", "http://app.corp."},
      // No host, or no address at all.
      {"about:blank", ""},
      {"data:text/plain,x", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::site_of(c.address), c.site) << c.address;
}

// A host with its final dot is the same name as without it: its registrable
// domain is that of the name without the dot, with the dot put back. (The
// public-suffix list, asked about the name with the dot, gives the public
// suffix itself: "github.io." for "foo.github.io.".) What has no registrable
// domain stays a site of its own.
TEST(Sites, RegistrableDomainOfAHostWithItsFinalDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"foo.github.io.", "foo.github.io."},
      {"evil.github.io.", "evil.github.io."},
      {"a.b.foo.github.io.", "foo.github.io."},
      {"x.co.uk.", "x.co.uk."},
      {"www.x.co.uk.", "x.co.uk."},
      {"mail.example.com.", "example.com."},
      // A suffix the list does not know: its default rule.
      {"a.b.app.corp.", "app.corp."},
      {"app.corp.", "app.corp."},
      {"x.localhost.", "x.localhost."},
      // A site of its own: a public suffix, a single label.
      {"github.io.", "github.io."},
      {"co.uk.", "co.uk."},
      {"uk.", "uk."},
      {"localhost.", "localhost."},
      // Empty labels: the host itself.
      {"a..b.", "a..b."},
      {"x.a..b.", "x.a..b."},
      {"foo..", "foo.."},
      {"foo.github.io..", "foo.github.io.."},
      {".", "."},
      {"..", ".."},
      // Without the dot, as before.
      {"foo.github.io", "foo.github.io"},
      {"x.co.uk", "x.co.uk"},
      {"a.b.app.corp", "app.corp"},
      {"co.uk", "co.uk"},
      {"localhost", "localhost"},
  };
  for (const auto& [host, site] : cases)
    EXPECT_EQ(shell::site_of(std::string("http://") + host + "/x"), std::string("http://") + site) << host;
}

TEST(Sites, SameSiteAcrossSubdomainsOfAnUnknownSuffix) {
  EXPECT_TRUE(shell::same_site("http://files.app.corp/a", std::string("http://app.corp/mine")));
  EXPECT_FALSE(shell::same_site("http://app.corp/a", std::string("http://other.corp/")));
  EXPECT_FALSE(shell::same_site("https://app.corp/a", std::string("http://app.corp/")));
  EXPECT_FALSE(shell::same_site("http://app.corp/a", std::nullopt));
  EXPECT_FALSE(shell::same_site("http://evil.github.io./a", std::string("http://foo.github.io./mine")));
  EXPECT_FALSE(shell::same_site("http://foo.github.io/a", std::string("http://foo.github.io./mine")));
}

}  // namespace
}  // namespace zorv
