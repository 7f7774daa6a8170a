// Camera and microphone requests: answered from this run's decisions or by
// asking the user.
#pragma once

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;

namespace zorv {

bool handle_permission_request(WebKitWebView* view, WebKitPermissionRequest* request);
void answer_permission_request(WebKitPermissionRequest* request, bool allow);

}  // namespace zorv
