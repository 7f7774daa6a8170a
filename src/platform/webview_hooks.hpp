// The shell's hook on every web view as it is built.
//
// Features that work with the engine (the camera prompt, the error page and
// recovery, the download handler) never touch it directly: start-up
// registers a WebViewHook for each of them, the window builder runs every
// hook, in registration order, for each new web view (main window,
// additional windows and popups alike) on the main thread, after the shell's
// own set-up of the view (page bridge, load events) and before the window is
// registered or its first page is requested. A hook subscribes to the
// engine events below through the WebViewSetup it is given; each handler
// runs on the main thread for as long as the web view lives, after any
// handler of the shell's own for the same signal.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/downloads.hpp"
#include "platform/window.hpp"

namespace zorv::shell {

class App;

// A page load that failed ("load-failed").
struct LoadFailure {
  std::string uri;           // the address that failed
  std::string error_domain;  // the GError domain's name, such as "WebKitNetworkError"
  int error_code = 0;
};

// A page's request for a permission. Holds the engine's request until it is
// answered or dropped; an unanswered request is denied by the engine when
// the last reference goes. Main thread only.
class PermissionRequest {
 public:
  enum class Kind { DeviceInfo, UserMedia, Other };

  ~PermissionRequest();
  PermissionRequest(const PermissionRequest&) = delete;
  PermissionRequest& operator=(const PermissionRequest&) = delete;

  Kind kind() const { return kind_; }
  // For UserMedia: whether the microphone, the camera is asked for.
  bool audio() const { return audio_; }
  bool video() const { return video_; }

  void allow();
  void deny();

  // Platform only: wraps the engine's request (a new reference is taken).
  static std::shared_ptr<PermissionRequest> wrap(void* webkit_request);

 private:
  PermissionRequest() = default;
  // The engine's request (a GObject), released with the last reference to
  // this; typeless here so that features need no engine headers.
  std::shared_ptr<void> request_;
  Kind kind_ = Kind::Other;
  bool audio_ = false, video_ = false;
};

// Returns true when it handled the failure (the engine then shows nothing).
using LoadFailedHandler = std::function<bool(const WindowHandle&, const LoadFailure&)>;
using WebProcessTerminatedHandler = std::function<void(const WindowHandle&)>;
// Returns true when it took the request (answering it now or later).
using PermissionHandler = std::function<bool(const WindowHandle&, const std::shared_ptr<PermissionRequest>&)>;

// What a hook may do with the web view being built.
class WebViewSetup {
 public:
  // `downloads`: where on_download puts the web view's hook; `mock_capture`:
  // the engine's fake capture devices (test builds).
  WebViewSetup(App& app, WindowHandle window, DownloadHooks& downloads, bool mock_capture)
      : app_(app), window_(std::move(window)), downloads_(downloads), mock_capture_(mock_capture) {}

  App& app() const { return app_; }
  const WindowHandle& window() const { return window_; }

  // Media streams and WebRTC on (and the engine's fake capture devices when
  // the application was built with them, for tests).
  void enable_media_streams();
  void on_load_failed(LoadFailedHandler handler);
  void on_web_process_terminated(WebProcessTerminatedHandler handler);
  void on_permission_request(PermissionHandler handler);
  // Downloads the engine starts for this web view.
  void on_download(DownloadHook hook);

 private:
  App& app_;
  WindowHandle window_;
  DownloadHooks& downloads_;
  bool mock_capture_ = false;
};

using WebViewHook = std::function<void(WebViewSetup&)>;

}  // namespace zorv::shell
