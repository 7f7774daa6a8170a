// Downloads that the engine starts by itself: the engine transfers and
// writes the file; we choose where it goes and report how it ended.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "features/downloads/download_inputs.hpp"
#include "platform/app.hpp"
#include "platform/webview_hooks.hpp"

namespace zorv {

// The destinations chosen for a web view's downloads, by download address
// (several when one address is downloaded more than once at a time, the
// latest last).
struct PendingDownloads {
  std::mutex mutex;
  std::map<std::string, std::vector<std::string>> destinations;
};

// The name a download is saved under, before cleaning: the engine's
// suggested name (`proposed`, or a path that ends in it: only its last
// component counts), else the last segment of the address's path, else
// "download".
std::string download_name(const std::string& proposed, const std::string& url);

// When a download that a frame started without the user's input was last
// refused in the log, by window: one line in ten seconds per window. One
// object for all web views, made by the application. Main thread.
class DownloadRefusalReports {
 public:
  // Whether a refusal in `window_label` at `now` (monotonic µs) is worth a
  // line; when it is, the window's ten seconds start again.
  bool take(const std::string& window_label, std::int64_t now);

 private:
  std::map<std::string, std::int64_t> reported_;
};

// A requested download is admitted or refused here, on the main thread;
// one let through gets its directory and free name on the runtime's pool,
// which then gives the engine the decision. A finished one is reported in
// its window.
void handle_download_event(const shell::AppHandle& app, const DownloadInputs& inputs, DownloadRefusalReports& reports,
                           const std::shared_ptr<PendingDownloads>& pending, const shell::WindowHandle& webview,
                           shell::DownloadEvent& event);

// The hook every web view gets, with a new, empty PendingDownloads.
shell::DownloadHook make_download_hook(shell::AppHandle app, DownloadInputs inputs,
                                       std::shared_ptr<DownloadRefusalReports> reports);

// The web-view hook: this web view's downloads go through the handler.
void attach_download_handler(shell::WebViewSetup& setup, const DownloadInputs& inputs,
                             const std::shared_ptr<DownloadRefusalReports>& reports);

}  // namespace zorv
