#include "platform/sites.hpp"

#include <gtest/gtest.h>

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
      // No host, or no address at all.
      {"about:blank", ""},
      {"data:text/plain,x", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::site_of(c.address), c.site) << c.address;
}

TEST(Sites, SameSiteAcrossSubdomainsOfAnUnknownSuffix) {
  EXPECT_TRUE(shell::same_site("http://files.app.corp/a", std::string("http://app.corp/mine")));
  EXPECT_FALSE(shell::same_site("http://app.corp/a", std::string("http://other.corp/")));
  EXPECT_FALSE(shell::same_site("https://app.corp/a", std::string("http://app.corp/")));
  EXPECT_FALSE(shell::same_site("http://app.corp/a", std::nullopt));
}

}  // namespace
}  // namespace zorv
