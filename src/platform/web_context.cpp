/*
 * Creates and caches one web context per distinct WebContextKey. The first call for a key builds a
 * website data manager from the key's settings and wraps it in a context. It then hands that
 * context to the application's configuration and download watching, and stores it. Each later call
 * with an equal key returns the same pointer.
 */
#include "platform/web_context.hpp"

#include <webkit2/webkit2.h>

#include <map>
#include <tuple>

#include "base/glib_ptr.hpp"
#include "platform/app.hpp"
#include "platform/bridge.hpp"
#include "platform/downloads.hpp"

namespace zorv::shell {

// Compares the four fields in order, so keys are equal, and share a context, only when all four
// match.
bool WebContextKey::operator<(const WebContextKey& o) const {
  return std::tie(data_dir, incognito, proxy, ignore_tls_errors) <
         std::tie(o.data_dir, o.incognito, o.proxy, o.ignore_tls_errors);
}

WebKitWebContext* web_context_for(App& app, const WebContextKey& key) {
  // Entries are never removed, so returned pointers stay valid; the map has no lock, hence main
  // thread only.
  static std::map<WebContextKey, WebKitWebContext*> contexts;
  if (auto it = contexts.find(key); it != contexts.end()) return it->second;

  GObjectPtr<WebKitWebsiteDataManager> manager;
  // An empty data directory forces an ephemeral manager even without incognito, so nothing is
  // written to disk.
  if (key.incognito || key.data_dir.empty()) {
    manager.reset(webkit_website_data_manager_new_ephemeral());
  } else {
    std::string cache = key.data_dir + "/cache";
    manager.reset(webkit_website_data_manager_new("base-data-directory", key.data_dir.c_str(), "base-cache-directory",
                                                  cache.c_str(), nullptr));
  }
  if (!key.incognito && !key.data_dir.empty()) {
    // Without this the engine keeps cookies in memory only, and every start
    // would sign the user out of the service.
    std::string cookies = key.data_dir + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                                 cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  if (!key.proxy.empty()) {
    OwnedPtr<WebKitNetworkProxySettings, webkit_network_proxy_settings_free> proxy(
        webkit_network_proxy_settings_new(key.proxy.c_str(), nullptr));
    webkit_website_data_manager_set_network_proxy_settings(manager.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                           proxy.get());
  }
  if (key.ignore_tls_errors)
    webkit_website_data_manager_set_tls_errors_policy(manager.get(), WEBKIT_TLS_ERRORS_POLICY_IGNORE);

  WebKitWebContext* ctx = webkit_web_context_new_with_website_data_manager(manager.get());
  webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_WEB_BROWSER);
  configure_web_context(app, ctx);
  watch_downloads(ctx, app.download_hooks());
  contexts.emplace(key, ctx);
  return ctx;
}

}  // namespace zorv::shell
