/*
 * Handles the download events of the web views. A Requested event gets a unique destination in the
 * download directory, named from the proposed path or else the address. That destination is
 * recorded in the pending map under the address's parsed text. A finishing event takes the
 * recorded destination back, or else uses the event's own path. It then reports success or failure
 * in the web view's window or, failing that, the main window. make_download_hook gives every call
 * of one hook a single shared pending map, guarded by its mutex.
 */
#include "app/invoke/download_handler.hpp"

#include <glib.h>

#include <cstdio>

#include "app/invoke/download_paths.hpp"
#include "app/invoke/toasts.hpp"
#include "app/window/build.hpp"
#include "util/url.hpp"

namespace zorv {

namespace {

// Invalid UTF-8 bytes are replaced, so the name can be joined into a valid path and shown.
std::string valid_text(const std::string& bytes) {
  gchar* fixed = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

// The URL parser's text of an address, which keys the pending downloads.
std::string address_key(const std::string& url) {
  // Keying by the parsed text lets the request and the finish of one download match even when the
  // address is spelled differently. An address that cannot be parsed is used as written.
  auto parsed = Url::parse(url);
  return parsed ? parsed->href() : url;
}

std::optional<shell::WindowHandle> window_of(shell::App& app, const shell::WindowHandle& webview) {
  return app.get_window(webview.label());
}

}  // namespace

std::string download_name(const std::string& proposed_destination, const std::string& url) {
  gchar* base = g_path_get_basename(proposed_destination.c_str());
  std::string name = base ? base : "";
  g_free(base);
  // g_path_get_basename answers "/" or "." for a path without a last component.
  if (!proposed_destination.empty() && proposed_destination.back() != '/' && name != "/" && name != ".")
    return valid_text(name);
  if (auto parsed = Url::parse(url); parsed && !parsed->has_opaque_path() && !parsed->path_segments().empty()) {
    const std::string& last = parsed->path_segments().back();
    if (!last.empty()) return last;
  }
  return "download";
}

bool handle_download_event(shell::App& app, PendingDownloads& pending, const shell::WindowHandle& webview,
                           shell::DownloadEvent& event) {
  if (event.kind == shell::DownloadEvent::Kind::Requested) {
    // Without a directory the download is refused, and a toast is shown only if the requesting web
    // view's window still exists.
    auto dir = resolve_download_dir(app);
    if (!dir) {
      std::fprintf(stderr, "[Zorv] Failed to resolve download dir: %s\n", dir.error().message.c_str());
      if (auto w = window_of(app, webview)) show_toast(*w, download_message(DownloadMessage::CannotSave, std::nullopt));
      return false;
    }
    // The chosen name is sanitized before it is joined to the directory.
    gchar* joined = g_build_filename(dir->c_str(), sanitize_filename(download_name(event.destination, event.url)).c_str(),
                                     nullptr);
    std::string path(joined);
    g_free(joined);
    if (!g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) {
      std::fprintf(stderr, "[Zorv] Download destination is not valid UTF-8\n");
      return false;
    }
    event.destination = unique_download_path(path);
    // At the counter's limit the proposal is a path that exists: writing
    // there would replace the user's file, so the download is refused.
    if (g_file_test(event.destination.c_str(), G_FILE_TEST_EXISTS)) return false;
    {
      std::lock_guard lock(pending.mutex);
      // The destination is recorded after it is made unique, so the finish reports the renamed
      // path. A second request for the same address overwrites the first entry.
      pending.destinations[address_key(event.url)] = event.destination;
    }
    return true;
  }

  // From here on the event is a finish, successful or not.
  std::optional<std::string> path;
  {
    std::lock_guard lock(pending.mutex);
    auto it = pending.destinations.find(address_key(event.url));
    if (it != pending.destinations.end()) {
      path = it->second;
      // The entry is erased under the lock, so the map does not keep finished downloads.
      pending.destinations.erase(it);
    }
  }
  // Without a recorded destination, the path the event itself carries is used.
  if (!path) path = event.path;
  auto window = window_of(app, webview);
  // If the web view's window is gone the main window is used. With neither, nothing is shown and
  // the event still returns true.
  if (!window) window = app.get_window(kMainWindowLabel);
  if (!window) return true;
  if (event.success) notify_download_finished(app, *window, path, std::nullopt);
  else show_toast(*window, download_message(DownloadMessage::Failed, std::nullopt));
  return true;
}

shell::DownloadHook make_download_hook(shell::AppHandle app) {
  // One map per hook, shared by every copy of the returned lambda.
  auto pending = std::make_shared<PendingDownloads>();
  return [app, pending](const shell::WindowHandle& webview, shell::DownloadEvent& event) {
    return handle_download_event(*app, *pending, webview, event);
  };
}

}  // namespace zorv
