#include "features/downloads/download_handler.hpp"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>

#include "base/log.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "core/url.hpp"
#include "core/windows.hpp"
#include "features/downloads/download_paths.hpp"
#include "features/downloads/partial_files.hpp"
#include "features/downloads/toasts.hpp"
#include "platform/runtime.hpp"

namespace zorv {

namespace {

// The URL parser's text of an address, which keys the pending downloads.
std::string address_key(const std::string& url) {
  auto parsed = Url::parse(url);
  return parsed ? parsed->href() : url;
}

std::optional<shell::WindowHandle> window_of(shell::App& app, const shell::WindowHandle& webview) {
  return app.get_window(webview.label());
}

// Letters and digits kept, every run of anything else made one '_': the
// engine replaces some characters of the names it makes up, and this
// compares them without knowing which.
std::string letters_and_digits(std::string_view text) {
  std::string out;
  bool in_gap = false;
  for (char c : text) {
    if (g_ascii_isalnum(c)) {
      out += c;
      in_gap = false;
    } else if (!in_gap) {
      out += '_';
      in_gap = true;
    }
  }
  return out;
}

// For a data: address without a download attribute name the engine makes a
// name up from the address: the text after its last '/' (the address
// decoded, up to its query, cut at a NUL), some characters replaced, and an
// extension for the type appended ("octet-stream;base64,QUJD",
// "png;base64,iVBO.png"). Such a name says nothing; a name the page gave is
// kept. A page name that happens to equal the tail of its own address is
// taken for a made-up one: it is saved as "download".
bool is_engine_name_for_data_address(const std::string& suggested, const Url& url) {
  if (url.scheme() != "data") return false;
  std::string text = percent_decode("data:" + url.path());
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  const auto slash = text.rfind('/');
  const std::string made_up = letters_and_digits(slash == std::string::npos ? text : text.substr(slash + 1));
  if (letters_and_digits(suggested) == made_up) return true;
  const auto dot = suggested.rfind('.');
  return dot != std::string::npos && dot > 0 && letters_and_digits(suggested.substr(0, dot)) == made_up;
}

// Removes the file of a failed download: only a regular file (never a link
// or anything else that might have been put there).
void remove_failed_download(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    log_line("Failed to remove partial download {}: {}", path, std::strerror(errno));
}

// Whether a download the engine wants to start may go ahead: the one place
// where such a download is let through or cancelled. Each refusal says why
// in a "[Zorv] " line of its own (or, in a flood, of the first refusal).
bool admit_engine_download(const DownloadInputs& inputs, DownloadRefusalReports& reports,
                           const shell::WindowHandle& webview, const shell::DownloadEvent& event) {
  // A document of another site than the service's (an advertisement, say)
  // may start a download only with the user's input in its own frame, one
  // each; the extension took that input for this download. A download that
  // no document of the page can be found to have started, in a page that
  // holds documents of other sites, is nobody's.
  using Kind = shell::Requester::Kind;
  const Kind kind = event.requester.kind;
  if (kind == Kind::Unactivated || kind == Kind::Unknown) {
    if (!reports.take(webview.label(), g_get_monotonic_time())) return false;
    if (event.requester.origin.empty())
      log_line("Cancelled a download in window {} that no document of its page can be found to have started",
               webview.label());
    else
      log_line("Cancelled a download that a frame of {} started in window {} without the user's input",
               short_prefix(event.requester.origin), webview.label());
    return false;
  }
  // Counted against the window's allowance, with the page command's.
  return inputs.allowances->take(webview.label());
}

}  // namespace

bool DownloadRefusalReports::take(const std::string& window_label, std::int64_t now) {
  constexpr std::int64_t kQuiet = 10 * G_USEC_PER_SEC;
  if (reported_.size() > 32) std::erase_if(reported_, [&](const auto& e) { return now - e.second >= kQuiet; });
  auto [it, added] = reported_.try_emplace(window_label, now);
  if (!added && now - it->second < kQuiet) return false;
  it->second = now;
  return true;
}

std::string download_name(const std::string& proposed, const std::string& url) {
  // Only what follows the last '/' of the engine's suggestion (or of a path
  // that ends in it) names the file; empty when it had none.
  const auto slash = proposed.rfind('/');
  const std::string suggested = slash == std::string::npos ? proposed : proposed.substr(slash + 1);
  auto parsed = Url::parse(url);
  if (!suggested.empty() && !(parsed && is_engine_name_for_data_address(suggested, *parsed)))
    return make_valid_utf8(suggested);
  if (parsed && !parsed->has_opaque_path() && !parsed->path_segments().empty()) {
    const std::string& last = parsed->path_segments().back();
    if (!last.empty()) return last;
  }
  return "download";
}

namespace {

// Where a download let through goes: on the runtime's pool, as the
// directory and the free name cost file-system calls the main thread must
// not wait for.
void place_engine_download(const shell::AppHandle& app, const DownloadInputs& inputs,
                           const std::shared_ptr<PendingDownloads>& pending, const shell::WindowHandle& webview,
                           const std::string& url, const std::string& suggested,
                           const shell::DecideDestination& decide) {
  auto cannot_save = [&] {
    if (auto w = window_of(*app, webview)) show_toast(*w, download_message(DownloadMessage::CannotSave, std::nullopt));
    decide(std::nullopt);
  };
  auto dir = resolve_download_dir(*inputs.config);
  if (!dir) {
    log_line("Failed to resolve download dir: {}", dir.error());
    return cannot_save();
  }
  auto joined = download_path_in(*dir, sanitize_filename(download_name(suggested, url)));
  if (!joined) {
    log_line("Refused the download destination: {}", joined.error());
    return decide(std::nullopt);
  }
  const std::string& path = *joined;
  if (!g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) {
    log_line("Download destination is not valid UTF-8");
    return decide(std::nullopt);
  }
  // The name is taken at once with an empty file of our own, so that no
  // other download, of this road or the page command's, can choose it
  // before the engine writes there; the engine then writes over that file
  // and never over anything else. Without a free name the download is
  // refused.
  auto reserved = create_download_file(path);
  if (!reserved) {
    log_line("Failed to create download file {}: {}", path, reserved.error());
    return cannot_save();
  }
  ::close(reserved->fd);
  watch_partial_downloads(*app);
  add_partial_download(reserved->path, /*only_if_empty=*/true);
  {
    std::lock_guard lock(pending->mutex);
    pending->destinations[address_key(url)].push_back(reserved->path);
  }
  decide(shell::DownloadDestination{reserved->path, /*reserved=*/true});
}

}  // namespace

void handle_download_event(const shell::AppHandle& app, const DownloadInputs& inputs, DownloadRefusalReports& reports,
                           const std::shared_ptr<PendingDownloads>& pending, const shell::WindowHandle& webview,
                           shell::DownloadEvent& event) {
  if (event.kind == shell::DownloadEvent::Kind::Requested) {
    if (!admit_engine_download(inputs, reports, webview, event)) return event.decide(std::nullopt);
    shell::Runtime::get().spawn_blocking(
        [app, inputs, pending, webview, url = event.url, suggested = event.suggested_name, decide = event.decide] {
          place_engine_download(app, inputs, pending, webview, url, suggested, decide);
        });
    return;
  }

  // This download's own entry when the engine names it (one address may be
  // downloaded twice at once), else the latest for its address.
  std::optional<std::string> path;
  {
    std::lock_guard lock(pending->mutex);
    auto it = pending->destinations.find(address_key(event.url));
    if (it != pending->destinations.end()) {
      auto& paths = it->second;
      auto own = event.path ? std::find(paths.begin(), paths.end(), *event.path) : paths.end();
      if (own == paths.end()) own = std::prev(paths.end());
      path = *own;
      paths.erase(own);
      if (paths.empty()) pending->destinations.erase(it);
    }
  }
  if (!path) path = event.path;
  if (path) remove_partial_download(*path);
  // A failed download leaves nothing behind: not the name we reserved,
  // nor what the engine wrote of it before it failed.
  if (!event.success && path) remove_failed_download(*path);
  auto window = window_of(*app, webview);
  if (!window) window = app->get_window(kMainWindowLabel);
  if (!window) return;
  if (event.success)
    notify_download_finished(*inputs.last_download, *window, path, std::nullopt);
  else
    show_toast(*window, download_message(DownloadMessage::Failed, std::nullopt));
}

shell::DownloadHook make_download_hook(shell::AppHandle app, DownloadInputs inputs,
                                       std::shared_ptr<DownloadRefusalReports> reports) {
  auto pending = std::make_shared<PendingDownloads>();
  return [app, inputs = std::move(inputs), reports = std::move(reports), pending](const shell::WindowHandle& webview,
                                                                                  shell::DownloadEvent& event) {
    handle_download_event(app, inputs, *reports, pending, webview, event);
  };
}

void attach_download_handler(shell::WebViewSetup& setup, const DownloadInputs& inputs,
                             const std::shared_ptr<DownloadRefusalReports>& reports) {
  setup.on_download(make_download_hook(setup.app().handle(), inputs, reports));
}

}  // namespace zorv
