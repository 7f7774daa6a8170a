#include "features/recovery/error_page.hpp"

#include <initializer_list>
#include <utility>

// The page's markup and style sheet (resources/recovery), embedded at build
// time.
#include "recovery_files.hpp"

namespace zorv {

namespace {

namespace files = recovery::files;

struct ErrorPageTexts {
  std::string_view heading;
  std::string_view advice;
  std::string_view button;
};

constexpr ErrorPageTexts kEnglishTexts = {"Can't open this page", "Check your network, then try again.", "Try Again"};
constexpr ErrorPageTexts kChineseTexts = {"无法打开此页面", "检查网络后再试一次", "重试"};

// Element-text escaping; the host never goes into an attribute.
std::string escape_host(std::string_view host) {
  std::string out;
  out.reserve(host.size());
  for (const char c : host) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The page from its template: each "{{name}}" of the template is replaced by
// the value of that name, in one pass, so nothing of a value (the host) is
// ever read as a placeholder; anything else stays as it is. The file's last
// line end is not part of the page.
std::string fill_template(std::string_view page,
                          std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  if (page.ends_with('\n')) page.remove_suffix(1);
  std::string out;
  out.reserve(page.size() + 1024);
  size_t at = 0;
  while (at < page.size()) {
    const size_t open = page.find("{{", at);
    const size_t close = open == std::string_view::npos ? open : page.find("}}", open + 2);
    if (close == std::string_view::npos) break;
    const std::string_view name = page.substr(open + 2, close - open - 2);
    const std::string_view* value = nullptr;
    for (const auto& [key, text] : values)
      if (key == name) value = &text;
    out.append(page, at, open - at);
    if (value) {
      out += *value;
    } else {
      out.append(page, open, close + 2 - open);
    }
    at = close + 2;
  }
  out.append(page, at);
  return out;
}

}  // namespace

bool load_failure_shows_error_page(std::string_view error_domain, int error_code, std::string_view failing_uri) {
  if (error_domain == kWebKitNetworkErrorDomain && error_code == kWebKitNetworkErrorCancelled) return false;
  if (error_domain == kWebKitPolicyErrorDomain) return false;
  if (error_domain == kWebKitPluginErrorDomain) return false;
  if (failing_uri.starts_with("about:")) return false;
  return true;
}

std::string error_page_html(std::string_view host, bool chinese) {
  const ErrorPageTexts& t = chinese ? kChineseTexts : kEnglishTexts;
  const std::string shown_host = escape_host(host);
  return fill_template(files::error_page_html(), {{"style", files::error_page_css()},
                                                  {"heading", t.heading},
                                                  {"advice", t.advice},
                                                  {"host", shown_host},
                                                  {"button", t.button}});
}

}  // namespace zorv
