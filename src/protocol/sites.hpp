// Sites, as browsers take them for SameSite cookies: a scheme and the
// registrable domain of a host. The UI process hands the web processes the
// sites of the service, and each web process judges every document by the
// site of its origin, so both take a host's registrable domain by this one
// rule. (The UI process also sends Strict cookies by it.)
#pragma once

#include <libsoup/soup.h>

#include <string>
#include <string_view>

namespace zorv::bridge_protocol {

// What the public-suffix list (libsoup's, which the engine itself uses)
// says of a host.
struct SuffixListAnswer {
  enum class Kind {
    Base,           // the host's registrable domain is `base`
    UnknownSuffix,  // the list knows no suffix of the host ("files.app.corp", "app.test", "x.localhost")
    Other,          // an IP address, a public suffix itself ("co.uk"), or no host name at all
  };
  Kind kind = Kind::Other;
  std::string base;
};

// The registrable domain of `host`, given the list's answer for it: the
// list's base domain where it has one. Where the list knows no suffix of the
// host, its default rule applies, as in browsers: an unknown suffix is one
// label, so the registrable domain is the last two labels ("files.app.corp"
// and "app.corp" are both "app.corp"; "localhost" and "x.localhost" stay
// as they are, "a.x.localhost" is "x.localhost"). Anything else (an IP
// address, a bracketed IPv6 address, a public suffix, a host with an empty
// label at its end) is a site of its own: the host itself.
inline std::string registrable_domain(std::string_view host, const SuffixListAnswer& answer) {
  if (answer.kind == SuffixListAnswer::Kind::Base && !answer.base.empty()) return answer.base;
  if (answer.kind != SuffixListAnswer::Kind::UnknownSuffix || host.empty() || host.front() == '[')
    return std::string(host);
  const auto last = host.rfind('.');
  if (last == std::string_view::npos || last == 0 || last + 1 == host.size()) return std::string(host);
  const auto before = host.rfind('.', last - 1);
  if (before == std::string_view::npos) return std::string(host);
  if (before + 1 == last) return std::string(host);  // an empty label
  return std::string(host.substr(before + 1));
}

// The registrable domain of a host name (as the URL parser or the engine
// gives it: lower case, without a port), by libsoup's public-suffix list. A
// fully qualified name (with its final dot) names the same host as without
// the dot, and the list is asked about it without the dot (asked with it,
// libsoup answers the public suffix: "github.io." for "foo.github.io."); the
// answer keeps the dot ("foo.github.io." is of "foo.github.io.", a site apart
// from "foo.github.io"). A name with an empty label at its end ("foo..") is
// a site of its own.
inline std::string registrable_domain(const std::string& host) {
  const bool fully_qualified = host.size() > 1 && host.back() == '.';
  const std::string name = fully_qualified ? host.substr(0, host.size() - 1) : host;
  if (fully_qualified && name.back() == '.') return host;
  GError* error = nullptr;
  const char* base = soup_tld_get_base_domain(name.c_str(), &error);
  SuffixListAnswer answer;
  if (base)
    answer = {SuffixListAnswer::Kind::Base, base};
  else if (g_error_matches(error, SOUP_TLD_ERROR, SOUP_TLD_ERROR_NO_BASE_DOMAIN))
    answer.kind = SuffixListAnswer::Kind::UnknownSuffix;
  if (error) g_error_free(error);
  std::string domain = registrable_domain(name, answer);
  if (fully_qualified) domain += '.';
  return domain;
}

}  // namespace zorv::bridge_protocol
