/*
 * Connects the shell's windows to their web content processes. configure_web_context points each
 * new web process at the page bridge extension and serves the asset scheme, decompressing each
 * stored asset and choosing its MIME type. attach_page_bridge listens on one window's view for
 * invoke messages and tells the page its window label. Each call passes the authority check, using
 * the window label and the origin of the calling frame, before its JSON arguments are parsed. It
 * then goes to the shell's own commands or to the app's command handler, and the answer is sent
 * back as the message's reply on the main loop.
 */
#include "shell/bridge.hpp"

#include <brotli/decode.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <vector>

#include "shell/invoke.hpp"
#include "shell/runtime.hpp"
#include "shell/shell_commands.hpp"
#include "shell/window_builder.hpp"

namespace zorv::shell {

namespace {

// These names and the "(sss)" and "(bs)" parameter shapes must match what the web extension sends
// and expects.
constexpr const char* kInvokeMessage = "zorv:invoke";
constexpr const char* kLabelMessage = "zorv:label";

// One per attached view. It is freed by the signal's destroy notify, not by the handler.
struct BridgeData {
  AppHandle app;
  WindowHandle window;
};

std::string scheme_of(const std::string& uri) {
  auto colon = uri.find(':');
  if (colon == std::string::npos) return {};
  std::string s = uri.substr(0, colon);
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The reply carries a success flag and a JSON text, which the extension's reply handler unpacks
// with "(bs)".
void reply(WebKitUserMessage* message, bool ok, const std::string& json) {
  WebKitUserMessage* r = webkit_user_message_new(kInvokeMessage, g_variant_new("(bs)", ok, json.c_str()));
  webkit_user_message_send_reply(message, r);
}

// Returns FALSE only for other message names, so other handlers still see them. Every invoke
// message gets exactly one reply, including the malformed ones.
gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  auto* bridge = static_cast<BridgeData*>(data);
  if (g_strcmp0(webkit_user_message_get_name(message), kInvokeMessage) != 0) return FALSE;
  GVariant* params = webkit_user_message_get_parameters(message);
  if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE("(sss)"))) {
    reply(message, false, "\"malformed page call\"");
    return TRUE;
  }
  const char *command, *args, *frame_uri;
  g_variant_get(params, "(&s&s&s)", &command, &args, &frame_uri);

  auto invoke = std::make_shared<Invoke>();
  invoke->command = command;
  invoke->app = bridge->app;
  invoke->window = bridge->window;
  // The extra reference keeps the message alive past this handler. It is dropped inside the task
  // that sends the reply, on the main loop, whichever thread calls respond.
  g_object_ref(message);
  invoke->respond = [message](bool ok, std::string json) {
    run_on_main([message, ok, json = std::move(json)] {
      reply(message, ok, json);
      g_object_unref(message);
    });
  };

  const std::string& label = bridge->window.label();
  // A refused call is rejected with the authority's message before its arguments are even parsed.
  auto allowed = bridge->app->context().authority->check(command, label, label, origin_of(frame_uri));
  if (!allowed) {
    invoke->reject(allowed.error().message);
    return TRUE;
  }
  // Parsed without exceptions. Text that is not JSON, such as "{", becomes null rather than a
  // rejection.
  auto parsed = nlohmann::json::parse(args, nullptr, false);
  invoke->args = parsed.is_discarded() ? nlohmann::json() : std::move(parsed);

  std::string name = command;
  // This is a prefix test: "plugin:x" goes to the shell's commands instead of the app's handler.
  if (name.rfind("plugin:", 0) == 0) {
    handle_shell_command(*bridge->app, invoke);
    return TRUE;
  }
  const auto& handler = bridge->app->command_handler();
  // A missing handler, or one that returns false, leads to a "command … not found" rejection.
  if (!handler || !handler(invoke)) invoke->reject("command " + name + " not found");
  return TRUE;
}

// An asset that is an HTML document is served as one whatever its name;
// otherwise its name decides.
std::string asset_mime_type(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Only a content guess of text/html wins. Otherwise the name decides, so "/app.js" is typed by
  // its extension, and octet-stream remains when neither guess gives a MIME type.
  std::string mime = "application/octet-stream";
  gboolean uncertain = FALSE;
  gchar* by_data = g_content_type_guess(nullptr, bytes.data(), bytes.size(), &uncertain);
  gchar* by_data_mime = by_data ? g_content_type_get_mime_type(by_data) : nullptr;
  if (by_data_mime && g_strcmp0(by_data_mime, "text/html") == 0) {
    mime = by_data_mime;
  } else {
    gchar* by_name = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
    gchar* by_name_mime = by_name ? g_content_type_get_mime_type(by_name) : nullptr;
    if (by_name_mime) mime = by_name_mime;
    g_free(by_name_mime);
    g_free(by_name);
  }
  g_free(by_data_mime);
  g_free(by_data);
  return mime;
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto* app = static_cast<App*>(data);
  std::string path = webkit_uri_scheme_request_get_path(request);
  // An empty request path is looked up as "/".
  if (path.empty()) path = "/";
  auto stored = app->context().assets.get(path);
  if (!stored) {
    GError* err = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found: %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  // Stored Brotli-compressed; decompressed as it is served.
  std::vector<uint8_t> out;
  // The whole input is given at once, and each pass drains up to 64 KiB of output. A 150 KiB asset
  // takes three passes. Truncated data ends the loop with a result other than success and is
  // refused below.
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
    GError* err = g_error_new(G_IO_ERROR, G_IO_ERROR_INVALID_DATA, "damaged asset: %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  // The stream holds its own reference to the bytes, so both local references can be dropped once
  // the request is finished.
  GBytes* bytes = g_bytes_new(out.data(), out.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(out.size()), asset_mime_type(path, out).c_str());
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void on_initialize_extensions(WebKitWebContext* context, gpointer) {
  std::string dir = web_extension_directory();
  // Pages still load without the extension, but they get no bridge object.
  if (dir.empty()) {
    std::fprintf(stderr, "[Zorv] The page bridge is missing; pages cannot call native commands.\n");
    return;
  }
  webkit_web_context_set_web_extensions_directory(context, dir.c_str());
}

}  // namespace

acl::Origin origin_of(const std::string& frame_uri) {
  // Only the scheme decides whether the caller counts as the app's own content; the full URI is
  // passed on unchanged.
  if (scheme_of(frame_uri) == kAssetScheme) return acl::Origin{true, frame_uri};
  return acl::Origin{false, frame_uri};
}

std::string web_extension_directory() {
  // Looks in three places next to the executable, in order, and the first one holding the
  // extension library wins. The result is an empty string when /proc/self/exe cannot be read or
  // none matches.
  gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (!exe) return {};
  gchar* dir = g_path_get_dirname(exe);
  g_free(exe);
  std::string found;
  for (const char* rel : {"web-extension", "../web-extension", "../lib/zorv-quarn/web-extension"}) {
    gchar* candidate = g_build_filename(dir, rel, "libzorv-web-extension.so", nullptr);
    bool exists = g_file_test(candidate, G_FILE_TEST_EXISTS);
    g_free(candidate);
    if (exists) {
      gchar* d = g_build_filename(dir, rel, nullptr);
      gchar* canon = g_canonicalize_filename(d, nullptr);
      found = canon;
      g_free(canon);
      g_free(d);
      break;
    }
  }
  g_free(dir);
  return found;
}

void configure_web_context(App& app, WebKitWebContext* context) {
  // This takes effect only if connected before the context launches a web process.
  g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(on_initialize_extensions), nullptr);
  webkit_web_context_register_uri_scheme(context, kAssetScheme, serve_asset, &app, nullptr);
}

void attach_page_bridge(App& app, const WindowHandle& window) {
  WebKitWebView* view = window.webkit_view();
  if (!view) return;
  // The label is sent after the handler is connected, and no reply is awaited.
  auto* data = new BridgeData{app.handle(), window};
  g_signal_connect_data(view, "user-message-received", G_CALLBACK(on_user_message), data,
                        [](gpointer d, GClosure*) { delete static_cast<BridgeData*>(d); }, G_CONNECT_DEFAULT);
  webkit_web_view_send_message_to_page(
      view, webkit_user_message_new(kLabelMessage, g_variant_new_string(window.label().c_str())), nullptr, nullptr,
      nullptr);
}

}  // namespace zorv::shell
