// Error pages stand under the address that failed, so that a reload tries
// it again. A web view remembers the addresses it showed an error page
// under, and the page bridge never judges a call made from one as local
// content, whatever address it stands under.
#pragma once

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace zorv::shell {

// Shows `html` in the view as the document of `address` (an error page).
// Main thread.
void load_error_document(WebKitWebView* view, const std::string& html, const std::string& address);

// Whether the view showed an error page under `uri` (compared without the
// fragment, as the URL parser writes addresses). Main thread.
bool is_error_document_address(WebKitWebView* view, const std::string& uri);

}  // namespace zorv::shell
