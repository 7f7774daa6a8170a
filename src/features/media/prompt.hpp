// Camera and microphone requests: answered from this run's decisions or by
// asking the user.
#pragma once

#include <memory>

#include "platform/webview_hooks.hpp"

namespace zorv {

// True when the request was taken (answered now or after the question).
bool handle_permission_request(const shell::WindowHandle& window,
                               const std::shared_ptr<shell::PermissionRequest>& request);

// The web-view hook: media streams on and the permission handler connected.
void attach_media_permissions(shell::WebViewSetup& setup);

}  // namespace zorv
