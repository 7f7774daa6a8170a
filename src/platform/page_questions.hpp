// Questions the UI process asks a page's web process about its frames (see
// bridge_protocol.hpp), and what the answers and announcements carry.
#pragma once

#include <functional>
#include <string>

#include "platform/window.hpp"

typedef struct _GVariant GVariant;
typedef struct _WebKitURIRequest WebKitURIRequest;

namespace zorv::shell {

// Asks the web-process extension of the view's page who asked for what the
// engine is about to do (kWhoOpensMessage, kWhoLoadsMessage,
// kWhoDownloadsMessage; `params` is
// floating and taken). `done` runs on the main thread, once, with the
// answer: Unknown when none came (the page or its process is gone).
void ask_page(WebKitWebView* view, const char* question, GVariant* params, std::function<void(Requester)> done);

// The origin of the request's referrer, "" when it has none.
std::string referrer_origin(WebKitURIRequest* request);

// The origin that the string child `index` of a message's parameters names;
// "" when it is longer than an origin can be.
std::string origin_in(GVariant* params, int index);

}  // namespace zorv::shell
