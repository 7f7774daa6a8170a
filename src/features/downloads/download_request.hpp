// What one download request carries: the web view's cookies for the
// address, the page's user agent and a Referer we compute ourselves under
// the strict-origin-when-cross-origin policy. Pure functions: the client that
// sends the request is http_client.hpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/url.hpp"

namespace zorv {

// A header value we are willing to send: tab, visible ASCII, space and bytes
// of 0x80 and above. Any other control character (CR and LF above all, which
// the client would send as given) makes it invalid.
bool is_valid_header_value(std::string_view value);

// Only visible ASCII (and tab, and space): what may be read back as text.
bool is_visible_ascii(std::string_view value);

// The request's header set, at most one value of each, in this order.
struct DownloadRequestHeaders {
  std::optional<std::string> cookie;
  std::optional<std::string> user_agent;
  std::optional<std::string> referer;
  bool operator==(const DownloadRequestHeaders&) const = default;
};

// "name=value" pairs in the store's order joined by "; "; none for no
// cookies or when the result is not a valid header value.
std::optional<std::string> cookie_header_value(const std::vector<std::pair<std::string, std::string>>& cookies);

// The Referer sent from `source` to `target`: the stripped source (no user
// name, password or fragment) for the same origin, else its origin and "/"
// unless that would go from https to http; none when either address is not
// http(s) or the source does not parse.
std::optional<std::string> referer_for(const std::optional<std::string>& source, const Url& target);

DownloadRequestHeaders download_request_headers(const std::optional<std::string>& cookie,
                                                const std::optional<std::string>& user_agent,
                                                const std::optional<std::string>& referrer_source, const Url& target);

// The first hop's referrer source: the page's own address as the URL parser
// writes it, when it is of the same origin as the http(s) address the window
// really shows; otherwise none. A page can name only itself.
std::optional<std::string> verified_page_url(const std::optional<std::string>& page_url,
                                             const std::optional<std::string>& current_url);

// "404 Not Found": the code and its standard reason phrase, or the code and
// "<unknown status code>".
std::string http_status_text(long status);

// 301, 302, 303, 307 and 308: the statuses whose Location is followed.
bool is_redirect_status(long status);

}  // namespace zorv
