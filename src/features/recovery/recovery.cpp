#include "features/recovery/recovery.hpp"

#include "core/ui_language.hpp"
#include "core/url.hpp"
#include "features/recovery/error_page.hpp"
#include "features/recovery/reload_budget.hpp"

namespace zorv {

namespace {

void load_error_page(const shell::WindowHandle& window, const std::string& address) {
  std::string html = error_page_html(host_of(address), ui_language_is_chinese(detect_ui_language()));
  // The page stands under the failed address, so that its button reloads
  // that address (with no base the document would be about:blank, and a
  // reload would stay blank).
  (void)window.load_error_document(html, address);
}

}  // namespace

bool handle_load_failed(const shell::WindowHandle& window, const shell::LoadFailure& failure) {
  if (!load_failure_shows_error_page(failure.error_domain, failure.error_code, failure.uri)) return false;
  load_error_page(window, failure.uri);
  return true;
}

void handle_web_process_terminated(const shell::WindowHandle& window) {
  if (allow_automatic_reload()) {
    (void)window.reload();
    return;
  }
  auto uri = window.url();
  load_error_page(window, uri ? *uri : "");
}

void attach_recovery(shell::WebViewSetup& setup) {
  setup.on_load_failed(handle_load_failed);
  setup.on_web_process_terminated(handle_web_process_terminated);
}

}  // namespace zorv
