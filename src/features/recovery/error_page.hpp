// The local page shown in place of WebKitGTK's own error page, and the test
// that decides whether a failed load gets it.
//
// The "load-failed" handler (handle_load_failed, recovery.hpp) returns false
// when load_failure_shows_error_page() is false; otherwise it shows
// error_page_html(host, chinese) for the host of the failed address (empty
// when it does not parse or has none), standing under that address. The
// "web-process-terminated" handler reloads the view while the reload budget
// (reload_budget.hpp) allows, and otherwise shows the error page for the
// view's current address. The termination reason is not read.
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
