// The engine's failed loads and ended web processes: our own error page,
// and automatic reloads within a budget.
#pragma once

#include <string>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GError GError;

namespace zorv {

// The host text of an address: empty when it does not parse or has none.
std::string host_of(const std::string& address);

// "load-failed": true when our error page was loaded in place of the engine's.
bool handle_load_failed(WebKitWebView* view, const char* failing_uri, const GError* error);
// "web-process-terminated": reload within the budget, else the error page.
void handle_web_process_terminated(WebKitWebView* view);

}  // namespace zorv
