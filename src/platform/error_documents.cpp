#include "platform/error_documents.hpp"

#include <webkit2/webkit2.h>

#include <set>

#include "core/url.hpp"

namespace zorv::shell {

namespace {

constexpr const char* kErrorAddresses = "zorv-error-page-addresses";

// The address as the URL parser writes it, without its fragment; empty when
// it does not parse.
std::string address_key(const std::string& uri) {
  auto url = Url::parse(uri);
  return url ? url->href(true) : std::string();
}

std::set<std::string>* addresses_of(WebKitWebView* view) {
  return static_cast<std::set<std::string>*>(g_object_get_data(G_OBJECT(view), kErrorAddresses));
}

}  // namespace

void load_error_document(WebKitWebView* view, const std::string& html, const std::string& address) {
  // Remembered for the life of the view: a call made from an error page is
  // never judged as local content, whatever address it stands under.
  auto* addresses = addresses_of(view);
  if (!addresses) {
    addresses = new std::set<std::string>;
    g_object_set_data_full(G_OBJECT(view), kErrorAddresses, addresses,
                           [](gpointer p) { delete static_cast<std::set<std::string>*>(p); });
  }
  if (auto key = address_key(address); !key.empty()) addresses->insert(key);
  webkit_web_view_load_alternate_html(view, html.c_str(), address.c_str(), address.empty() ? nullptr : address.c_str());
}

bool is_error_document_address(WebKitWebView* view, const std::string& uri) {
  auto* addresses = addresses_of(view);
  return addresses && addresses->count(address_key(uri)) > 0;
}

}  // namespace zorv::shell
