// Runs inside each web content process. It gives the top frame of every page,
// and only the top frame, the shell's page bridge object `__ZORV_IPC__`, and
// sends each call to the UI process together with the address of the frame
// that made it, as this process knows it. Subframes never get the object, so
// a frame of another origin inside a page cannot speak for that page.
#include <webkit2/webkit-web-extension.h>

#include <map>
#include <string>

namespace {

constexpr const char* kInvokeMessage = "zorv:invoke";
constexpr const char* kLabelMessage = "zorv:label";

// The window label of each page, as the UI process told us.
std::map<guint64, std::string> g_labels;

// Installs the bridge object in the page's main world and returns the
// function through which answers are settled.
constexpr const char* kGlue = R"JS(
(function (post, label) {
  'use strict';
  var pending = new Map();
  var next = 1;
  function settle(id, ok, json) {
    var p = pending.get(id);
    if (!p) return;
    pending.delete(id);
    var value;
    try { value = JSON.parse(json); } catch (e) { value = json; }
    (ok ? p.resolve : p.reject)(value);
  }
  function send(command, args, options) {
    return new Promise(function (resolve, reject) {
      var payload;
      try { payload = JSON.stringify(args === undefined ? {} : args); } catch (e) { reject(String(e)); return; }
      var id = next++;
      pending.set(id, { resolve: resolve, reject: reject });
      post(id, String(command), payload === undefined ? 'null' : payload);
    });
  }
  var currentWindow = Object.freeze(Object.defineProperty({}, 'label', { get: function () { return label(); }, enumerable: true }));
  var ipc = Object.freeze({ send: send, metadata: Object.freeze({ currentWindow: currentWindow }) });
  Object.defineProperty(window, '__ZORV_IPC__', { value: ipc });
  return settle;
})
)JS";

struct FrameBridge {
  WebKitWebPage* page;  // not owned; the page outlives its frames' contexts
  JSCValue* settle = nullptr;
};

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<std::pair<JSCValue*, double>*>(data);
  GError* err = nullptr;
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &err);
  gboolean ok = FALSE;
  const char* json = "\"native bridge error\"";
  GVariant* params = reply ? webkit_user_message_get_parameters(reply) : nullptr;
  if (params && g_variant_is_of_type(params, G_VARIANT_TYPE("(bs)"))) g_variant_get(params, "(b&s)", &ok, &json);
  else if (err) ok = FALSE;
  JSCValue* r = jsc_value_function_call(call->first, G_TYPE_DOUBLE, call->second, G_TYPE_BOOLEAN, ok, G_TYPE_STRING,
                                        json, G_TYPE_NONE);
  if (r) g_object_unref(r);
  if (reply) g_object_unref(reply);
  g_clear_error(&err);
  g_object_unref(call->first);
  delete call;
}

void post(double id, const char* command, const char* args, gpointer data) {
  auto* bridge = static_cast<FrameBridge*>(data);
  if (!bridge->settle || !command || !args) return;
  WebKitFrame* main = webkit_web_page_get_main_frame(bridge->page);
  const char* uri = main ? webkit_frame_get_uri(main) : nullptr;
  WebKitUserMessage* msg =
      webkit_user_message_new(kInvokeMessage, g_variant_new("(sss)", command, args, uri ? uri : ""));
  auto* call = new std::pair<JSCValue*, double>(JSC_VALUE(g_object_ref(bridge->settle)), id);
  webkit_web_page_send_message_to_view(bridge->page, msg, nullptr, on_reply, call);
}

char* current_label(gpointer data) {
  auto* bridge = static_cast<FrameBridge*>(data);
  auto it = g_labels.find(webkit_web_page_get_id(bridge->page));
  return it == g_labels.end() ? nullptr : g_strdup(it->second.c_str());
}

void free_bridge(gpointer data) {
  auto* bridge = static_cast<FrameBridge*>(data);
  if (bridge->settle) g_object_unref(bridge->settle);
  delete bridge;
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* ctx = webkit_frame_get_js_context_for_script_world(frame, world);
  auto* bridge = new FrameBridge{page};
  JSCValue* post_fn = jsc_value_new_function(ctx, nullptr, G_CALLBACK(post), bridge, nullptr, G_TYPE_NONE, 3,
                                             G_TYPE_DOUBLE, G_TYPE_STRING, G_TYPE_STRING);
  JSCValue* label_fn =
      jsc_value_new_function(ctx, nullptr, G_CALLBACK(current_label), bridge, nullptr, G_TYPE_STRING, 0, G_TYPE_NONE);
  JSCValue* glue = jsc_context_evaluate(ctx, kGlue, -1);
  JSCValue* settle = nullptr;
  if (glue && jsc_value_is_function(glue))
    settle = jsc_value_function_call(glue, JSC_TYPE_VALUE, post_fn, JSC_TYPE_VALUE, label_fn, G_TYPE_NONE);
  if (settle && jsc_value_is_function(settle)) bridge->settle = JSC_VALUE(g_object_ref(settle));
  // The bridge lives as long as this global object.
  g_object_set_data_full(G_OBJECT(ctx), "zorv-bridge", bridge, free_bridge);
  if (settle) g_object_unref(settle);
  if (glue) g_object_unref(glue);
  g_object_unref(label_fn);
  g_object_unref(post_fn);
  g_object_unref(ctx);
}

gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), kLabelMessage) != 0) return FALSE;
  GVariant* params = webkit_user_message_get_parameters(message);
  if (params && g_variant_is_of_type(params, G_VARIANT_TYPE_STRING))
    g_labels[webkit_web_page_get_id(page)] = g_variant_get_string(params, nullptr);
  return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
}
