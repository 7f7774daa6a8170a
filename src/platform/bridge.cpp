#include "platform/bridge.hpp"

#include <brotli/decode.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "base/glib_ptr.hpp"
#include "base/log.hpp"
#include "base/text.hpp"
#include "core/url.hpp"
#include "platform/asset_scheme.hpp"
#include "platform/error_documents.hpp"
#include "platform/invoke.hpp"
#include "platform/page_questions.hpp"
#include "platform/runtime.hpp"
#include "platform/shell_commands.hpp"
#include "protocol/bridge_protocol.hpp"

namespace zorv::shell {

namespace {

namespace proto = bridge_protocol;

struct BridgeData {
  AppHandle app;
  WindowHandle window;
};

void reply(WebKitUserMessage* message, bool ok, const std::string& json) {
  WebKitUserMessage* r = webkit_user_message_new(proto::kInvokeMessage, g_variant_new("(bs)", ok, json.c_str()));
  webkit_user_message_send_reply(message, r);
}

// The origin a call is judged by: the local asset origin, a tuple origin of
// a web address, or none (about:, data:, anything opaque).
std::optional<std::string> origin_key(const Url& url) {
  if (url.scheme() == kAssetScheme) {
    if (url.host() != kAssetHost) return std::nullopt;
    return std::string(kAssetScheme) + "://" + kAssetHost;
  }
  if (url.has_opaque_origin()) return std::nullopt;
  return url.origin();
}

std::optional<std::string> origin_key(const std::string& uri) {
  auto url = Url::parse(uri);
  if (!url) return std::nullopt;
  return origin_key(*url);
}

// A call counts only when the document that made it, the main frame when it
// was sent and the view now all stand on one origin: a document that is
// being replaced cannot speak for its successor. `frame` is frame_uri
// parsed; the three addresses are as a rule one text, parsed once.
bool same_document_origin(const std::string& document_uri, const std::string& frame_uri, const Url* frame,
                          const char* view_uri) {
  auto frame_key = frame ? origin_key(*frame) : std::nullopt;
  if (!frame_key || !view_uri) return false;
  auto key_of = [&](const std::string& uri) { return uri == frame_uri ? frame_key : origin_key(uri); };
  return key_of(document_uri) == frame_key && key_of(view_uri) == frame_key;
}

// The origin of a page address already parsed (null when it does not parse).
acl::Origin origin_of(const AppContext& context, const std::string& frame_uri, const Url* url) {
  // Local content is what the asset scheme really serves: an address on it
  // that names no asset (the error page of a failed local load stands under
  // such an address) is not local.
  if (url && url->scheme() == kAssetScheme && url->host() == kAssetHost && !url->has_opaque_path()) {
    std::string path = url->path();
    if (context.assets.get(path.empty() ? "/" : path)) return acl::Origin{true, frame_uri};
  }
  return acl::Origin{false, frame_uri};
}

// The refusal text never carries more than a short piece of what the page sent.
std::string refusal(const std::string& command) { return acl::refusal_text(short_prefix(command)); }

// Frames asking for windows or dialogs at once (a window.open inside
// another one's arguments); more are forgotten from the oldest.
constexpr std::size_t kKeptCalls = 16;
template <class Calls>
void push_call(Calls& calls, FrameCall call, std::size_t most) {
  if (calls.size() >= most) calls.erase(calls.begin());
  calls.push_back(std::move(call));
}

// A call's announcement: "(bbs)", its two flags and the document's origin
// (and "(bbst)", its id too).
FrameCall announced(GVariant* params, bool FrameCall::*second) {
  gboolean service = FALSE, flag = FALSE;
  g_variant_get_child(params, 0, "b", &service);
  g_variant_get_child(params, 1, "b", &flag);
  FrameCall call{service == TRUE, false, false, origin_in(params, 2)};
  call.*second = flag == TRUE;
  if (g_variant_n_children(params) > 3) g_variant_get_child(params, 3, "t", &call.document);
  return call;
}

// What the extension says of documents: who asks for a window or a dialog
// now, who is asked whether its frame may be left, which document the top
// frame shows, and what it refused. True when the message was one of these.
bool note_frame_message(WindowCore& core, const char* name, GVariant* params) {
  const auto is = [&](const char* message, const char* signature) {
    return g_strcmp0(name, message) == 0 && params && g_variant_is_of_type(params, G_VARIANT_TYPE(signature));
  };
  if (is(proto::kOpeningMessage, proto::kOpeningSignature)) {
    push_call(core.opening, announced(params, &FrameCall::activated), kKeptCalls);
    return true;
  }
  if (is(proto::kDialogMessage, proto::kDialogSignature)) {
    push_call(core.dialogs, announced(params, &FrameCall::top), kKeptCalls);
    return true;
  }
  if (is(proto::kLeavingMessage, proto::kLeavingSignature)) {
    core.leaving = announced(params, &FrameCall::activated);
    return true;
  }
  if (is(proto::kClickMessage, proto::kClickSignature)) {
    std::uint64_t click = 0;
    g_variant_get(params, "(t)", &click);
    core.click = click;
    return true;
  }
  if (is(proto::kClickDoneMessage, proto::kClickSignature)) {
    std::uint64_t click = 0;
    g_variant_get(params, "(t)", &click);
    if (core.click == click) core.click.reset();
    return true;
  }
  if (is(proto::kTopDocumentMessage, proto::kTopDocumentSignature)) {
    gboolean service = FALSE;
    g_variant_get(params, "(b&s)", &service, nullptr);
    core.top_document = TopDocument{origin_in(params, 1), service == TRUE};
    // Whatever the page before was doing is over.
    core.click.reset();
    if (core.retitle) core.retitle();
    return true;
  }
  if (g_strcmp0(name, proto::kOpenedMessage) == 0) {
    if (!core.opening.empty()) core.opening.pop_back();
    return true;
  }
  if (g_strcmp0(name, proto::kDialogDoneMessage) == 0) {
    if (!core.dialogs.empty()) core.dialogs.pop_back();
    return true;
  }
  if (is(proto::kRefusedMessage, proto::kRefusedSignature)) {
    guchar kind = 0;
    g_variant_get(params, "(y&s)", &kind, nullptr);
    const std::string origin = short_prefix(origin_in(params, 1));
    if (kind == static_cast<guchar>(proto::Refused::Dialog))
      log_line("Refused a dialog that a frame of {} in {} asked for without the user's input", origin, core.label);
    else
      log_line("Refused a new window that a frame of {} in {} asked for without the user's input", origin, core.label);
    return true;
  }
  for (const char* known :
       {proto::kOpeningMessage, proto::kDialogMessage, proto::kLeavingMessage, proto::kRefusedMessage,
        proto::kTopDocumentMessage, proto::kClickMessage, proto::kClickDoneMessage})
    if (g_strcmp0(name, known) == 0) return true;
  return false;
}

gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer data) {
  auto* bridge = static_cast<BridgeData*>(data);
  const char* name = webkit_user_message_get_name(message);
  if (auto core = bridge->window.core();
      core && note_frame_message(*core, name, webkit_user_message_get_parameters(message)))
    return TRUE;
  if (g_strcmp0(name, proto::kLabelMessage) == 0) {
    WebKitUserMessage* r =
        webkit_user_message_new(proto::kLabelMessage, g_variant_new_string(bridge->window.label().c_str()));
    webkit_user_message_send_reply(message, r);
    return TRUE;
  }
  if (g_strcmp0(name, proto::kInvokeMessage) != 0) return FALSE;
  GVariant* params = webkit_user_message_get_parameters(message);
  if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE(proto::kInvokeSignature))) {
    reply(message, false, nlohmann::json(proto::kMalformedInvoke).dump());
    return TRUE;
  }
  const char *command_text, *args, *document_uri, *frame_uri;
  gsize command_size = 0, args_size = 0;
  GVariantPtr command_value(g_variant_get_child_value(params, 0));
  command_text = g_variant_get_string(command_value.get(), &command_size);
  GVariantPtr args_value(g_variant_get_child_value(params, 1));
  args = g_variant_get_string(args_value.get(), &args_size);
  g_variant_get_child(params, 2, "&s", &document_uri);
  g_variant_get_child(params, 3, "&s", &frame_uri);

  auto invoke = std::make_shared<Invoke>();
  invoke->app = bridge->app;
  invoke->window = bridge->window;
  // The message is held until the one answer (Invoke answers exactly
  // once) has gone out on the main thread.
  invoke->respond = [message = ref_object(message).release()](bool ok, std::string json) {
    run_on_main([message, ok, json = std::move(json)] {
      GObjectPtr<WebKitUserMessage> held(message);
      reply(held.get(), ok, json);
    });
  };

  std::string command(command_text, command_size);
  invoke->command = short_prefix(command);
  if (!proto::valid_command_name(command)) {
    invoke->reject(proto::kRefusedBadName);
    return TRUE;
  }
  invoke->command = command;
  if (args_size > proto::kMaxArgumentBytes) {
    invoke->reject(proto::kRefusedTooLarge);
    return TRUE;
  }
  const std::string frame_address(frame_uri);
  const auto parsed_frame = Url::parse(frame_address);
  const Url* frame = parsed_frame ? &*parsed_frame : nullptr;
  if (!same_document_origin(document_uri, frame_address, frame, webkit_web_view_get_uri(view))) {
    invoke->reject(refusal(command));
    return TRUE;
  }

  const std::string& label = bridge->window.label();
  acl::Origin origin = origin_of(bridge->app->context(), frame_address, frame);
  if (origin.local && is_error_document_address(view, frame_uri)) origin = acl::Origin{false, frame_uri};
  auto allowed = bridge->app->context().authority->check(command, label, label, origin);
  if (!allowed) {
    invoke->reject(refusal(command));
    return TRUE;
  }
  auto parsed = parse_page_arguments(std::string_view(args, args_size));
  invoke->args = std::move(parsed.value);
  invoke->repeated_keys = std::move(parsed.repeated);

  if (shell_commands::is_shell_command(command)) {
    const auto& shell = bridge->app->shell_command_handler();
    if (!shell || !shell(invoke)) invoke->reject(command + " is not available in this application");
    return TRUE;
  }
  const auto& handler = bridge->app->command_handler();
  if (!handler || !handler(invoke)) invoke->reject("command " + command + " not found");
  return TRUE;
}

// An asset that is an HTML document is served as one whatever its name;
// otherwise its name decides.
std::string asset_mime_type(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string mime = "application/octet-stream";
  gboolean uncertain = FALSE;
  GCharPtr by_data(g_content_type_guess(nullptr, bytes.data(), bytes.size(), &uncertain));
  GCharPtr by_data_mime(by_data ? g_content_type_get_mime_type(by_data.get()) : nullptr);
  if (by_data_mime && g_strcmp0(by_data_mime.get(), "text/html") == 0) {
    mime = by_data_mime.get();
  } else {
    GCharPtr by_name(g_content_type_guess(path.c_str(), nullptr, 0, nullptr));
    GCharPtr by_name_mime(by_name ? g_content_type_get_mime_type(by_name.get()) : nullptr);
    if (by_name_mime) mime = by_name_mime.get();
  }
  return mime;
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto* app = static_cast<App*>(data);
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty()) path = "/";
  auto stored = app->context().assets.get(path);
  if (!stored) {
    GErrorPtr err(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found: %s", path.c_str()));
    webkit_uri_scheme_request_finish_error(request, err.get());
    return;
  }
  // Stored Brotli-compressed; decompressed as it is served.
  std::vector<uint8_t> out;
  BrotliDecoderState* st = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  size_t avail_in = stored->size();
  const uint8_t* next_in = stored->data();
  BrotliDecoderResult r = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t buf[65536];
    size_t avail_out = sizeof buf;
    uint8_t* next_out = buf;
    r = BrotliDecoderDecompressStream(st, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.insert(out.end(), buf, next_out);
  }
  BrotliDecoderDestroyInstance(st);
  if (r != BROTLI_DECODER_RESULT_SUCCESS) {
    GErrorPtr err(g_error_new(G_IO_ERROR, G_IO_ERROR_INVALID_DATA, "damaged asset: %s", path.c_str()));
    webkit_uri_scheme_request_finish_error(request, err.get());
    return;
  }
  GBytesPtr bytes(g_bytes_new(out.data(), out.size()));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(out.size()),
                                   asset_mime_type(path, out).c_str());
}

void on_initialize_extensions(WebKitWebContext* context, gpointer data) {
  std::string dir = web_extension_directory();
  if (dir.empty()) {
    log_line("The page bridge is missing; pages cannot call native commands.");
    return;
  }
  webkit_web_context_set_web_extensions_directory(context, dir.c_str());
  // Each web process learns who counts as the service.
  const auto* app = static_cast<const App*>(data);
  GVariantBuilder sites;
  g_variant_builder_init(&sites, G_VARIANT_TYPE(proto::kServiceSitesSignature));
  for (const auto& site : app->service_sites()) g_variant_builder_add(&sites, "s", site.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(context, g_variant_builder_end(&sites));
}

}  // namespace

acl::Origin origin_of(const AppContext& context, const std::string& frame_uri) {
  auto url = Url::parse(frame_uri);
  return origin_of(context, frame_uri, url ? &*url : nullptr);
}

std::string web_extension_directory() {
  GCharPtr exe(g_file_read_link("/proc/self/exe", nullptr));
  if (!exe) return {};
  GCharPtr dir(g_path_get_dirname(exe.get()));
  for (const char* rel : {"web-extension", "../web-extension", "../lib/zorv-quarn/web-extension"}) {
    GCharPtr candidate(g_build_filename(dir.get(), rel, "libzorv-web-extension.so", nullptr));
    if (g_file_test(candidate.get(), G_FILE_TEST_EXISTS)) {
      GCharPtr d(g_build_filename(dir.get(), rel, nullptr));
      return to_string(GCharPtr(g_canonicalize_filename(d.get(), nullptr)));
    }
  }
  return {};
}

void configure_web_context(App& app, WebKitWebContext* context) {
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(on_initialize_extensions), &app);
  webkit_web_context_register_uri_scheme(context, kAssetScheme, serve_asset, &app, nullptr);
}

void attach_page_bridge(App& app, const WindowHandle& window) {
  WebKitWebView* view = window.webkit_view();
  if (!view) return;
  // The web process asks for the page's label itself (also after a crash,
  // from the new process), and sends the page's calls.
  auto* data = new BridgeData{app.handle(), window};
  g_signal_connect_data(
      view, "user-message-received", G_CALLBACK(on_user_message), data,
      [](gpointer d, GClosure*) { delete static_cast<BridgeData*>(d); }, G_CONNECT_DEFAULT);
}

}  // namespace zorv::shell
