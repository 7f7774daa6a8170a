#include "features/downloads/download_command.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <variant>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "core/url.hpp"
#include "features/downloads/download_limits.hpp"
#include "features/downloads/download_paths.hpp"
#include "features/downloads/download_request.hpp"
#include "features/downloads/http_client.hpp"
#include "features/downloads/partial_files.hpp"
#include "features/downloads/toasts.hpp"
#include "platform/runtime.hpp"
#include "platform/sites.hpp"

namespace zorv {

namespace {

constexpr int kMaxRedirects = 10;

// Downloads of the command under way in the process, each counted from its
// admission until it is gone.
std::atomic<std::size_t> downloads_in_progress{0};

class InProgress {
 public:
  // False when kMaxDownloadsInProgress are under way already.
  bool admit() {
    if (downloads_in_progress.fetch_add(1) >= kMaxDownloadsInProgress) {
      downloads_in_progress.fetch_sub(1);
      return false;
    }
    counted_ = true;
    return true;
  }
  ~InProgress() {
    if (counted_) downloads_in_progress.fetch_sub(1);
  }

 private:
  bool counted_ = false;
};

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

// A failure: the page's answer and the toast that goes with it.
struct Failure {
  std::string text;
  std::optional<DownloadMessage> toast;
};

Failure fail(std::string text, std::optional<DownloadMessage> toast = std::nullopt) {
  return Failure{std::move(text), toast};
}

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

// One download: a chain of short steps, none of which waits for a transfer.
// The steps up to each request run on the runtime's pool (they may wait a
// moment for the file system or the main thread), the head and the body on
// the client's thread, and between a request and its end nothing holds a
// thread: the client runs every transfer on its one thread, side by side.
class Download : public std::enable_shared_from_this<Download> {
 public:
  Download(DownloadInputs inputs, shell::CommandCall call, DownloadFileParams params)
      : inputs_(std::move(inputs)), call_(std::move(call)), params_(std::move(params)), window_(call_.window()) {}

  InProgress& in_progress() { return in_progress_; }

  // The steps up to the first request.
  void begin() {
    toast(DownloadMessage::Started);
    auto dir = resolve_download_dir(*inputs_.config);
    if (!dir) return finish(fail(dir.error().message, DownloadMessage::CannotSave));

    // A name never leaves the directory, and a NUL in the directory's path
    // would cut it short: refused, never mended.
    auto output = download_path_in(*dir, sanitize_filename(params_.filename));
    if (!output || !is_valid_utf8(*output)) return finish(fail("Invalid output path"));
    output_ = std::move(*output);

    auto target = Url::parse(params_.url);
    if (!target) return finish(fail("Invalid URL: " + target.error().message));

    if (auto shown = window_.url()) initiator_ = *shown;
    referrer_ = verified_page_url(params_.page_url, initiator_);

    auto client = DownloadHttpClient::shared();
    if (!client) return finish(fail(client.error().message, DownloadMessage::Failed));
    client_ = *client;
    // Here rather than where the file is made: that happens on the
    // client's thread, which must not wait for the main thread.
    watch_partial_downloads(call_.app());

    current_ = std::move(*target);
    request_hop();
  }

 private:
  void toast(DownloadMessage kind) { show_toast(window_, download_message(kind, params_.language)); }

  // Asks the web view for the current hop's cookies; the answer comes on
  // the main thread and goes on to the pool.
  void request_hop() {
    if (current_->scheme() != "http" && current_->scheme() != "https")
      return finish(fail("Downloads require an HTTP(S) URL", DownloadMessage::Failed));
    address_ = current_->href(/*exclude_fragment=*/true);
    // SameSite=Strict cookies only while every hop, this one included, is
    // on the site of the page that asked: a chain that went through another
    // site is that site's request, also when it comes back.
    chain_on_site_ = chain_on_site_ && shell::same_site(address_, initiator_);
    const auto strict =
        chain_on_site_ ? shell::WindowHandle::StrictCookies::Send : shell::WindowHandle::StrictCookies::Withhold;
    window_.cookies_for(address_, strict, [self = shared_from_this()](Result<shell::WindowHandle::Cookies> cookies) {
      std::optional<std::string> header;
      if (cookies) header = cookie_header_value(*cookies);
      shell::Runtime::get().spawn_blocking([self, header] { self->send_hop(header); });
    });
  }

  void send_hop(const std::optional<std::string>& cookie) {
    const DownloadRequestHeaders h = download_request_headers(cookie, params_.user_agent, referrer_, *current_);
    // Each later hop derives its Referer from the one this hop sends.
    referrer_ = h.referer && is_visible_ascii(*h.referer) ? h.referer : std::nullopt;
    std::vector<HttpHeader> headers;
    if (h.cookie) headers.push_back({"Cookie", *h.cookie});
    if (h.user_agent) headers.push_back({"User-Agent", *h.user_agent});
    if (h.referer) headers.push_back({"Referer", *h.referer});

    decision_ = std::monostate{};
    file_.reset();
    auto self = shared_from_this();
    client_->start(
        address_, headers, [self](const HttpResponseHead& head) { return self->judge_head(head); },
        [self](HttpExchange exchange) {
          // Closing and removing the file, the toasts and the next hop's
          // cookies are no work for the client's thread.
          shell::Runtime::get().spawn_blocking([self, exchange = std::move(exchange)] { self->end_hop(exchange); });
        });
  }

  // On the client's thread: follow, refuse, or make the file and stream.
  std::optional<BodyWriter> judge_head(const HttpResponseHead& head) {
    if (is_redirect_status(head.status) && head.location) {
      if (hops_ == kMaxRedirects) {
        decision_ = Refused{fail("Download exceeded 10 redirects", DownloadMessage::Failed)};
        return std::nullopt;
      }
      if (!is_visible_ascii(*head.location)) {
        decision_ =
            Refused{fail("Invalid download redirect: failed to convert header to a str", DownloadMessage::Failed)};
        return std::nullopt;
      }
      auto next = Url::parse(*head.location, &*current_);
      if (!next) {
        decision_ = Refused{fail("Invalid download redirect: " + next.error().message, DownloadMessage::Failed)};
        return std::nullopt;
      }
      decision_ = Redirect{std::move(*next)};
      return std::nullopt;
    }
    if (head.status < 200 || head.status > 299) {
      decision_ = StatusFailure{head.status};
      return std::nullopt;
    }
    auto created = create_download_file(output_);
    if (!created) {
      decision_ = Refused{fail("Failed to create file: " + created.error().message, DownloadMessage::CannotSave)};
      return std::nullopt;
    }
    file_ = std::move(*created);
    add_partial_download(file_->path);
    decision_ = Streaming{};
    return BodyWriter([fd = file_->fd](std::string_view chunk) { return write_all(fd, chunk); });
  }

  void end_hop(const HttpExchange& exchange) {
    if (auto* redirect = std::get_if<Redirect>(&decision_)) {
      current_ = std::move(redirect->next);
      ++hops_;
      return request_hop();
    }
    if (auto* refused = std::get_if<Refused>(&decision_)) return finish(refused->failure);
    if (auto* status = std::get_if<StatusFailure>(&decision_))
      return finish(
          fail("Download failed with HTTP status " + http_status_text(status->status), DownloadMessage::Failed));
    if (!file_) return finish(fail(exchange.error, DownloadMessage::Failed));  // no response at all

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
    if (::close(file_->fd) != 0 && !failure)
      failure =
          fail(std::string("Failed to finish writing file: ") + std::strerror(errno), DownloadMessage::CannotSave);
    if (failure) {
      // Removed before it leaves the registry, so that the program's end
      // in between cannot leave it behind.
      if (::unlink(file_->path.c_str()) != 0 && errno != ENOENT)
        log_line("Failed to remove partial download {}: {}", file_->path, std::strerror(errno));
      remove_partial_download(file_->path);
      return finish(*failure);
    }
    // Complete, unless the program's end has just removed it.
    if (!remove_partial_download(file_->path)) return finish(fail("Download interrupted: the program is ending"));
    notify_download_finished(*inputs_.last_download, window_, file_->path, params_.language);
    call_.resolve(nullptr);
  }

  void finish(const Failure& failure) {
    if (failure.toast) toast(*failure.toast);
    call_.reject(failure.text);
  }

  DownloadInputs inputs_;
  shell::CommandCall call_;
  DownloadFileParams params_;
  shell::WindowHandle window_;
  InProgress in_progress_;

  std::string output_;                    // directory and cleaned name
  std::optional<std::string> initiator_;  // the address the window shows
  std::optional<std::string> referrer_;   // the referrer source of the next hop
  DownloadHttpClient* client_ = nullptr;
  std::optional<Url> current_;  // the current hop's address
  std::string address_;         // and as text, without fragment
  int hops_ = 0;                // redirects followed
  bool chain_on_site_ = true;
  // Set by judge_head on the client's thread, read by end_hop after it.
  HopDecision decision_;
  std::optional<CreatedFile> file_;
};

}  // namespace

void download_file(const DownloadInputs& inputs, const shell::CommandCall& call,
                   const page_commands::DownloadFile& args) {
  if (!inputs.allowances->take(call.window().label())) return call.reject(kTooManyDownloadsText);
  auto download = std::make_shared<Download>(inputs, call, args.params);
  if (!download->in_progress().admit()) return call.reject("Too many downloads at once");
  shell::Runtime::get().spawn_blocking([download] { download->begin(); });
}

}  // namespace zorv
