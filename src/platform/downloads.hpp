// Downloads the engine starts by itself, as the shell reports them to the
// download hook of the web view they belong to.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/window.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace zorv::shell {

// Where a download the hook lets through is written. `reserved`: the hook
// made the file itself (an empty file that keeps the name): the engine then
// writes over that file. Otherwise the engine never replaces an existing
// file.
struct DownloadDestination {
  std::string path;
  bool reserved = false;
};

// Requested: the hook's decision, given at once or later, from any thread,
// once: a destination lets the download go there, none cancels it.
using DecideDestination = std::function<void(std::optional<DownloadDestination>)>;

struct DownloadEvent {
  enum class Kind { Requested, Finished } kind;
  std::string url;
  // Requested: the engine's suggested name exactly as given (empty when it
  // has none); where the download goes is the hook's to decide.
  std::string suggested_name;
  // Finished: the file the engine wrote, when known, and whether it worked.
  std::optional<std::string> path;
  bool success = false;
  // Requested: where the hook's decision goes. A download that fails before
  // it is decided is reported as finished (failed, with the destination
  // decided, if any) only after the decision.
  DecideDestination decide;
  // Requested: which document of the page started it, as the web-process
  // extension tells by the frame tree: the request's referrer; for a
  // frame's load that became this download, the frame that loaded it and
  // the documents that could have made it load (told at the engine's
  // response decision); else the document whose user or script followed a
  // download link of that address, or that made a blob: address. A
  // referrer says who asked when there is one; its absence says nothing (a
  // page may withhold it). A download that no document can be found to have
  // started is the service's only while the page holds nothing else. An
  // activated requester has taken its document's input for this download.
  Requester requester;
};

// Called on the main thread. A requested download waits, unwritten, until
// the hook's decision; the answer to a finished download is not used.
using DownloadHook = std::function<void(const WindowHandle& webview, DownloadEvent& event)>;

// The download hook of each web view that has one. Any thread.
class DownloadHooks {
 public:
  void set(const WindowHandle& webview, DownloadHook hook);
  // The web view is gone: its hook with it.
  void remove(const WindowHandle& webview);
  // The web view that is `view` and its hook; none when it has no hook (the
  // engine then handles the download its own way).
  std::optional<std::pair<WindowHandle, DownloadHook>> find(const WebKitWebView* view) const;

 private:
  mutable std::mutex mutex_;
  std::map<const WindowCore*, std::pair<WindowHandle, DownloadHook>> hooks_;
};

// Routes the context's downloads to the hooks of their web views. The hooks
// outlive the context (both live until the process ends).
void watch_downloads(WebKitWebContext* context, const DownloadHooks& hooks);

}  // namespace zorv::shell
