// The local page shown in place of WebKitGTK's own error page, and the test
// that decides whether a failed load gets it.
//
// The "load-failed" handler (handle_load_failed, WebKit-facing) must:
//   1. return FALSE when load_failure_shows_error_page(g_quark_to_string(
//      error->domain), error->code, failing_uri) is false;
//   2. otherwise take the host of failing_uri with the program's URL parser
//      (empty when it does not parse or has no host), build
//      error_page_html(host, ui_language_is_chinese(detect_ui_language())),
//      load it with webkit_web_view_load_alternate_html(view, html,
//      failing_uri, nullptr) and return TRUE.
// The "web-process-terminated" handler (handle_web_process_terminated) must
// reload the view (webkit_web_view_reload) when allow_automatic_reload()
// (reload_budget.hpp) is true; otherwise load the error page for the host of
// webkit_web_view_get_uri() (empty text when null) with that address, or "",
// as content address and a null base URI. The termination reason is not read.
#pragma once

#include <string>
#include <string_view>

namespace zorv {

// GQuark names of WebKitGTK's error domains.
inline constexpr std::string_view kWebKitNetworkErrorDomain = "WebKitNetworkError";
inline constexpr std::string_view kWebKitPolicyErrorDomain = "WebKitPolicyError";
inline constexpr std::string_view kWebKitPluginErrorDomain = "WebKitPluginError";
// WEBKIT_NETWORK_ERROR_CANCELLED.
inline constexpr int kWebKitNetworkErrorCancelled = 302;

// False for failures left to WebKitGTK: a cancelled load, any policy or
// plug-in error, and addresses beginning with "about:" (lower case only).
bool load_failure_shows_error_page(std::string_view error_domain, int error_code, std::string_view failing_uri);

// The whole HTML document of the error page. The host is shown as element
// text with '&', '<' and '>' escaped; `chinese` picks the Chinese texts.
std::string error_page_html(std::string_view host, bool chinese);

}  // namespace zorv
