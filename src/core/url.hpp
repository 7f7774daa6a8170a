// URL parsing and serialisation after the WHATWG URL Standard.
//
// Url::parse runs the standard's basic URL parser (without state overrides):
// special schemes (http, https, ws, wss, ftp, file) with their host, port and
// path rules, non-special schemes with an authority ("foo://host/p") or with
// an opaque path ("mailto:x@y", "about:blank", "data:..."), and relative
// references against a base URL. The accessors give the serialised
// components, href() the whole URL and origin() its serialised origin.
//
// Input is UTF-8; invalid byte sequences are read as U+FFFD, as a browser
// would have done when it turned the bytes into a string.
//
// Domain to ASCII: a domain that is ASCII already is only lowercased (and
// checked for forbidden code points); its "xn--" labels are kept whether or
// not they decode, as the standard's cases expect. In a domain with non-ASCII
// labels, every label starting with "xn--" must decode as Punycode to a valid
// label. Non-ASCII labels go through GLib's IDNA conversion
// (g_hostname_to_ascii), which maps and normalises like UTS #46 for ordinary
// names, with these differences from browsers:
//   - the bidi rule is not checked: a label mixing right-to-left and
//     left-to-right letters is converted where browsers refuse it;
//   - labels holding U+200C or U+200D are refused (browsers accept them in
//     the few contexts where UTS #46 allows them);
//   - a non-ASCII label whose Punycode form is longer than 63 characters is
//     refused (browsers accept it; DNS cannot resolve it).
// Parsing with a non-UTF-8 query encoding is not supported (URLs here always
// come from UTF-8 documents).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zorv {

// The percent-encode sets of the URL Standard.
enum class PercentEncodeSet {
  C0Control,     // C0 controls and everything above U+007E
  Fragment,      // C0 control + space " < > `
  Query,         // C0 control + space " # < >
  SpecialQuery,  // query + '
  Path,          // query + ? ^ ` { }
  Userinfo,      // path + / : ; = @ [ \ ] |
  Component,     // userinfo + $ % & + ,
};

// Percent-encodes every byte of `utf8` that is in `set` (bytes of non-ASCII
// code points always are) as "%XX" with upper-case hex digits.
std::string percent_encode(std::string_view utf8, PercentEncodeSet set);

// Decodes "%XX" sequences (two hex digits); any other '%' stays as it is.
std::string percent_decode(std::string_view input);

// True for http, https, ws, wss, ftp and file.
bool is_special_scheme(std::string_view scheme);

// 80 for http and ws, 443 for https and wss, 21 for ftp; none otherwise.
std::optional<uint16_t> default_port(std::string_view scheme);

class Url {
 public:
  // Parses `input` as an absolute URL, or relative to `base` when given.
  // Errors carry ErrorKind::InvalidInput and a short text such as
  // "relative URL without a base" or "invalid IPv4 address".
  static Result<Url> parse(std::string_view input, const Url* base = nullptr);

  // The host parser alone: `special` selects domain/IP parsing (special
  // schemes) over opaque-host parsing. Gives the serialised host.
  static Result<std::string> parse_host(std::string_view input, bool special);

  const std::string& scheme() const { return scheme_; }  // lower case, no ':'
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  bool has_credentials() const { return !username_.empty() || !password_.empty(); }
  // The same address without user name and password.
  Url without_credentials() const {
    Url copy = *this;
    copy.username_.clear();
    copy.password_.clear();
    return copy;
  }

  // The serialised host: a lowercased ASCII domain, an IPv4 address in dotted
  // decimal, an IPv6 address in brackets, an opaque host, or empty. An empty
  // host ("file:///x") and no host ("mailto:x") both give ""; has_host()
  // tells them apart.
  const std::string& host() const { return host_; }
  bool has_host() const { return has_host_; }

  // The port; none when absent or equal to the scheme's default port.
  std::optional<uint16_t> port() const { return port_; }

  // The serialised path: "/"-joined segments, or the opaque path as it is.
  std::string path() const;
  bool has_opaque_path() const { return opaque_path_; }
  const std::vector<std::string>& path_segments() const { return path_; }

  const std::optional<std::string>& query() const { return query_; }        // without '?'
  const std::optional<std::string>& fragment() const { return fragment_; }  // without '#'

  bool is_special() const { return is_special_scheme(scheme_); }

  // The URL serialiser; exclude_fragment leaves out "#..." .
  std::string href(bool exclude_fragment = false) const;

  // The serialised origin: "scheme://host[:port]" for http, https, ws, wss
  // and ftp (and for a blob: URL whose path is an http or https URL), "null"
  // for every other URL, whose origin is opaque.
  std::string origin() const;
  bool has_opaque_origin() const;

  // Same origin: both origins are tuples with equal scheme, host and port.
  // An opaque origin is never the same as another URL's origin.
  bool same_origin(const Url& other) const;

  friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

 private:
  friend class UrlParser;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::string host_;
  bool has_host_ = false;
  std::optional<uint16_t> port_;
  bool opaque_path_ = false;
  std::vector<std::string> path_;  // one element holding the whole path when opaque
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// The host text of an address: empty when it does not parse or has none.
std::string host_of(const std::string& address);

}  // namespace zorv
