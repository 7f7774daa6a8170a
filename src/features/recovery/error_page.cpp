#include "features/recovery/error_page.hpp"

namespace zorv {

namespace {

struct ErrorPageTexts {
  std::string_view heading;
  std::string_view advice;
  std::string_view button;
};

constexpr ErrorPageTexts kEnglishTexts = {"Can't open this page", "Check your network, then try again.", "Try Again"};
constexpr ErrorPageTexts kChineseTexts = {"无法打开此页面", "检查网络后再试一次", "重试"};

constexpr std::string_view kStyleSheet =
    "html,body{height:100%;margin:0}\n"
    "body{display:flex;align-items:center;justify-content:center;"
    "font:14px/1.5 system-ui,-apple-system,\"Segoe UI\",\"Noto Sans CJK SC\",sans-serif;"
    "background:#fff;color:#1d1d1f}\n"
    "main{text-align:center;padding:24px;max-width:420px}\n"
    "h1{font-size:20px;font-weight:600;margin:0 0 6px}\n"
    "p{margin:0;color:#6e6e73}\n"
    ".host{margin-top:2px;word-break:break-all}\n"
    "button{margin-top:20px;font:inherit;padding:7px 18px;border-radius:8px;border:0;"
    "background:#1d1d1f;color:#fff;cursor:pointer}\n"
    "@media (prefers-color-scheme:dark){body{background:#1c1c1e;color:#f5f5f7}"
    "p{color:#98989d}button{background:#f5f5f7;color:#1c1c1e}}\n";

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
  std::string html;
  html.reserve(1400 + host.size());
  html += "<!doctype html><html><head><meta charset=\"utf-8\">"
          "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>";
  html += t.heading;
  html += "</title><style>\n";
  html += kStyleSheet;
  html += "</style></head><body><main><h1>";
  html += t.heading;
  html += "</h1><p>";
  html += t.advice;
  html += "</p><p class=\"host\">";
  html += escape_host(host);
  html += "</p><button onclick=\"location.reload()\">";
  html += t.button;
  html += "</button></main></body></html>";
  return html;
}

}  // namespace zorv
