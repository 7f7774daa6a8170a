// The download client: one HTTP(S) client per process (libcurl), built on
// first use and kept until the process ends. It never follows redirects and
// never adds a Referer, cookies or a user agent of its own: the download
// command does all of that per hop. No time-outs apply, the configured
// `proxy_url` is not used (the standard proxy variables of the environment
// are, as for any program of the user's), and only http and https are
// spoken. Connections, DNS answers and TLS sessions are shared by every
// download of the process.
//
// Exchanges run side by side on the client's one thread, as many as are
// started: none waits for another, and none holds a thread of its caller.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zorv {

struct HttpHeader {
  std::string name, value;
};

// The final response, as soon as its headers are in.
struct HttpResponseHead {
  long status = 0;
  // The first Location header's value, bytes as received (blanks around
  // it trimmed).
  std::optional<std::string> location;
};

// Takes one chunk of the body; an error ends the exchange.
using BodyWriter = std::function<Result<void>(std::string_view chunk)>;

// Sees the final response's head and returns the writer for its body, or
// none to end the exchange without reading the body.
using HeadHandler = std::function<std::optional<BodyWriter>(const HttpResponseHead&)>;

struct HttpExchange {
  enum class End {
    Complete,       // the whole body was read and written
    Stopped,        // the head handler took no body
    SendFailed,     // no response came: the client's error text
    ReceiveFailed,  // the body broke off or could not be read: the client's error text
    WriteFailed,    // the writer failed: its error text
  };
  End end = End::Complete;
  std::string error;
};

// How an exchange ended.
using EndHandler = std::function<void(HttpExchange)>;

class DownloadHttpClient {
 public:
  // The process's client; the first call builds it (concurrent first calls
  // wait for that one build). A failed build is kept and never retried:
  // "Failed to build download HTTP client: {}".
  static Result<DownloadHttpClient*> shared();

  // Starts a GET of `url` carrying exactly `headers` besides the client's
  // own protocol headers (Host, Accept) and returns at once. A header with
  // an empty value is sent empty. `on_head`, the body's writer and `on_end`
  // run on the client's thread, where every exchange runs: none of them may
  // wait for long (for the main thread above all). `on_end` comes once,
  // last; when the exchange cannot even start, at once on the caller's
  // thread.
  void start(const std::string& url, const std::vector<HttpHeader>& headers, HeadHandler on_head, EndHandler on_end);

 private:
  DownloadHttpClient() = default;
  struct Impl;
  Impl* impl_ = nullptr;
};

}  // namespace zorv
