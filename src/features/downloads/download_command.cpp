#include "features/downloads/download_command.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <variant>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "core/url.hpp"
#include "features/downloads/download_paths.hpp"
#include "features/downloads/download_request.hpp"
#include "features/downloads/http_client.hpp"
#include "features/downloads/partial_files.hpp"
#include "features/downloads/toasts.hpp"

namespace zorv {

namespace {

constexpr int kMaxRedirects = 10;

// ---- the download pool ----------------------------------------------------

// Each download runs on a thread of its own, at most kMaxRunningDownloads
// at once; the rest wait in order. Their transfers share the one client.
class DownloadPool {
 public:
  static DownloadPool& get() {
    static auto* pool = new DownloadPool;  // lives until the process ends
    return *pool;
  }

  Result<void> submit(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    if (running_ >= kMaxRunningDownloads) {
      // Each waiting download holds its arguments; a page that asks for
      // downloads without end does not make the program hold them all.
      if (waiting_.size() >= kMaxWaitingDownloads) return Error(ErrorKind::Other, "Too many downloads at once");
      waiting_.push_back(std::move(job));
      return {};
    }
    try {
      std::thread([this, job = std::move(job)]() mutable { work(std::move(job)); }).detach();
    } catch (const std::system_error& e) {
      return Error(ErrorKind::Other, std::string("Failed to start the download: ") + e.what());
    }
    ++running_;
    return {};
  }

 private:
  void work(std::function<void()> job) {
    while (true) {
      job();
      std::lock_guard lock(mutex_);
      if (waiting_.empty()) {
        --running_;
        return;
      }
      job = std::move(waiting_.front());
      waiting_.pop_front();
    }
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> waiting_;
  int running_ = 0;
};

// ---- one download ----------------------------------------------------------

Result<void> write_all(int fd, std::string_view chunk) {
  while (!chunk.empty()) {
    const ssize_t n = ::write(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    chunk.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

std::optional<std::string> page_cookie_header(const shell::WindowHandle& window, const std::string& address,
                                              const std::optional<std::string>& initiator) {
  try {
    auto cookies = window.cookies_for(address, initiator).get();
    if (!cookies) return std::nullopt;
    return cookie_header_value(*cookies);
  } catch (const std::future_error&) {
    return std::nullopt;  // the query was dropped unanswered
  }
}

// A failure: the page's answer and the toast that goes with it.
struct Failure {
  std::string text;
  std::optional<DownloadMessage> toast;
};

// What the head of one hop's response decided.
struct Redirect {
  Url next;
};
struct StatusFailure {
  long status;
};
struct Refused {
  Failure failure;
};
struct Streaming {};
using HopDecision = std::variant<std::monostate, Redirect, StatusFailure, Refused, Streaming>;

class Download {
 public:
  Download(shell::CommandCall call, DownloadFileParams params)
      : call_(std::move(call)), params_(std::move(params)), window_(call_.window()) {}

  void run() {
    toast(DownloadMessage::Started);
    auto saved = fetch();
    if (!saved) {
      if (saved.error().toast) toast(*saved.error().toast);
      call_.reject(saved.error().text);
      return;
    }
    notify_download_finished(call_.app(), window_, *saved, params_.language);
    call_.resolve(nullptr);
  }

 private:
  void toast(DownloadMessage kind) { show_toast(window_, download_message(kind, params_.language)); }

  static Failure fail(std::string text, std::optional<DownloadMessage> toast = std::nullopt) {
    return Failure{std::move(text), toast};
  }

  // The saved file's path, or a failure with its toast.
  class Outcome {
   public:
    Outcome(std::string path) : v_(std::move(path)) {}
    Outcome(Failure f) : v_(std::move(f)) {}
    explicit operator bool() const { return v_.index() == 0; }
    const std::string& operator*() const { return std::get<0>(v_); }
    const Failure& error() const { return std::get<1>(v_); }

   private:
    std::variant<std::string, Failure> v_;
  };

  // Every step after the starting toast, up to the saved file.
  Outcome fetch() {
    auto dir = resolve_download_dir(call_.app());
    if (!dir) return fail(dir.error().message, DownloadMessage::CannotSave);

    // A NUL cuts a path short and a name never leaves the directory: both
    // are refused, never mended.
    auto output = download_path_in(*dir, sanitize_filename(params_.filename));
    if (!output || !is_valid_utf8(*output)) return fail("Invalid output path");

    auto target = Url::parse(params_.url);
    if (!target) return fail("Invalid URL: " + target.error().message);

    std::optional<std::string> current_address;
    if (auto shown = window_.url()) current_address = *shown;
    std::optional<std::string> referrer = verified_page_url(params_.page_url, current_address);

    auto client = DownloadHttpClient::shared();
    if (!client) return fail(client.error().message, DownloadMessage::Failed);
    // Here rather than where the file is made: that happens on the
    // client's thread, which must not wait for the main thread.
    watch_partial_downloads(call_.app());

    Url current = *target;
    for (int hop = 0;; ++hop) {
      if (current.scheme() != "http" && current.scheme() != "https")
        return fail("Downloads require an HTTP(S) URL", DownloadMessage::Failed);

      const std::string address = current.href(/*exclude_fragment=*/true);
      const DownloadRequestHeaders h =
          download_request_headers(page_cookie_header(window_, address, current_address), params_.user_agent,
                                   referrer, current);
      // Each later hop derives its Referer from the one this hop sends.
      referrer = h.referer && is_visible_ascii(*h.referer) ? h.referer : std::nullopt;
      std::vector<HttpHeader> headers;
      if (h.cookie) headers.push_back({"Cookie", *h.cookie});
      if (h.user_agent) headers.push_back({"User-Agent", *h.user_agent});
      if (h.referer) headers.push_back({"Referer", *h.referer});

      HopDecision decision;
      std::optional<CreatedFile> file;
      auto on_head = [&](const HttpResponseHead& head) -> std::optional<BodyWriter> {
        if (is_redirect_status(head.status) && head.location) {
          if (hop == kMaxRedirects) {
            decision = Refused{fail("Download exceeded 10 redirects", DownloadMessage::Failed)};
            return std::nullopt;
          }
          if (!is_visible_ascii(*head.location)) {
            decision = Refused{fail("Invalid download redirect: failed to convert header to a str",
                                    DownloadMessage::Failed)};
            return std::nullopt;
          }
          auto next = Url::parse(*head.location, &current);
          if (!next) {
            decision = Refused{fail("Invalid download redirect: " + next.error().message, DownloadMessage::Failed)};
            return std::nullopt;
          }
          decision = Redirect{std::move(*next)};
          return std::nullopt;
        }
        if (head.status < 200 || head.status > 299) {
          decision = StatusFailure{head.status};
          return std::nullopt;
        }
        auto created = create_download_file(*output);
        if (!created) {
          decision = Refused{fail("Failed to create file: " + created.error().message, DownloadMessage::CannotSave)};
          return std::nullopt;
        }
        file = std::move(*created);
        add_partial_download(file->path);
        decision = Streaming{};
        return BodyWriter([fd = file->fd](std::string_view chunk) { return write_all(fd, chunk); });
      };

      const HttpExchange exchange = (*client)->get(address, headers, on_head);

      if (auto* redirect = std::get_if<Redirect>(&decision)) {
        current = std::move(redirect->next);
        continue;
      }
      if (auto* refused = std::get_if<Refused>(&decision)) return refused->failure;
      if (auto* status = std::get_if<StatusFailure>(&decision))
        return fail("Download failed with HTTP status " + http_status_text(status->status), DownloadMessage::Failed);
      if (!file) return fail(exchange.error, DownloadMessage::Failed);  // no response at all

      // The body: complete, cut off, or not written.
      std::optional<Failure> failure;
      switch (exchange.end) {
        case HttpExchange::End::Complete: break;
        case HttpExchange::End::WriteFailed:
          failure = fail("Failed to write chunk: " + exchange.error, DownloadMessage::CannotSave);
          break;
        default: failure = fail("Failed to get chunk: " + exchange.error); break;
      }
      // Written straight to the file, so nothing is left to flush but what
      // closing reports (a full disk on a network file system, say).
      if (::close(file->fd) != 0 && !failure)
        failure = fail(std::string("Failed to finish writing file: ") + std::strerror(errno), DownloadMessage::CannotSave);
      if (failure) {
        // Removed before it leaves the registry, so that the program's end
        // in between cannot leave it behind.
        if (::unlink(file->path.c_str()) != 0 && errno != ENOENT)
          log_line("Failed to remove partial download {}: {}", file->path, std::strerror(errno));
        remove_partial_download(file->path);
        return *failure;
      }
      // Complete, unless the program's end has just removed it.
      if (!remove_partial_download(file->path)) return fail("Download interrupted: the program is ending");
      return file->path;
    }
  }

  shell::CommandCall call_;
  DownloadFileParams params_;
  shell::WindowHandle window_;
};

}  // namespace

void download_file(const shell::CommandCall& call, const page_commands::DownloadFile& args) {
  auto download = std::make_shared<Download>(call, args.params);
  if (auto r = DownloadPool::get().submit([download] { download->run(); }); !r) call.reject(r.error().message);
}

}  // namespace zorv
