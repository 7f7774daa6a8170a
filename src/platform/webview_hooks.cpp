/*
 * Lets each web-view hook subscribe to engine signals without engine headers. Every on_ method
 * connects a typed trampoline to the view's signal, passing a heap Connection that pairs the
 * window handle with the handler; the Connection is deleted when the signal connection goes away.
 * Trampolines turn engine arguments into plain types (LoadFailure, a wrapped PermissionRequest)
 * and return the handler's verdict to the engine. Each on_ method does nothing when the handle's
 * view is already gone.
 */
#include "platform/webview_hooks.hpp"

#include <webkit2/webkit2.h>

#include "base/glib_ptr.hpp"

namespace zorv::shell {

namespace {

template <class Handler>
struct Connection {
  WindowHandle window;
  Handler handler;
};

template <class Handler>
void connect(WebKitWebView* view, const char* signal, GCallback callback, WindowHandle window, Handler handler) {
  g_signal_connect_data(
      view, signal, callback, new Connection<Handler>{std::move(window), std::move(handler)},
      [](gpointer data, GClosure*) { delete static_cast<Connection<Handler>*>(data); }, G_CONNECT_DEFAULT);
}

gboolean load_failed_cb(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  auto* c = static_cast<Connection<LoadFailedHandler>*>(data);
  // A null error yields an empty domain and code 0; a null URI yields an empty address.
  const char* domain = error ? g_quark_to_string(error->domain) : "";
  LoadFailure failure{uri ? uri : "", domain ? domain : "", error ? error->code : 0};
  // TRUE tells the engine the failure is handled, so it shows no error page of its own.
  return c->handler(c->window, failure) ? TRUE : FALSE;
}

void web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto* c = static_cast<Connection<WebProcessTerminatedHandler>*>(data);
  c->handler(c->window);
}

gboolean permission_request_cb(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  auto* c = static_cast<Connection<PermissionHandler>*>(data);
  // A new wrapper for each emission; the handler may keep it to answer later, while FALSE lets the
  // engine's own handling of the request go on.
  return c->handler(c->window, PermissionRequest::wrap(request)) ? TRUE : FALSE;
}

}  // namespace

PermissionRequest::~PermissionRequest() = default;

std::shared_ptr<PermissionRequest> PermissionRequest::wrap(void* webkit_request) {
  auto* request = WEBKIT_PERMISSION_REQUEST(webkit_request);
  // The constructor is private, so make_shared cannot reach it; kind stays Other unless one of the
  // two checks below matches.
  std::shared_ptr<PermissionRequest> out(new PermissionRequest);
  out->request_ = ref_object(request);
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    out->kind_ = Kind::DeviceInfo;
  } else if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    out->kind_ = Kind::UserMedia;
    gboolean audio = FALSE, video = FALSE;
    // The two flags are read as properties; for DeviceInfo and Other requests both stay false.
    g_object_get(request, "is-for-audio-device", &audio, "is-for-video-device", &video, nullptr);
    out->audio_ = audio;
    out->video_ = video;
  }
  return out;
}

void PermissionRequest::allow() { webkit_permission_request_allow(WEBKIT_PERMISSION_REQUEST(request_.get())); }
void PermissionRequest::deny() { webkit_permission_request_deny(WEBKIT_PERMISSION_REQUEST(request_.get())); }

void WebViewSetup::enable_media_streams() {
  WebKitWebView* view = window_.webkit_view();
  if (!view) return;
  if (WebKitSettings* settings = webkit_web_view_get_settings(view)) {
    webkit_settings_set_enable_media_stream(settings, TRUE);
    webkit_settings_set_enable_webrtc(settings, TRUE);
    if (mock_capture_) webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  }
}

void WebViewSetup::on_load_failed(LoadFailedHandler handler) {
  if (WebKitWebView* view = window_.webkit_view())
    connect(view, "load-failed", G_CALLBACK(load_failed_cb), window_, std::move(handler));
}

void WebViewSetup::on_web_process_terminated(WebProcessTerminatedHandler handler) {
  if (WebKitWebView* view = window_.webkit_view())
    connect(view, "web-process-terminated", G_CALLBACK(web_process_terminated_cb), window_, std::move(handler));
}

void WebViewSetup::on_permission_request(PermissionHandler handler) {
  if (WebKitWebView* view = window_.webkit_view())
    connect(view, "permission-request", G_CALLBACK(permission_request_cb), window_, std::move(handler));
}

// No signal is connected here: the hook is stored in the shared DownloadHooks under this window.
void WebViewSetup::on_download(DownloadHook hook) { downloads_.set(window_, std::move(hook)); }

}  // namespace zorv::shell
