#include "features/downloads/http_client.hpp"

#include <pthread.h>
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "features/downloads/curl_library.hpp"

namespace zorv {

namespace {

// The library's entry points, set before the client is first handed out
// (every use below comes after that).
const CurlLibrary* lib = nullptr;

// No time-out for connecting: the client cannot say "none" here (0 means
// its default of five minutes), so a year stands for it.
constexpr long kConnectTimeoutMs = 365L * 24 * 60 * 60 * 1000;
// Bytes read from a connection at a time, and so the largest chunk handed
// to a writer. A download never holds more of its body than this.
constexpr long kBufferSize = 256 * 1024;

std::string trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return std::string(text);
}

bool header_name_is(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  return true;
}

// Writing to a closed connection or past the file-size limit must give an
// error to handle, not a signal that ends the program: both are blocked on
// the client's thread, where every socket and file write happens.
void block_write_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  sigaddset(&set, SIGXFSZ);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

// One exchange, from start() to its end on the client's thread.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char error_buffer[CURL_ERROR_SIZE] = {};
  HeadHandler on_head;
  EndHandler on_end;

  // Touched by the client's thread only.
  HttpResponseHead head;
  bool head_done = false;
  bool stopped = false;
  std::optional<BodyWriter> writer;
  std::optional<std::string> write_error;

  ~Transfer() {
    if (easy) lib->easy_cleanup(easy);
    if (headers) lib->slist_free_all(headers);
  }

  std::string client_error(CURLcode code) const {
    std::string text = lib->easy_strerror(code);
    if (error_buffer[0] != '\0') text += std::string(": ") + error_buffer;
    return text;
  }

  HttpExchange outcome(CURLcode result) const {
    if (stopped) return {HttpExchange::End::Stopped, {}};
    if (write_error) return {HttpExchange::End::WriteFailed, *write_error};
    if (result != CURLE_OK)
      return {head_done ? HttpExchange::End::ReceiveFailed : HttpExchange::End::SendFailed, client_error(result)};
    if (!head_done) return {HttpExchange::End::SendFailed, "The response ended before its headers"};
    return {HttpExchange::End::Complete, {}};
  }
};

struct DownloadHttpClient::Impl {
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::deque<Transfer*> incoming;

  void run() {
    block_write_signals();
    while (true) {
      std::deque<Transfer*> added;
      {
        std::lock_guard lock(mutex);
        added.swap(incoming);
      }
      for (Transfer* t : added) {
        if (CURLMcode rc = lib->multi_add_handle(multi, t->easy); rc != CURLM_OK) {
          std::snprintf(t->error_buffer, sizeof t->error_buffer, "%s", lib->multi_strerror(rc));
          finish(t, CURLE_FAILED_INIT);
        }
      }
      int running = 0;
      lib->multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = lib->multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        lib->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const CURLcode result = msg->data.result;
        lib->multi_remove_handle(multi, msg->easy_handle);
        finish(t, result);
      }
      // Woken by new transfers (curl_multi_wakeup) and by the connections.
      lib->multi_poll(multi, nullptr, 0, 60 * 1000, nullptr);
    }
  }

  // The exchange is over: its handle goes, then its caller hears of it.
  static void finish(Transfer* t, CURLcode result) {
    const HttpExchange exchange = t->outcome(result);
    EndHandler on_end = std::move(t->on_end);
    delete t;
    on_end(exchange);
  }

  void submit(Transfer* t) {
    {
      std::lock_guard lock(mutex);
      incoming.push_back(t);
    }
    lib->multi_wakeup(multi);
  }
};

namespace {

size_t on_header_line(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Trailers after a chunked body change nothing.
  if (t->head_done) return n;
  const std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // A new response (after an informational one): its own headers.
    t->head.location.reset();
    return n;
  }
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    lib->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) return n;  // the final response follows
    t->head.status = status;
    t->head_done = true;
    t->writer = t->on_head(t->head);
    if (!t->writer) {
      t->stopped = true;
      return 0;  // ends the transfer without reading the body
    }
    return n;
  }
  if (!t->head.location && header_name_is(line, "location")) t->head.location = trim_blanks(line.substr(9));
  return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (!t->writer) return 0;
  if (auto r = (*t->writer)(std::string_view(data, n)); !r) {
    t->write_error = r.error().message;
    return n == 0 ? CURL_WRITEFUNC_ERROR : 0;
  }
  return n;
}

}  // namespace

Result<DownloadHttpClient*> DownloadHttpClient::shared() {
  static std::once_flag once;
  static Result<DownloadHttpClient*> client = Error("not built");
  std::call_once(once, [] {
    auto fail = [](const std::string& why) {
      client = Error(ErrorKind::Other, "Failed to build download HTTP client: " + why);
    };
    auto opened = CurlLibrary::open();
    if (!opened) return fail(opened.error().message);
    lib = *opened;
    if (CURLcode rc = lib->global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) return fail(lib->easy_strerror(rc));
    const curl_version_info_data* info = lib->version_info(CURLVERSION_NOW);
    bool has_http = false;
    for (const char* const* p = info ? info->protocols : nullptr; p && *p; ++p)
      if (std::string_view(*p) == "http") has_http = true;
    if (!has_http) return fail("the HTTP library speaks no HTTP");
    CURLM* multi = lib->multi_init();
    if (!multi) return fail("cannot make a transfer set");
    // Lives as long as the process: transfers may run until its very end.
    auto* made = new DownloadHttpClient();
    made->impl_ = new Impl();
    made->impl_->multi = multi;
    try {
      std::thread([impl = made->impl_] { impl->run(); }).detach();
    } catch (const std::system_error& e) {
      return fail(e.what());
    }
    client = made;
  });
  return client;
}

void DownloadHttpClient::start(const std::string& url, const std::vector<HttpHeader>& headers, HeadHandler on_head,
                               EndHandler on_end) {
  auto t = std::make_unique<Transfer>();
  t->on_head = std::move(on_head);
  t->on_end = std::move(on_end);
  t->easy = lib->easy_init();
  if (!t->easy) return t->on_end({HttpExchange::End::SendFailed, "Failed to start the request"});
  for (const auto& h : headers) {
    // "Name;" is how the client is told to send a header with no value.
    const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    curl_slist* next = lib->slist_append(t->headers, line.c_str());
    if (!next) return t->on_end({HttpExchange::End::SendFailed, "Out of memory"});
    t->headers = next;
  }
  CURL* e = t->easy;
  lib->easy_setopt(e, CURLOPT_URL, url.c_str());
  lib->easy_setopt(e, CURLOPT_HTTPGET, 1L);
  lib->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  lib->easy_setopt(e, CURLOPT_AUTOREFERER, 0L);
  lib->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  lib->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  // A peer that vanished is found out; a slow one is never cut off.
  lib->easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
  lib->easy_setopt(e, CURLOPT_BUFFERSIZE, kBufferSize);
  lib->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  lib->easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  lib->easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header_line);
  lib->easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  lib->easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
  lib->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  lib->easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
  lib->easy_setopt(e, CURLOPT_PRIVATE, t.get());
  // From here on the client's thread owns it.
  impl_->submit(t.release());
}

}  // namespace zorv
