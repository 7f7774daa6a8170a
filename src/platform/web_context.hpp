// Web contexts shared by the windows: one per data directory, privacy mode
// and network settings, so that windows of one kind share cookies and caches.
#pragma once

#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace zorv::shell {

class App;

struct WebContextKey {
  std::string data_dir;
  bool incognito = false;
  std::string proxy;  // empty: the system's settings
  bool ignore_tls_errors = false;
  bool operator<(const WebContextKey& o) const;
};

// Main thread only. The context lives for the rest of the process.
WebKitWebContext* web_context_for(App& app, const WebContextKey& key);

}  // namespace zorv::shell
