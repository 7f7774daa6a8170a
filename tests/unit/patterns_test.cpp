// Tests of the access check's label globs and remote URL patterns.
#include "core/acl/patterns.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zorv::acl {
namespace {

// Each row pairs a glob with a text and the expected verdict. The rows show that the whole text
// must match, that case counts, that '*' takes any run including an empty one, that '?' takes
// exactly one character, and that brackets form a class. For example, "*-*-?" matches
// "zorv-popup-3": the stars take "zorv" and "popup" and '?' takes "3". It refuses "zorv-popup-33",
// which leaves two characters for the single '?'.
TEST(PatternsGlob, LabelTable) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // A ']' right after '[' is a member of the class, and '*' and '?' inside brackets stand for
  // themselves. A '[' with no closing ']' is a plain character, so "a[" matches "a[" while "a[b"
  // refuses "ab", which lacks the '['.
  const Case cases[] = {
      // The labels of this program's grants.
      {"zorv", "zorv", true},
      {"zorv", "zorv-1", false},
      {"zorv", "Zorv", false},
      {"zorv", "zor", false},
      {"zorv", "", false},
      {"zorv-*", "zorv-", true},
      {"zorv-*", "zorv-2", true},
      {"zorv-*", "zorv-popup-3", true},
      {"zorv-*", "zorv", false},
      {"zorv-*", "main", false},
      {"zorv-*", "xzorv-1", false},
      {"zorv-*", "zorv_1", false},
      // The rest of the syntax.
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "anything at all", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "abbc", false},
      {"*-*-?", "zorv-popup-3", true},
      {"*-*-?", "zorv-popup-33", false},
      {"*ab", "aab", true},
      {"*a*b", "ba", false},
      {"**a**b**", "xxaYYb", true},
      {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},
      {"[!a-c]x", "bx", false},
      {"[!a-c]x", "dx", true},
      {"[^a-c]x", "dx", true},
      {"[]]", "]", true},
      {"[*]", "*", true},
      {"[*]", "a", false},
      {"[?]", "?", true},
      {"a[", "a[", true},
      {"a[b", "ab", false},
      {"zorv-[0-9]*", "zorv-12", true},
      {"zorv-[0-9]*", "zorv-popup-1", false},
  };
  // EXPECT rather than ASSERT keeps the loop going past a wrong row, so one run lists every
  // failing pair, each named by its pattern and text.
  for (const auto& c : cases) {
    EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << "'" << c.pattern << "' vs '" << c.text << "'";
  }
}

// Twenty thousand 'a's give a pattern with six stars a great many ways to split the text. The
// first pattern can never match because the text has no 'b', so a matcher that tried the splits
// one by one would far exceed the two-second bound.
TEST(PatternsGlob, ManyStarsStayFast) {
  const std::string text(20000, 'a');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(glob_match("*a*a*a*a*a*a*b", text));
  // Ending in '*', this pattern matches once six 'a's are found in order, whatever follows.
  EXPECT_TRUE(glob_match("*a*a*a*a*a*a*", text));
  // The bound is wall time over both calls together.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

using C = UrlPattern::Component;

// Parsing fills all eight components, and the rows show the defaults. A component the text leaves
// out becomes "*", but a default port (443 for https, 80 for http) becomes empty. A hash after a
// path leaves search empty rather than "*", and a search right after the host gives pathname "/".
TEST(PatternsUrl, ComponentsOfConstructorStrings) {
  struct Case {
    const char* text;
    // protocol, username, password, hostname, port, pathname, search, hash
    std::array<const char*, 8> expected;
  };
  // Hostnames keep their escapes and wildcards as written: "[\:\:1]" stays escaped and
  // ":sub.app.test" stays a named group. A file: pattern may have an empty hostname.
  const Case cases[] = {
      {"https://app.test/*", {"https", "*", "*", "app.test", "", "/*", "*", "*"}},
      {"http://127.0.0.1:8080/*", {"http", "*", "*", "127.0.0.1", "8080", "/*", "*", "*"}},
      {"https://[\\:\\:1]:8443/*", {"https", "*", "*", "[\\:\\:1]", "8443", "/*", "*", "*"}},
      {"https://app.test:443/*", {"https", "*", "*", "app.test", "", "/*", "*", "*"}},
      {"http://app.test:80/*", {"http", "*", "*", "app.test", "", "/*", "*", "*"}},
      {"https://app.test", {"https", "*", "*", "app.test", "", "*", "*", "*"}},
      {"https://app.test/a?b#c", {"https", "*", "*", "app.test", "", "/a", "b", "c"}},
      {"https://app.test/p#x", {"https", "*", "*", "app.test", "", "/p", "", "x"}},
      {"https://app.test?q", {"https", "*", "*", "app.test", "", "/", "q", "*"}},
      {"https://app.test/*?", {"https", "*", "*", "app.test", "", "/*?", "*", "*"}},  // '?' after '*' is a modifier
      {"https://*.app.test/*", {"https", "*", "*", "*.app.test", "", "/*", "*", "*"}},
      {"https://:sub.app.test/*", {"https", "*", "*", ":sub.app.test", "", "/*", "*", "*"}},
      {"https://u@app.test/*", {"https", "u", "*", "app.test", "", "/*", "*", "*"}},
      // file: URLs have an empty host, and so may their patterns.
      {"file:///foo/bar", {"file", "*", "*", "", "", "/foo/bar", "*", "*"}},
      {"*:///x", {"*", "*", "*", "", "", "/x", "*", "*"}},
  };
  for (const auto& c : cases) {
    // ASSERT stops at the first string that fails to parse, because the checks below read
    // components from the result.
    auto p = UrlPattern::parse(c.text);
    ASSERT_TRUE(p.ok()) << c.text << ": " << p.error().message;
    // The loop casts 0 to ComponentCount-1 to Component, so the enum order must be the order of
    // the expected array, from protocol to hash.
    for (int k = 0; k < UrlPattern::ComponentCount; ++k) {
      EXPECT_EQ(p->component(static_cast<C>(k)), c.expected[k]) << c.text << " component " << k;
    }
    EXPECT_EQ(p->text(), c.text);
  }
}

// Matching goes component by component. For special schemes, hostnames compare without case and a
// default port equals an omitted one. User information is ignored. IPv4 and IPv6 hosts compare
// after normalisation, so 127.1 and 0x7f.0.0.1 both equal 127.0.0.1. Paths compare after dot
// segments are resolved and spaces are percent-encoded.
TEST(PatternsUrl, MatchTable) {
  struct Case {
    const char* pattern;
    const char* url;
    bool match;
  };
  const Case cases[] = {
      // An https origin without a port: the grant of a configured web service.
      {"https://app.test/*", "https://app.test/", true},
      {"https://app.test/*", "https://app.test", true},
      {"https://app.test/*", "https://app.test/a/b?q=1#f", true},
      {"https://app.test/*", "https://APP.TEST:443/x", true},
      {"https://app.test/*", "https://app.test:8443/", false},
      {"https://app.test/*", "http://app.test/", false},
      {"https://app.test/*", "wss://app.test/", false},
      {"https://app.test/*", "https://www.app.test/", false},
      {"https://app.test/*", "https://app.test.evil.test/", false},
      {"https://app.test/*", "https://evilapp.test/", false},
      {"https://app.test/*", "https://app.test@evil.test/", false},
      {"https://app.test/*", "https://evil.test/?https://app.test/", false},
      {"https://app.test/*", "https://user:pw@app.test/", true},  // user information is not part of a grant
      {"https://app.test/*", "https://app.test./", false},
      {"https://APP.Test/*", "https://app.test/x", true},
      {"https://app.test:443/*", "https://app.test/x", true},
      {"http://app.test/*", "http://app.test:80/", true},
      {"http://app.test/*", "http://app.test:8080/", false},
      // IPv4 with a port.
      {"http://127.0.0.1:8080/*", "http://127.0.0.1:8080/a", true},
      {"http://127.0.0.1:8080/*", "http://127.1:8080/", true},
      {"http://127.0.0.1:8080/*", "http://0x7f.0.0.1:8080/", true},
      {"http://127.0.0.1:8080/*", "http://127.0.0.1/", false},
      {"http://127.0.0.1:8080/*", "http://127.0.0.1:8081/", false},
      {"http://127.0.0.1:8080/*", "https://127.0.0.1:8080/", false},
      {"http://127.0.0.1:8080/*", "http://localhost:8080/", false},
      {"http://0x7f.1:8080/*", "http://127.0.0.1:8080/", true},
      // IPv6, colons escaped.
      {"https://[\\:\\:1]/*", "https://[::1]/", true},
      {"https://[\\:\\:1]/*", "https://[0:0::1]/x", true},
      {"https://[\\:\\:1]/*", "https://[::1]:443/", true},
      {"https://[\\:\\:1]/*", "https://[::1]:8443/", false},
      {"https://[\\:\\:1]/*", "http://[::1]/", false},
      {"https://[\\:\\:1]/*", "https://[::2]/", false},
      {"https://[\\:\\:1]:8443/*", "https://[::1]:8443/x", true},
      {"https://[\\:\\:1]:8443/*", "https://[::1]/", false},
      {"https://[2001\\:DB8\\:\\:1]/*", "https://[2001:db8::1]/", true},
      // Paths, queries and fragments.
      {"https://app.test/docs/*", "https://app.test/docs/", true},
      {"https://app.test/docs/*", "https://app.test/docs/a/b", true},
      {"https://app.test/docs/*", "https://app.test/docs", false},
      {"https://app.test/docs/*", "https://app.test/docsx", false},
      {"https://app.test/docs/*", "https://app.test/other/docs/", false},
      {"https://app.test/a/../b/*", "https://app.test/b/c", true},
      {"https://app.test/a b/*", "https://app.test/a%20b/c", true},
      {"https://app.test/*.pdf", "https://app.test/a/b.pdf", true},
      {"https://app.test/*.pdf", "https://app.test/a.pdfx", false},
      {"https://app.test/p", "https://app.test/p?q=1#f", true},
      {"https://app.test/p", "https://app.test/p/", false},
      {"https://app.test/p?q=1", "https://app.test/p?q=1", true},
      {"https://app.test/p?q=1", "https://app.test/p?q=2", false},
      {"https://app.test/p?q=1", "https://app.test/p?q=1#any", true},
      {"https://app.test/p#x", "https://app.test/p#x", true},
      {"https://app.test/p#x", "https://app.test/p?q#x", false},  // a hash without a search means an empty search
      // Even escaped, a '?' in a constructor string starts the search.
      {"https://app.test/p\\?x", "https://app.test/p?x", true},
      {"https://app.test/p\\?x", "https://app.test/p%3Fx", false},
      {"https://app.test", "https://app.test/any/path", true},
      // Wildcards and groups elsewhere.
      {"https://*.app.test/*", "https://x.app.test/", true},
      {"https://*.app.test/*", "https://a.b.app.test/", true},
      {"https://*.app.test/*", "https://app.test/", false},
      {"https://:sub.app.test/*", "https://x.app.test/", true},
      {"https://:sub.app.test/*", "https://a.b.app.test/", false},
      {"http*://app.test/*", "http://app.test/", true},
      {"http*://app.test/*", "https://app.test/", true},
      {"http*://app.test/*", "ws://app.test/", false},
      {"https://app.test:*/*", "https://app.test:8443/", true},
      {"https://app.test/:id", "https://app.test/a", true},
      {"https://app.test/:id", "https://app.test/a/b", false},
      {"https://app.test/:id", "https://app.test/", false},
      {"https://app.test/files{/:seg}+", "https://app.test/files/a/b", true},
      {"https://app.test/files{/:seg}+", "https://app.test/files", false},
      {"https://app.test/files{/:seg}*", "https://app.test/files", true},
      {"https://app.test/a/:x?", "https://app.test/a", true},
      {"https://app.test/a/:x?", "https://app.test/a/b", true},
      {"https://app.test/a/:x?", "https://app.test/a/", false},
      {"https://app.test/(.*)", "https://app.test/a/b", true},
      {"https://app.test/\\*", "https://app.test/*", true},
      {"https://app.test/\\*", "https://app.test/a", false},
      // Other schemes.
      {"foo://h/*", "foo://h/x", true},
      {"foo://H/*", "foo://h/x", false},      // an opaque host keeps its case
      {"mailto:*", "mailto:a@b.test", true},  // its hostname is empty, like the URL's
      {"mailto:*", "https://a.test/", false},
      {"file:///foo/bar", "file:///foo/bar", true},
      {"file:///foo/bar", "file://localhost/foo/bar", true},  // the URL's host is empty too
      {"file:///foo/bar", "file://server/foo/bar", false},
      {"file:///foo/bar", "file:///foo/baz", false},
      {"file:///*", "file:///etc/passwd", true},
      {"file:///*", "https://app.test/", false},
  };
  for (const auto& c : cases) {
    auto p = UrlPattern::parse(c.pattern);
    ASSERT_TRUE(p.ok()) << c.pattern << ": " << p.error().message;
    // Every address must parse, so a false verdict below comes from matches and not from a parse
    // failure.
    auto url = Url::parse(c.url);
    ASSERT_TRUE(url.ok()) << c.url;
    EXPECT_EQ(p->matches(*url), c.match) << c.pattern << " vs " << c.url;
  }
}

TEST(PatternsUrl, MalformedPatternsAreRefused) {
  struct Case {
    const char* text;
    const char* message_part;
  };
  const Case cases[] = {
      {"https://app.test/(a", "unbalanced '('"},
      {"https://app.test/{a", "unbalanced '{'"},
      {"https://app.test/a}", "unbalanced '}'"},
      {"https:///*", "empty host"},
      {"http://@/*", "empty host"},
      {"https://:8080/*", "empty host"},
      {"https://app.test:99999/*", "bad port"},
      {"https://app.test:80x/*", "bad port"},
      {"1http://app.test/*", "bad scheme"},
      {"ht_tp://app.test/*", "bad scheme"},
      {"h+t://app.test/*", "unexpected '+'"},
      {"https://[::1]/*", "':' without a group name"},
      {"https://ex ample.test/*", "bad host"},
      {"https://a^b.test/*", "bad host"},
      {"https://[\\:\\:g]/*", "bad IPv6 host"},
      {"app.test/*", "no scheme"},
      {"/just/a/path", "no scheme"},
      {"", "no scheme"},
      {"https://app.test/([a-z]+)", "regular expression groups are not supported"},
      {"https://app.test/:a/:a", "duplicate group name"},
      {"https://app.test/\\", "'\\' at the end"},
  };
  for (const auto& c : cases) {
    auto p = UrlPattern::parse(c.text);
    // error() is read only after the result is known to have failed.
    ASSERT_FALSE(p.ok()) << c.text << " was accepted";
    // find accepts the fragment anywhere in the message, so the wording around it may change
    // without breaking the test.
    EXPECT_NE(p.error().message.find(c.message_part), std::string::npos)
        << c.text << ": '" << p.error().message << "' lacks '" << c.message_part << "'";
    // Every refusal in the table reports InvalidInput, whatever its message.
    EXPECT_EQ(p.error().kind, ErrorKind::InvalidInput) << c.text;
  }
}

// The pattern text that a grant derives from a configured address: scheme,
// "://", the serialised host with each ':' escaped, a non-default port, "/*".
std::string grant_text(const Url& url) {
  std::string host;
  // Each ':' becomes a backslash and colon, because an unescaped colon in a pattern hostname
  // starts a group name and is refused.
  for (char c : url.host()) host += (c == ':') ? std::string("\\:") : std::string(1, c);
  std::string text = url.scheme() + "://" + host;
  // port() is empty for a default port, as the ":443" and ":80" rows show, so those grants carry
  // no port and match addresses written either way.
  if (url.port()) text += ":" + std::to_string(*url.port());
  return text + "/*";
}

// Each configured address yields a grant text that must parse and match the address itself. It
// must also match another page of the same origin and refuse an address that differs in scheme,
// port or host.
TEST(PatternsUrl, GrantTextsOfConfiguredAddressesMatchTheirOrigin) {
  struct Case {
    const char* configured;
    const char* pattern;
    const char* same_origin_page;
    const char* other_origin_page;
  };
  const Case cases[] = {
      {"https://Example.COM/app?x=1#y", "https://example.com/*", "https://example.com/other?z",
       "https://example.com:8443/"},
      {"https://app.test:443/", "https://app.test/*", "https://app.test/x", "http://app.test/x"},
      {"https://app.test:8443/start", "https://app.test:8443/*", "https://app.test:8443/", "https://app.test/"},
      {"http://127.0.0.1:80/", "http://127.0.0.1/*", "http://127.0.0.1/a", "http://127.0.0.2/a"},
      {"http://[2001:DB8::1]:8080/", "http://[2001\\:db8\\:\\:1]:8080/*", "http://[2001:db8:0::1]:8080/x",
       "http://[2001:db8::2]:8080/x"},
      {"https://[::1]/", "https://[\\:\\:1]/*", "https://[::1]/", "https://[::1]:444/"},
  };
  for (const auto& c : cases) {
    auto configured = Url::parse(c.configured);
    ASSERT_TRUE(configured.ok()) << c.configured;
    // The exact text is checked first, so a wrong escape or port shows up as a text mismatch
    // rather than as a matching failure.
    EXPECT_EQ(grant_text(*configured), c.pattern);
    auto p = UrlPattern::parse(grant_text(*configured));
    ASSERT_TRUE(p.ok()) << c.pattern << ": " << p.error().message;
    EXPECT_TRUE(p->matches(*configured)) << c.pattern;
    // The string_view overload parses the address itself. "[2001:db8:0::1]" matches because it
    // names the same address as the grant's "[2001:db8::1]".
    EXPECT_TRUE(p->matches(std::string_view(c.same_origin_page))) << c.pattern << " vs " << c.same_origin_page;
    EXPECT_FALSE(p->matches(std::string_view(c.other_origin_page))) << c.pattern << " vs " << c.other_origin_page;
  }
}

TEST(PatternsUrl, UnparsableAddressMatchesNothing) {
  // Even a pattern with wildcard host and path refuses an address that does not parse, such as one
  // with a space in its host, text that is not a URL, or an empty string.
  auto p = UrlPattern::parse("https://*/*");
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(p->matches(std::string_view("https://any.test/")));
  EXPECT_FALSE(p->matches(std::string_view("https://exa mple.test/")));
  EXPECT_FALSE(p->matches(std::string_view("not a url")));
  EXPECT_FALSE(p->matches(std::string_view("")));
}

// A 1 MiB path, a five-star path pattern against 5000 'a's with no final 'b', and a repeated group
// over 2000 segments must all finish within five seconds together.
TEST(PatternsUrl, LongAddressesAndRepeatedWildcardsStayFast) {
  auto simple = UrlPattern::parse("https://app.test/*");
  auto heavy = UrlPattern::parse("https://app.test/*a*a*a*a*b");
  // "{/:seg}+" repeats a slash and one named segment at least once.
  auto repeated = UrlPattern::parse("https://app.test/files{/:seg}+");
  ASSERT_TRUE(simple.ok() && heavy.ok() && repeated.ok());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(simple->matches(std::string_view("https://app.test/" + std::string(1 << 20, 'x'))));
  EXPECT_FALSE(heavy->matches(std::string_view("https://app.test/" + std::string(5000, 'a'))));
  std::string many_segments = "https://app.test/files";
  for (int i = 0; i < 2000; ++i) many_segments += "/s";
  EXPECT_TRUE(repeated->matches(std::string_view(many_segments)));
  EXPECT_FALSE(repeated->matches(std::string_view(many_segments + "//")));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace zorv::acl
