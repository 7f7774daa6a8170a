// The two kinds of pattern that the access check matches calls against:
// glob patterns for window and web-view labels, and URL patterns (after the
// WHATWG URLPattern standard) for the remote origins that a grant covers.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "core/url.hpp"

namespace zorv::acl {

// Glob match of a whole label: '*' matches any run of characters (the empty
// one too), '?' exactly one, "[abc]", "[a-z]" and "[!a-z]" (or "[^a-z]") one
// character of (or not of) the class. A '[' without its ']' is literal. There
// is no escape character: "[*]" matches a literal '*'. Matching is by byte.
//   glob_match("zorv", "zorv")      -> true      glob_match("zorv", "zorv-1") -> false
//   glob_match("zorv-*", "zorv-")   -> true      glob_match("zorv-*", "zorv") -> false
bool glob_match(std::string_view pattern, std::string_view text);

// A URL pattern read from a constructor string such as "https://app.test/*",
// "http://127.0.0.1:8080/*" or "https://[\:\:1]:8443/*".
//
// The text is split into its eight components (protocol, username, password,
// hostname, port, pathname, search, hash) by the URLPattern standard's
// constructor-string parser, and each component is read as a pattern string:
// literal text, "\x" escapes, '*' (any run), ":name" (one or more characters
// up to the component's delimiter: '.' in hostnames, '/' in special paths),
// "{...}" groups, the modifiers '?', '*' and '+', and the two regular
// expressions that the standard itself treats as wildcards: "(.*)" and the
// component's segment wildcard ("([^\/]+?)" in paths, "([^\.]+?)" in hosts).
// Other regular-expression groups are refused: this reader has no regular
// expression engine, and no grant of this program needs one.
//
// What the standard does with components that a constructor string leaves
// out, and so what these patterns match:
//   - username and password not given: "*", any user information matches;
//   - a hostname given but no port: the empty port, so only the scheme's
//     default port matches ("https://app.test/*" matches app.test:443 but not
//     app.test:8443); a port equal to the scheme's default reads as empty;
//   - search and hash not given: "*", any query and fragment match; but a
//     pattern that gives a hash and no search ("https://a.test/p#x") gets the
//     empty search, as the standard's parser sets it when it moves on to the
//     hash;
//   - a pattern without a path ("https://app.test") gets the pathname "*".
// Fixed text is canonicalised like the matching part of a URL: the scheme and
// a special URL's host are lowercased (the host as the URL host parser does,
// IPv4 forms included), an IPv6 host is lowercased but not compressed, a path
// is percent-encoded with its dot segments resolved.
//
// Deviation from the standard: an empty hostname with a special scheme other
// than file ("https:///*") is refused; it could match no URL. A file: pattern
// ("file:///foo/bar") has the empty hostname of the file: URLs it matches.
class UrlPattern {
 public:
  enum Component { Protocol, Username, Password, Hostname, Port, Pathname, Search, Hash, ComponentCount };

  // Parses a constructor string. A pattern without a scheme (a relative
  // pattern) needs a base URL, which this reader does not take; it is refused.
  static Result<UrlPattern> parse(std::string_view text);

  // Every component of the pattern matches the URL's: the scheme, the user
  // name and password, the serialised host, the port ("" when it is the
  // default), the serialised path, the query and the fragment ("" when null).
  bool matches(const Url& url) const;

  // Parses `url` first; an address that does not parse matches nothing.
  bool matches(std::string_view url) const;

  const std::string& text() const { return text_; }
  // One component's pattern string, as the constructor string gave it or
  // "*" for one it left out ("" for the default port).
  const std::string& component(Component c) const { return components_[c].pattern; }

  struct Part {
    enum class Type { Fixed, SegmentWildcard, FullWildcard };
    enum class Modifier { None, Optional, ZeroOrMore, OneOrMore };
    Type type = Type::Fixed;
    Modifier modifier = Modifier::None;
    std::string value;  // fixed text, canonicalised
    std::string prefix;
    std::string suffix;
    std::string name;
  };

 private:
  struct CompiledComponent {
    std::string pattern;
    std::vector<Part> parts;
    char delimiter = 0;  // what a segment wildcard stops at; 0: none
    bool match(std::string_view value) const;
  };

  std::string text_;
  std::array<CompiledComponent, ComponentCount> components_;
};

}  // namespace zorv::acl
