// The download client: one HTTP(S) client per process (libcurl), built on
// first use and kept until the process ends. It never follows redirects and
// never adds a Referer, cookies or a user agent of its own: the download
// command does all of that per hop. No time-outs apply, the configured
// `proxy_url` is not used (the standard proxy variables of the environment
// are, as for any program of the user's), and only http and https are
// spoken. Connections, DNS answers and TLS sessions are shared by every
// download of the process.
//
// An exchange blocks the calling thread until it ends: call it from a
// thread of the download's own, never from the main thread or the runtime.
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

class DownloadHttpClient {
 public:
  // The process's client; the first call builds it (concurrent first calls
  // wait for that one build). A failed build is kept and never retried:
  // "Failed to build download HTTP client: {}".
  static Result<DownloadHttpClient*> shared();

  // A GET of `url` carrying exactly `headers` besides the client's own
  // protocol headers (Host, Accept). A header with an empty value is sent
  // empty. Blocks until the exchange ends.
  HttpExchange get(const std::string& url, const std::vector<HttpHeader>& headers, const HeadHandler& on_head);

 private:
  DownloadHttpClient() = default;
  struct Impl;
  Impl* impl_ = nullptr;
};

}  // namespace zorv
