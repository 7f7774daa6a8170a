// Tests of the WHATWG URL parser beside the standard's own cases
// (url_standard_test.cpp). The table in tests/data/url_cases.json holds the
// project's own inputs with Node's answers, corrected where Node is not the
// standard's (see url_cases.mjs, which regenerates it); the tests below it
// cover what neither table shows: the error texts, null versus empty
// components, origins compared, and byte-level input.
#include "core/url.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace zorv {
namespace {

// Reads the project table from the data directory set at build time; a missing file fails the
// expectation, and the empty text then fails to parse as JSON and throws.
nlohmann::json load_cases() {
  std::ifstream in(std::string(ZORV_TEST_DATA_DIR) + "/url_cases.json");
  EXPECT_TRUE(in.good()) << "url_cases.json missing";
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

std::string search_of(const Url& url) { return url.query() && !url.query()->empty() ? "?" + *url.query() : ""; }

std::string hash_of(const Url& url) { return url.fragment() && !url.fragment()->empty() ? "#" + *url.fragment() : ""; }

TEST(UrlOracle, ProjectTableMatches) {
  const nlohmann::json cases = load_cases();
  // A floor on the row count catches a truncated or wrongly loaded table, which would otherwise
  // pass with few checks.
  ASSERT_GT(cases.size(), 250u);
  for (const auto& c : cases) {
    const std::string input = c.at("input");
    // The trace attaches the input and any base to every failure raised in this iteration.
    SCOPED_TRACE("input: " + nlohmann::json(input).dump() +
                 (c.contains("base") ? " base: " + c.at("base").dump() : ""));
    std::optional<Url> base;
    if (c.contains("base")) {
      auto b = Url::parse(c.at("base").get<std::string>());
      // A base that fails to parse is a fault in the table, so it stops the test rather than
      // counting as a failing row.
      ASSERT_TRUE(b.ok()) << b.error().message;
      base = *b;
    }
    auto url = Url::parse(input, base ? &*base : nullptr);
    if (c.value("failure", false)) {
      // The streamed href is only evaluated when the expectation fails, that is when the parse
      // succeeded.
      EXPECT_FALSE(url.ok()) << "parsed as " << url->href();
      continue;
    }
    ASSERT_TRUE(url.ok()) << url.error().message;
    EXPECT_EQ(url->href(), c.at("href"));
    EXPECT_EQ(url->origin(), c.at("origin"));
    EXPECT_EQ(url->scheme() + ":", c.at("protocol"));
    EXPECT_EQ(url->username(), c.at("username"));
    EXPECT_EQ(url->password(), c.at("password"));
    EXPECT_EQ(url->host(), c.at("hostname"));
    EXPECT_EQ(url->port() ? std::to_string(*url->port()) : "", c.at("port"));
    EXPECT_EQ(url->path(), c.at("pathname"));
    EXPECT_EQ(search_of(*url), c.at("search"));
    EXPECT_EQ(hash_of(*url), c.at("hash"));
    // A serialised URL parses back to itself.
    auto again = Url::parse(url->href());
    // Parsing the href again must give the same href, so serialising and parsing agree.
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(again->href(), url->href());
  }
}

// Each error text is compared whole; "a%25b" fails because the host is percent-decoded to "a%b"
// before its characters are checked, 4294967296 is one past the largest IPv4 value, and every
// error is of kind InvalidInput.
TEST(UrlErrors, MessagesNameTheFault) {
  struct Case {
    const char* input;
    const char* message;
  };
  const Case cases[] = {
      {"/relative/path", "relative URL without a base"},
      {"example.com", "relative URL without a base"},
      {"http://exa mple.com/", "invalid domain character"},
      {"http://a%25b.com/", "invalid domain character"},
      {"http://a.com:65536/", "invalid port number"},
      {"http://a.com:8a/", "invalid port number"},
      {"http://0x100.0.0.0/", "invalid IPv4 address"},
      {"http://4294967296/", "invalid IPv4 address"},
      {"http://1.2.3.4.5/", "invalid IPv4 address"},
      {"http://[1::2::3]/", "invalid IPv6 address"},
      {"http://[::1/", "invalid IPv6 address"},
      {"http://", "empty host"},
      {"https://user@/x", "empty host"},
      {"http://:80/", "empty host"},
      {"sc://a b/", "invalid host character"},
      {"http://\xc3\xbc.xn--zz.com/", "invalid domain name"},
      {"http://a\xe2\x92\x88"
       "com/",
       "invalid domain name"},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.input);
    ASSERT_FALSE(url.ok()) << c.input << " parsed as " << url->href();
    EXPECT_EQ(url.error().message, c.message) << c.input;
    EXPECT_EQ(url.error().kind, ErrorKind::InvalidInput) << c.input;
  }
}

TEST(UrlComponents, NullAndEmptyAreDistinguished) {
  struct Case {
    const char* input;
    bool has_host;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
    bool opaque_path;
  };
  const Case cases[] = {
      {"file:///x", true, std::nullopt, std::nullopt, false},
      {"sc:///x", true, std::nullopt, std::nullopt, false},
      {"sc:/x", false, std::nullopt, std::nullopt, false},
      {"mailto:x@y", false, std::nullopt, std::nullopt, true},
      {"about:blank", false, std::nullopt, std::nullopt, true},
      {"https://a.test/?#", true, "", "", false},
      {"https://a.test/", true, std::nullopt, std::nullopt, false},
      {"https://a.test/?q#f", true, "q", "f", false},
      {"data:,x?#", false, "", "", true},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.input);
    ASSERT_TRUE(url.ok()) << c.input;
    EXPECT_EQ(url->has_host(), c.has_host) << c.input;
    EXPECT_EQ(url->query(), c.query) << c.input;
    EXPECT_EQ(url->fragment(), c.fragment) << c.input;
    EXPECT_EQ(url->has_opaque_path(), c.opaque_path) << c.input;
  }
}

// A port equal to the scheme's default, 443 for https, is dropped, while 0 is kept as an explicit
// port; file has no default port.
TEST(UrlComponents, PortIsNumericAndDefaultIsDropped) {
  auto explicit_port = Url::parse("https://a.test:8443/");
  ASSERT_TRUE(explicit_port.ok());
  EXPECT_EQ(explicit_port->port(), std::optional<uint16_t>(8443));
  auto default_https = Url::parse("https://a.test:443/");
  ASSERT_TRUE(default_https.ok());
  EXPECT_FALSE(default_https->port().has_value());
  auto zero = Url::parse("http://a.test:0/");
  ASSERT_TRUE(zero.ok());
  EXPECT_EQ(zero->port(), std::optional<uint16_t>(0));
  EXPECT_EQ(default_port("ws"), std::optional<uint16_t>(80));
  EXPECT_EQ(default_port("file"), std::nullopt);
}

TEST(UrlOrigin, SameOriginComparesSchemeHostAndPort) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"https://app.test/a?x#y", "https://APP.test:443/b", true},
      {"https://app.test/", "http://app.test/", false},
      {"https://app.test/", "https://app.test:8443/", false},
      {"https://app.test/", "https://www.app.test/", false},
      {"https://app.test/", "https://user:pw@app.test/", true},
      {"http://127.0.0.1/", "http://0x7f.1/", true},
      {"http://[::1]/", "http://[0:0::1]:80/", true},
      {"blob:https://app.test/uuid", "https://app.test/", true},
      {"blob:file:///x", "file:///x", false},
      {"file:///x", "file:///x", false},  // opaque origins are never the same
      {"about:blank", "about:blank", false},
      {"data:,x", "data:,x", false},
      {"ws://app.test/", "http://app.test/", false},
  };
  for (const auto& c : cases) {
    auto a = Url::parse(c.a);
    auto b = Url::parse(c.b);
    ASSERT_TRUE(a.ok() && b.ok()) << c.a << " / " << c.b;
    EXPECT_EQ(a->same_origin(*b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(b->same_origin(*a), c.same) << c.b << " / " << c.a;
  }
  auto opaque = Url::parse("mailto:x@y");
  ASSERT_TRUE(opaque.ok());
  EXPECT_TRUE(opaque->has_opaque_origin());
  EXPECT_EQ(opaque->origin(), "null");
}

TEST(UrlInput, InvalidUtf8IsReadAsReplacementCharacter) {
  // "\xff" and a truncated two-byte sequence each become U+FFFD, which the
  // path then percent-encodes.
  auto url = Url::parse(std::string("https://a.test/\xff/\xc3?\xe2\x82#\xed\xa0\x80"));
  ASSERT_TRUE(url.ok());
  // The truncated sequences each give one replacement character and the last three bytes give
  // three, each percent-encoded as three bytes.
  EXPECT_EQ(url->href(), "https://a.test/%EF%BF%BD/%EF%BF%BD?%EF%BF%BD#%EF%BF%BD%EF%BF%BD%EF%BF%BD");
  // In a host the replacement character is not a valid domain code point.
  EXPECT_FALSE(Url::parse(std::string("https://a\xff.test/")).ok());
}

TEST(UrlInput, EmbeddedNulBytesAreData) {
  // The explicit lengths keep the NUL in the strings: in a path it is percent-encoded as %00, in a
  // host it is refused.
  auto url = Url::parse(std::string("https://a.test/x\0y", 18));
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->path(), "/x%00y");
  EXPECT_FALSE(Url::parse(std::string("https://a\0b.test/", 17)).ok());
}

TEST(UrlInput, LastVisitedAddressReadFromAFile) {
  // What a file with a trailing line end (and maybe a stray CR) gives back.
  auto url = Url::parse(" https://app.test/inbox?folder=2#m\r\n");
  ASSERT_TRUE(url.ok());
  // The leading space and the trailing CR and LF are stripped before parsing.
  EXPECT_EQ(url->href(), "https://app.test/inbox?folder=2#m");
}

TEST(UrlInput, LongInputsParseWithoutTrouble) {
  std::string big = "data:text/plain," + std::string(1 << 20, 'a');
  auto data = Url::parse(big);
  ASSERT_TRUE(data.ok());
  // The path is everything after "data:", so it is the input's length less those 5 characters: 16
  // + 1,048,576 - 5.
  EXPECT_EQ(data->path().size(), big.size() - 5);
  std::string deep = "https://a.test";
  // 20,000 "/.." segments each pop a segment that is not there, so they stay at the root and the
  // path ends as "/x".
  for (int i = 0; i < 20000; ++i) deep += "/..";
  auto url = Url::parse(deep + "/x");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->path(), "/x");
}

// The special flag selects the host parser: special hosts are lowercased, read as IPv4 where they
// can be and converted to ASCII, and may not be empty or hold ":"; opaque hosts keep their text
// and may be empty.
TEST(UrlHost, ParseHostAlone) {
  struct Case {
    const char* input;
    bool special;
    const char* expected;  // nullptr: failure
  };
  const Case cases[] = {
      {"App.Test", true, "app.test"},
      {"App.Test", false, "App.Test"},
      {"0x7f.1", true, "127.0.0.1"},
      {"0x7f.1", false, "0x7f.1"},
      {"[::1]", true, "[::1]"},
      {"[::1]", false, "[::1]"},
      {"a b", true, nullptr},
      {"a b", false, nullptr},
      {"", true, nullptr},
      {"", false, ""},
      {"a:b", true, nullptr},
      {"b\xc3\xbc"
       "cher.de",
       true, "xn--bcher-kva.de"},
  };
  for (const auto& c : cases) {
    auto host = Url::parse_host(c.input, c.special);
    if (!c.expected) {
      EXPECT_FALSE(host.ok()) << c.input << " gave " << *host;
    } else {
      ASSERT_TRUE(host.ok()) << c.input << ": " << host.error().message;
      EXPECT_EQ(*host, c.expected) << c.input;
    }
  }
}

// Where GLib's IDNA conversion falls short of UTS #46 the parser refuses
// rather than guess, except for the bidi rule (see url.hpp).
TEST(UrlHost, DocumentedIdnaLimits) {
  // U+200D after a virama is valid in browsers; refused here.
  EXPECT_FALSE(Url::parse("http://\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d.test/").ok());
  // A 100-letter non-ASCII label: accepted by browsers, refused here.
  std::string long_label;
  for (int i = 0; i < 100; ++i) long_label += "\xc3\xbc";
  EXPECT_FALSE(Url::parse("http://" + long_label + ".test/").ok());
  // Arabic letters mixed with Latin ones: browsers refuse, this parser converts.
  auto mixed = Url::parse(
      "http://\xd8\xa7"
      "a.test/");
  ASSERT_TRUE(mixed.ok());
  // Only the converted form's "xn--" prefix is checked.
  EXPECT_EQ(mixed->host().substr(0, 4), "xn--");
}

TEST(UrlPercentEncoding, SetsDifferWhereTheStandardSays) {
  const std::string sample = std::string("a ~\"#<>`?{}^'/:;=@[\\]|$%&+,") + "\x01\x7f\xc3\xbc";
  struct Case {
    PercentEncodeSet set;
    const char* expected;
  };
  const Case cases[] = {
      {PercentEncodeSet::C0Control, "a ~\"#<>`?{}^'/:;=@[\\]|$%&+,%01%7F%C3%BC"},
      {PercentEncodeSet::Fragment, "a%20~%22#%3C%3E%60?{}^'/:;=@[\\]|$%&+,%01%7F%C3%BC"},
      {PercentEncodeSet::Query, "a%20~%22%23%3C%3E`?{}^'/:;=@[\\]|$%&+,%01%7F%C3%BC"},
      {PercentEncodeSet::SpecialQuery, "a%20~%22%23%3C%3E`?{}^%27/:;=@[\\]|$%&+,%01%7F%C3%BC"},
      {PercentEncodeSet::Path, "a%20~%22%23%3C%3E%60%3F%7B%7D%5E'/:;=@[\\]|$%&+,%01%7F%C3%BC"},
      {PercentEncodeSet::Userinfo, "a%20~%22%23%3C%3E%60%3F%7B%7D%5E'%2F%3A%3B%3D%40%5B%5C%5D%7C$%&+,%01%7F%C3%BC"},
      {PercentEncodeSet::Component,
       "a%20~%22%23%3C%3E%60%3F%7B%7D%5E'%2F%3A%3B%3D%40%5B%5C%5D%7C%24%25%26%2B%2C%01%7F%C3%BC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percent_encode(sample, c.set), c.expected) << static_cast<int>(c.set);
  }
  // Valid escapes decode with either case of hex digit, while "%zz", the cut "%4" and a final "%"
  // stay as written.
  EXPECT_EQ(percent_decode("%41%zz%4%c3%BC%"), "A%zz%4\xc3\xbc%");
}

}  // namespace
}  // namespace zorv
