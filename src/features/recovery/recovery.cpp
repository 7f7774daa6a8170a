#include "features/recovery/recovery.hpp"

#include <webkit2/webkit2.h>

#include "features/recovery/error_page.hpp"
#include "features/recovery/reload_budget.hpp"
#include "platform/bridge.hpp"
#include "core/ui_language.hpp"
#include "core/url.hpp"

namespace zorv {

std::string host_of(const std::string& address) {
  auto url = Url::parse(address);
  if (!url || !url->has_host()) return {};
  return url->host();
}

namespace {

void load_error_page(WebKitWebView* view, const std::string& address) {
  std::string html = error_page_html(host_of(address), ui_language_is_chinese(detect_ui_language()));
  // The page stands under the failed address, so that its button reloads
  // that address (with no base the document would be about:blank, and a
  // reload would stay blank).
  shell::load_error_document(view, html, address);
}

}  // namespace

bool handle_load_failed(WebKitWebView* view, const char* failing_uri, const GError* error) {
  std::string uri = failing_uri ? failing_uri : "";
  const char* domain = error ? g_quark_to_string(error->domain) : "";
  if (!load_failure_shows_error_page(domain ? domain : "", error ? error->code : 0, uri)) return false;
  load_error_page(view, uri);
  return true;
}

void handle_web_process_terminated(WebKitWebView* view) {
  if (allow_automatic_reload()) {
    webkit_web_view_reload(view);
    return;
  }
  const char* uri = webkit_web_view_get_uri(view);
  load_error_page(view, uri ? uri : "");
}

}  // namespace zorv
