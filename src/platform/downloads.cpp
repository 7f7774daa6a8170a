#include "platform/downloads.hpp"

#include <glib.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/glib_ptr.hpp"
#include "core/url.hpp"
#include "platform/page_questions.hpp"
#include "platform/runtime.hpp"
#include "protocol/bridge_protocol.hpp"

namespace zorv::shell {

namespace {

struct Tracked {
  WindowHandle webview;
  DownloadHook hook;
  bool ended = false;
  // Between the request and the hook's decision; a failure meanwhile is
  // reported once the decision comes.
  bool deciding = false;
  bool failed_while_deciding = false;
};

std::string download_url(WebKitDownload* download) {
  WebKitURIRequest* req = webkit_download_get_request(download);
  const char* uri = req ? webkit_uri_request_get_uri(req) : nullptr;
  return uri ? uri : "";
}

std::optional<std::string> written_path(WebKitDownload* download) {
  const char* dest = webkit_download_get_destination(download);
  if (!dest || !*dest) return std::nullopt;
  // The engine answers with a path, or with a file address in older versions.
  if (g_str_has_prefix(dest, "file://")) {
    GCharPtr path(g_filename_from_uri(dest, nullptr, nullptr));
    if (!path) return std::nullopt;
    return std::string(path.get());
  }
  return std::string(dest);
}

// The engine reports a body that ended before its announced length as a
// finished download: such a file is cut off, not complete. (A decoded body
// has another length than the one announced, so only plain ones are
// judged; a chunked body cut between two chunks cannot be told from a
// complete one here.)
bool cut_short(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return false;
  const guint64 announced = webkit_uri_response_get_content_length(response);
  if (announced == 0) return false;
  if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response)) {
    const char* encoding = soup_message_headers_get_one(headers, "Content-Encoding");
    if (encoding && g_ascii_strcasecmp(encoding, "identity") != 0) return false;
  }
  return webkit_download_get_received_data_length(download) < announced;
}

void end(Tracked* t, WebKitDownload* download, bool success) {
  if (t->ended) return;  // the engine reports a failure, then finished
  if (t->deciding) {
    t->failed_while_deciding = true;
    return;
  }
  t->ended = true;
  if (success && cut_short(download)) success = false;
  DownloadEvent ev{DownloadEvent::Kind::Finished, download_url(download), {}, written_path(download), success, {}};
  t->hook(t->webview, ev);
}

// The hook's decision, on the main thread.
void decided(Tracked* t, WebKitDownload* download, std::optional<DownloadDestination> destination) {
  t->deciding = false;
  if (t->failed_while_deciding) {
    // Gone before it had a place: the place decided, if any, is reported
    // with the failure, for the hook to free.
    t->ended = true;
    if (!destination) return;
    DownloadEvent ev{DownloadEvent::Kind::Finished, download_url(download), {}, destination->path, false, {}};
    t->hook(t->webview, ev);
    return;
  }
  if (!destination) {
    // Refused: its cancellation is no failure of the user's to report.
    t->ended = true;
    webkit_download_cancel(download);
    return;
  }
  webkit_download_set_allow_overwrite(download, destination->reserved ? TRUE : FALSE);
  webkit_download_set_destination(download, destination->path.c_str());
}

// Who made a frame load this address when its load became this download,
// as the page's web process told at the engine's response decision; taken
// once.
std::optional<Requester> take_load_download(const WindowHandle& webview, const std::string& address) {
  auto core = webview.core();
  if (!core) return std::nullopt;
  const auto parsed = Url::parse(address);
  const std::string key = parsed ? parsed->href() : address;
  auto& loads = core->load_downloads;
  for (auto it = loads.rbegin(); it != loads.rend(); ++it) {
    if (it->url != key) continue;
    Requester requester = std::move(it->requester);
    loads.erase(std::next(it).base());
    return requester;
  }
  return std::nullopt;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto* t = static_cast<Tracked*>(data);
  std::string suggested_name = suggested ? suggested : "";
  t->deciding = true;
  // The download (and with it `t`, which its "finished" handler owns) is
  // kept until the decision: the answer takes this reference over.
  g_object_ref(download);
  const std::string url = download_url(download);
  auto ask = [t, download, url, suggested_name = std::move(suggested_name)](Requester requester) mutable {
    auto once = std::make_shared<std::atomic<bool>>(false);
    DecideDestination decide = [t, download, once](std::optional<DownloadDestination> destination) {
      if (once->exchange(true)) return;
      run_on_main([t, download, destination = std::move(destination)]() mutable {
        GObjectPtr<WebKitDownload> held(download);
        decided(t, download, std::move(destination));
      });
    };
    DownloadEvent ev{
        DownloadEvent::Kind::Requested, url, std::move(suggested_name), std::nullopt, false, std::move(decide)};
    ev.requester = std::move(requester);
    t->hook(t->webview, ev);
  };
  // Who started it: a frame's load that became this download was told at
  // the engine's response decision; for any other the page's web process
  // tells now.
  if (auto requester = take_load_download(t->webview, url)) {
    ask(std::move(*requester));
    return TRUE;
  }
  WebKitWebView* view = t->webview.webkit_view();
  if (!view) {
    ask(Requester{});
    return TRUE;
  }
  auto core = t->webview.core();
  ask_page(view, bridge_protocol::kWhoDownloadsMessage,
           g_variant_new(bridge_protocol::kWhoDownloadsSignature, url.c_str(),
                         referrer_origin(webkit_download_get_request(download)).c_str(),
                         static_cast<guint64>(core ? core->opened_by.document : 0)),
           std::move(ask));
  return TRUE;
}

void on_failed(WebKitDownload* download, GError*, gpointer data) { end(static_cast<Tracked*>(data), download, false); }

void on_finished(WebKitDownload* download, gpointer data) { end(static_cast<Tracked*>(data), download, true); }

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  const auto* hooks = static_cast<const DownloadHooks*>(data);
  auto found = hooks->find(webkit_download_get_web_view(download));
  if (!found) return;  // not ours: the engine's default handling
  auto* t = new Tracked{std::move(found->first), std::move(found->second)};
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), t);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), t);
  g_signal_connect_data(
      download, "finished", G_CALLBACK(on_finished), t, [](gpointer d, GClosure*) { delete static_cast<Tracked*>(d); },
      G_CONNECT_DEFAULT);
}

}  // namespace

void DownloadHooks::set(const WindowHandle& webview, DownloadHook hook) {
  std::lock_guard lock(mutex_);
  hooks_[webview.core().get()] = {webview, std::move(hook)};
}

void DownloadHooks::remove(const WindowHandle& webview) {
  std::lock_guard lock(mutex_);
  hooks_.erase(webview.core().get());
}

std::optional<std::pair<WindowHandle, DownloadHook>> DownloadHooks::find(const WebKitWebView* view) const {
  std::lock_guard lock(mutex_);
  if (!view) return std::nullopt;
  for (const auto& [core, entry] : hooks_)
    if (entry.first.webkit_view() == view && entry.second) return entry;
  return std::nullopt;
}

void watch_downloads(WebKitWebContext* context, const DownloadHooks& hooks) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), const_cast<DownloadHooks*>(&hooks));
}

}  // namespace zorv::shell
