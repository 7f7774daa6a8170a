/*
 * Sends questions to a page's web-process extension as user messages and turns each reply into a
 * Requester. ask_page parks the callback in a heap PageQuestion that on_page_answer takes back
 * when the send completes, so done runs once, with a default Requester when the reply is missing,
 * failed or not of the asker signature. Origins taken from replies are capped at kMaxOriginBytes,
 * and referrer origins come from the request's Referer header.
 */
#include "platform/page_questions.hpp"

#include <webkit2/webkit2.h>

#include <memory>

#include "base/glib_ptr.hpp"
#include "core/url.hpp"
#include "protocol/bridge_protocol.hpp"

namespace zorv::shell {

namespace {

namespace proto = bridge_protocol;

// An origin is a scheme, a host name and a port.
constexpr std::size_t kMaxOriginBytes = 1024;

struct PageQuestion {
  std::function<void(Requester)> done;
};

// Any byte that is no known Asker value falls through to Unknown.
Requester::Kind kind_of(guchar asker) {
  switch (static_cast<proto::Asker>(asker)) {
    case proto::Asker::Service: return Requester::Kind::Service;
    case proto::Asker::Activated: return Requester::Kind::Activated;
    case proto::Asker::Unactivated: return Requester::Kind::Unactivated;
    case proto::Asker::Unknown: break;
  }
  return Requester::Kind::Unknown;
}

void on_page_answer(GObject* source, GAsyncResult* result, gpointer data) {
  // Owned from the start, so the question is freed on every path, a failed send included.
  std::unique_ptr<PageQuestion> question(static_cast<PageQuestion*>(data));
  GErrorPtr error;
  GObjectPtr<WebKitUserMessage> reply(
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, out_ptr(error)));
  Requester requester;
  GVariant* params = reply ? webkit_user_message_get_parameters(reply.get()) : nullptr;
  if (params && g_variant_is_of_type(params, G_VARIANT_TYPE(proto::kAskerSignature))) {
    guchar asker = 0;
    guint64 document = 0;
    // The origin string is skipped here and read by origin_in from child 1, which bounds its
    // length.
    g_variant_get(params, "(y&st)", &asker, nullptr, &document);
    requester = Requester{kind_of(asker), origin_in(params, 1), document};
  }
  question->done(std::move(requester));
}

}  // namespace

void ask_page(WebKitWebView* view, const char* question, GVariant* params, std::function<void(Requester)> done) {
  // Floating: the message takes the parameters, and sending takes the message.
  WebKitUserMessage* message = webkit_user_message_new(question, params);
  webkit_web_view_send_message_to_page(view, message, nullptr, on_page_answer, new PageQuestion{std::move(done)});
}

std::string referrer_origin(WebKitURIRequest* request) {
  SoupMessageHeaders* headers = request ? webkit_uri_request_get_http_headers(request) : nullptr;
  const char* value = headers ? soup_message_headers_get_one(headers, "Referer") : nullptr;
  auto url = Url::parse(value ? value : "");
  return url && !url->has_opaque_origin() ? url->origin() : std::string();
}

std::string origin_in(GVariant* params, int index) {
  GVariantPtr value(g_variant_get_child_value(params, index));
  gsize length = 0;
  const char* text = g_variant_get_string(value.get(), &length);
  // A longer string is dropped whole, not cut to its first 1024 bytes.
  return length <= kMaxOriginBytes ? std::string(text, length) : std::string();
}

}  // namespace zorv::shell
