// The page bridge on the UI side: receives the calls that the web-process
// extension sends for a page's top frame, checks them against the access
// control with the frame's true origin, and routes them to the shell's own
// commands or to the application's command handler.
#pragma once

#include <string>

#include "core/acl/authority.hpp"
#include "platform/app.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace zorv::shell {

// The origin of a page address: an asset that the local asset scheme serves
// is local content, everything else is remote with its address.
acl::Origin origin_of(const AppContext& context, const std::string& frame_uri);

// Points a web context at our web-process extension and serves the local
// asset scheme from the context's asset table.
void configure_web_context(App& app, WebKitWebContext* context);

// Connects a new web view to the bridge.
void attach_page_bridge(App& app, const WindowHandle& window);

// Where the web-process extension lives, found next to the executable.
std::string web_extension_directory();

}  // namespace zorv::shell
