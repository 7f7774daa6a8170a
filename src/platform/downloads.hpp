// Downloads the engine starts by itself, as the shell reports them to the
// download hook of the web view they belong to.
#pragma once

#include <functional>
#include <optional>
#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace zorv::shell {

class App;
class WindowHandle;

struct DownloadEvent {
  enum class Kind { Requested, Finished } kind;
  std::string url;
  // Requested: the destination the engine proposes, a directory, '/' and
  // the engine's suggested name exactly as given (empty when it has none);
  // the hook may change it.
  std::string destination;
  // Finished: the file the engine wrote, when known, and whether it worked.
  std::optional<std::string> path;
  bool success = false;
  // Requested: set by the hook when it made the destination file itself
  // (an empty file that reserves the name): the engine then writes over
  // that file. Otherwise the engine never replaces an existing file.
  bool destination_reserved = false;
};

// Answers whether a requested download may go ahead; the answer to a
// finished download is not used.
using DownloadHook = std::function<bool(const WindowHandle& webview, DownloadEvent& event)>;

// Routes the context's downloads to the hooks of their web views.
void watch_downloads(App& app, WebKitWebContext* context);

}  // namespace zorv::shell
