/*
 * Builds the header values a download request sends and describes the HTTP statuses it gets back.
 * cookie_header_value joins the cookie store's pairs into one value. referer_for derives a Referer
 * from a source address. verified_page_url accepts a page's claimed address as that source only
 * when it shares the shown window's origin. download_request_headers gathers the three values and
 * drops any that is_valid_header_value rejects. No state is shared; each function depends only on
 * its arguments.
 */
#include "features/downloads/download_request.hpp"

#include <algorithm>
#include <array>

namespace zorv {

namespace {

// An exact comparison, so only the scheme texts "http" and "https", as Url reports them, count as
// web addresses; any other scheme means no Referer and no verified page.
bool is_web_scheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// One row of the reason table. The phrase is a string literal, so the pointer stays valid for the
// whole program.
struct Reason {
  long code;
  const char* phrase;
};

// The IANA HTTP status code registry (RFC 9110 and the later RFCs it lists).
constexpr std::array kReasons{
    Reason{100, "Continue"},
    Reason{101, "Switching Protocols"},
    Reason{102, "Processing"},
    Reason{103, "Early Hints"},
    Reason{200, "OK"},
    Reason{201, "Created"},
    Reason{202, "Accepted"},
    Reason{203, "Non-Authoritative Information"},
    Reason{204, "No Content"},
    Reason{205, "Reset Content"},
    Reason{206, "Partial Content"},
    Reason{207, "Multi-Status"},
    Reason{208, "Already Reported"},
    Reason{226, "IM Used"},
    Reason{300, "Multiple Choices"},
    Reason{301, "Moved Permanently"},
    Reason{302, "Found"},
    Reason{303, "See Other"},
    Reason{304, "Not Modified"},
    Reason{305, "Use Proxy"},
    Reason{307, "Temporary Redirect"},
    Reason{308, "Permanent Redirect"},
    Reason{400, "Bad Request"},
    Reason{401, "Unauthorized"},
    Reason{402, "Payment Required"},
    Reason{403, "Forbidden"},
    Reason{404, "Not Found"},
    Reason{405, "Method Not Allowed"},
    Reason{406, "Not Acceptable"},
    Reason{407, "Proxy Authentication Required"},
    Reason{408, "Request Timeout"},
    Reason{409, "Conflict"},
    Reason{410, "Gone"},
    Reason{411, "Length Required"},
    Reason{412, "Precondition Failed"},
    Reason{413, "Content Too Large"},
    Reason{414, "URI Too Long"},
    Reason{415, "Unsupported Media Type"},
    Reason{416, "Range Not Satisfiable"},
    Reason{417, "Expectation Failed"},
    Reason{421, "Misdirected Request"},
    Reason{422, "Unprocessable Content"},
    Reason{423, "Locked"},
    Reason{424, "Failed Dependency"},
    Reason{425, "Too Early"},
    Reason{426, "Upgrade Required"},
    Reason{428, "Precondition Required"},
    Reason{429, "Too Many Requests"},
    Reason{431, "Request Header Fields Too Large"},
    Reason{451, "Unavailable For Legal Reasons"},
    Reason{500, "Internal Server Error"},
    Reason{501, "Not Implemented"},
    Reason{502, "Bad Gateway"},
    Reason{503, "Service Unavailable"},
    Reason{504, "Gateway Timeout"},
    Reason{505, "HTTP Version Not Supported"},
    Reason{506, "Variant Also Negotiates"},
    Reason{507, "Insufficient Storage"},
    Reason{508, "Loop Detected"},
    Reason{510, "Not Extended"},
    Reason{511, "Network Authentication Required"},
};

}  // namespace

// The cast makes bytes of 0x80 and above pass, so UTF-8 text is allowed, while DEL (0x7f) and CR
// or LF fail: "a\r\nb" is refused at '\r'. An empty value is valid.
bool is_valid_header_value(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c != 0x7f);
  });
}

// Like is_valid_header_value, but bytes of 0x80 and above also fail, so "é" in UTF-8 is refused.
bool is_visible_ascii(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c < 0x7f);
  });
}

// The check runs on the joined text, so one pair with a newline drops the whole header.
// {("a","1"),("b","2")} gives "a=1; b=2". Nothing is escaped.
std::optional<std::string> cookie_header_value(const std::vector<std::pair<std::string, std::string>>& cookies) {
  if (cookies.empty()) return std::nullopt;
  std::string out;
  for (const auto& [name, value] : cookies) {
    if (!out.empty()) out += "; ";
    out += name;
    out += '=';
    out += value;
  }
  if (!is_valid_header_value(out)) return std::nullopt;
  return out;
}

std::optional<std::string> referer_for(const std::optional<std::string>& source, const Url& target) {
  if (!source) return std::nullopt;
  auto parsed = Url::parse(*source);
  if (!parsed) return std::nullopt;
  if (!is_web_scheme(parsed->scheme()) || !is_web_scheme(target.scheme())) return std::nullopt;
  const Url stripped = parsed->without_credentials();
  std::string referer;
  if (stripped.same_origin(target)) {
    referer = stripped.href(/*exclude_fragment=*/true);
  } else if (stripped.scheme() == "https" && target.scheme() == "http") {
    return std::nullopt;
  } else {
    referer = stripped.origin() + "/";
  }
  // The serialized text is checked as well, because it is sent exactly as the parser writes it.
  if (!is_valid_header_value(referer)) return std::nullopt;
  return referer;
}

DownloadRequestHeaders download_request_headers(const std::optional<std::string>& cookie,
                                                const std::optional<std::string>& user_agent,
                                                const std::optional<std::string>& referrer_source, const Url& target) {
  DownloadRequestHeaders headers;
  // A value with control characters is left out rather than sent. An empty value passes.
  if (cookie && is_valid_header_value(*cookie)) headers.cookie = cookie;
  if (user_agent && is_valid_header_value(*user_agent)) headers.user_agent = user_agent;
  headers.referer = referer_for(referrer_source, target);
  return headers;
}

// Only the current address must be http(s). The result is the page address as href() writes it,
// not the text that was passed in.
std::optional<std::string> verified_page_url(const std::optional<std::string>& page_url,
                                             const std::optional<std::string>& current_url) {
  if (!page_url || !current_url) return std::nullopt;
  auto page = Url::parse(*page_url);
  if (!page) return std::nullopt;
  auto current = Url::parse(*current_url);
  if (!current || !is_web_scheme(current->scheme())) return std::nullopt;
  if (!page->same_origin(*current)) return std::nullopt;
  return page->href();
}

// A linear search of the table. 299 gives "299 <unknown status code>", and negative codes are
// handled the same way.
std::string http_status_text(long status) {
  for (const auto& r : kReasons)
    if (r.code == status) return std::to_string(status) + " " + r.phrase;
  return std::to_string(status) + " <unknown status code>";
}

// 300 and 304 are not included, so their Location is not followed.
bool is_redirect_status(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace zorv
