// Runs inside each web content process. It gives the top frame of every page,
// and only the top frame, the shell's page bridge object `__ZORV_IPC__`, and
// sends each call to the UI process together with the address of the
// document that made it. Subframes never get the object, so a frame of
// another origin inside a page cannot speak for that page.
//
// A call counts only when it comes from the document that the top frame
// shows at that moment. The send function belongs to the window object
// (the script global) it was made in, and each call compares that global
// with the top frame's current one:
// - a document that the top frame has left has a global of its own that is
//   no longer the frame's, whether it is gone or kept in the back/forward
//   cache; a document restored from that cache is the frame's again, with
//   the bridge it had;
// - the one document that takes over the window object of the document
//   before it (a page that replaces the initial about:blank document of a
//   new window, on the same origin) keeps that bridge, which then carries
//   the new document's address.
// A call made between the commit of the next document and the making of
// its window object still comes from the frame's current global, but it
// carries the address its own document had, which the UI side compares with
// the frame's and the view's current addresses.
//
// The bridge keeps no reference into a document's script objects beyond a
// call in flight, so a document and all it holds are freed with it.
#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "frames.hpp"
#include "protocol/bridge_protocol.hpp"

// glue.js, embedded at build time.
#include "extension_files.hpp"

namespace {

namespace proto = zorv::bridge_protocol;
namespace files = zorv::web_extension::files;

using proto::kRefusedBadCall;
using proto::kRefusedBadName;
using proto::kRefusedRetired;
using proto::kRefusedTooLarge;

WebKitWebExtension* g_extension = nullptr;

// The bridge of one top-frame window object. Owned by the script functions
// that were handed to it, freed when the window's script objects go.
struct DocumentBridge {
  guint64 page_id;
  std::string uri;  // the address of the document that the window shows
};
using BridgeRef = std::shared_ptr<DocumentBridge>;

// What this process knows of each page: its window label, as the UI process
// told it, its top frame (held weakly: the engine owns it) and the bridge
// made last for that frame.
struct PageState {
  std::string label;
  GWeakRef main_frame;
  std::weak_ptr<DocumentBridge> latest;
  PageState() { g_weak_ref_init(&main_frame, nullptr); }
  ~PageState() { g_weak_ref_clear(&main_frame); }
  PageState(const PageState&) = delete;
  PageState& operator=(const PageState&) = delete;
};
std::map<guint64, PageState> g_pages;

// The top frame's script global of the page's main world now; null when the
// page or its frame is gone.
JSCContext* current_global(guint64 page_id) {
  auto it = g_pages.find(page_id);
  if (it == g_pages.end()) return nullptr;
  g_autoptr(WebKitFrame) frame = static_cast<WebKitFrame*>(g_weak_ref_get(&it->second.main_frame));
  if (!frame) return nullptr;
  return webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default());
}

// Whether `global` is the window object that the page's top frame shows.
// Script globals are compared through their contexts: while one context of
// a global exists, every lookup of that global gives the same one, and
// `global` is held by the caller, so equal pointers mean one global.
bool is_shown(guint64 page_id, JSCContext* global) {
  if (!global) return false;
  g_autoptr(JSCContext) current = current_global(page_id);
  return current == global;
}

// Holds one strong reference of a GObject (the extension links no owner
// library of its own; locals use g_autoptr).
struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};

struct PendingCall {
  BridgeRef bridge;
  std::unique_ptr<JSCValue, ObjectUnref> settle;
};

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  g_autoptr(GError) err = nullptr;
  g_autoptr(WebKitUserMessage) reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &err);
  // An answer for a document that is no longer shown (gone, or kept in the
  // back/forward cache) is dropped: nothing runs in it.
  if (!is_shown(call->bridge->page_id, jsc_value_get_context(call->settle.get()))) return;
  gboolean ok = FALSE;
  const std::string no_reply = std::string("\"") + proto::kNoReply + "\"";
  const char* json = no_reply.c_str();
  GVariant* params = reply ? webkit_user_message_get_parameters(reply) : nullptr;
  if (params && g_variant_is_of_type(params, G_VARIANT_TYPE(proto::kReplySignature)))
    g_variant_get(params, "(b&s)", &ok, &json);
  else
    ok = FALSE;
  g_autoptr(JSCValue) r =
      jsc_value_function_call(call->settle.get(), G_TYPE_BOOLEAN, ok, G_TYPE_STRING, json, G_TYPE_NONE);
}

// The send function of one document: answers null when the call went out,
// or the text of a refusal.
char* post(JSCValue* command, JSCValue* args, JSCValue* settle, gpointer data) {
  const BridgeRef& bridge = *static_cast<BridgeRef*>(data);
  // The global this function was made in: the glue calls it from its own
  // closure only, so the calling script runs in that global too.
  if (!is_shown(bridge->page_id, jsc_context_get_current())) return g_strdup(kRefusedRetired);
  if (!jsc_value_is_string(command) || !jsc_value_is_string(args) || !jsc_value_is_function(settle))
    return g_strdup(kRefusedBadCall);
  WebKitWebPage* page = webkit_web_extension_get_page(g_extension, bridge->page_id);
  auto state = g_pages.find(bridge->page_id);
  g_autoptr(WebKitFrame) main =
      state != g_pages.end() ? static_cast<WebKitFrame*>(g_weak_ref_get(&state->second.main_frame)) : nullptr;
  if (!page || !main) return g_strdup(kRefusedRetired);

  g_autoptr(GBytes) name_bytes = jsc_value_to_string_as_bytes(command);
  gsize name_size = 0;
  const char* name = name_bytes ? static_cast<const char*>(g_bytes_get_data(name_bytes, &name_size)) : nullptr;
  if (!name || !proto::valid_command_name(std::string_view(name, name_size))) return g_strdup(kRefusedBadName);
  g_autoptr(GBytes) arg_bytes = jsc_value_to_string_as_bytes(args);
  gsize arg_size = 0;
  const char* arg_text = arg_bytes ? static_cast<const char*>(g_bytes_get_data(arg_bytes, &arg_size)) : nullptr;
  // JSON text never holds a NUL byte; one here would cut the text short.
  if (!arg_text || arg_size > proto::kMaxArgumentBytes || memchr(arg_text, 0, arg_size))
    return g_strdup(arg_size > proto::kMaxArgumentBytes ? kRefusedTooLarge : kRefusedBadCall);

  const char* frame_uri = webkit_frame_get_uri(main);
  std::string command_text(name, name_size);
  // Floating: the message takes the parameters, and sending takes the message.
  GVariant* params = g_variant_new("(ssss)", command_text.c_str(), std::string(arg_text, arg_size).c_str(),
                                   bridge->uri.c_str(), frame_uri ? frame_uri : "");
  WebKitUserMessage* msg = webkit_user_message_new(proto::kInvokeMessage, params);
  auto* call = new PendingCall{bridge, std::unique_ptr<JSCValue, ObjectUnref>(JSC_VALUE(g_object_ref(settle)))};
  webkit_web_page_send_message_to_view(page, msg, nullptr, on_reply, call);
  return nullptr;
}

char* current_label(gpointer data) {
  const BridgeRef& bridge = *static_cast<BridgeRef*>(data);
  auto it = g_pages.find(bridge->page_id);
  if (it == g_pages.end() || it->second.label.empty()) return nullptr;
  return g_strdup(it->second.label.c_str());
}

// Takes the unused activation of one of the page's subframes, given by its
// window (see frames.hpp); only the document the top frame shows may ask.
gboolean take_activation(JSCValue* window, gpointer data) {
  const BridgeRef& bridge = *static_cast<BridgeRef*>(data);
  JSCContext* caller = jsc_context_get_current();
  if (!is_shown(bridge->page_id, caller)) return FALSE;
  return zorv::web_extension::take_frame_activation(bridge->page_id, caller, window) ? TRUE : FALSE;
}

void free_bridge_ref(gpointer data) { delete static_cast<BridgeRef*>(data); }

// The glue (glue.js) installs the bridge object in the page's main world and
// answers false when the window object already has one. It is given the
// largest argument text and the refusal for a larger one
// (bridge_protocol.hpp). Built-ins are taken before any script of the page
// runs, so a page that replaces them later does not change how its calls are
// made.
void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  {
    g_autoptr(JSCContext) ctx = webkit_frame_get_js_context_for_script_world(frame, world);
    zorv::web_extension::install_frame_glue(page, frame, ctx);
  }
  if (!webkit_frame_is_main_frame(frame)) return;
  const guint64 page_id = webkit_web_page_get_id(page);
  PageState& state = g_pages[page_id];
  g_weak_ref_set(&state.main_frame, frame);
  const char* uri = webkit_frame_get_uri(frame);

  auto bridge = std::make_shared<DocumentBridge>(DocumentBridge{page_id, uri ? uri : ""});
  g_autoptr(JSCContext) ctx = webkit_frame_get_js_context_for_script_world(frame, world);
  g_autoptr(JSCValue) post_fn =
      jsc_value_new_function(ctx, nullptr, G_CALLBACK(post), new BridgeRef(bridge), free_bridge_ref, G_TYPE_STRING, 3,
                             JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  g_autoptr(JSCValue) label_fn = jsc_value_new_function(ctx, nullptr, G_CALLBACK(current_label), new BridgeRef(bridge),
                                                        free_bridge_ref, G_TYPE_STRING, 0, G_TYPE_NONE);
  g_autoptr(JSCValue) take_fn = jsc_value_new_function(ctx, nullptr, G_CALLBACK(take_activation), new BridgeRef(bridge),
                                                       free_bridge_ref, G_TYPE_BOOLEAN, 1, JSC_TYPE_VALUE);
  const std::string_view glue_source = files::glue_js();
  g_autoptr(JSCValue) glue = jsc_context_evaluate(ctx, glue_source.data(), static_cast<gssize>(glue_source.size()));
  bool installed = false;
  if (glue && jsc_value_is_function(glue)) {
    g_autoptr(JSCValue) r = jsc_value_function_call(
        glue, JSC_TYPE_VALUE, post_fn, JSC_TYPE_VALUE, label_fn, JSC_TYPE_VALUE, take_fn, G_TYPE_DOUBLE,
        static_cast<double>(proto::kMaxArgumentBytes), G_TYPE_STRING, proto::kRefusedTooLarge, G_TYPE_NONE);
    installed = r && jsc_value_is_boolean(r) && jsc_value_to_boolean(r);
  }
  jsc_context_clear_exception(ctx);
  if (installed) {
    state.latest = bridge;
    return;
  }
  // The window object already has its bridge: this document took over the
  // window of the frame's initial about:blank document (which the engine
  // does for a document of the same origin). That bridge, made last for
  // this frame, now speaks for this document.
  if (auto kept = state.latest.lock()) kept->uri = uri ? uri : "";
}

void on_label(GObject* source, GAsyncResult* result, gpointer data) {
  g_autofree guint64* key = static_cast<guint64*>(data);
  g_autoptr(GError) err = nullptr;
  g_autoptr(WebKitUserMessage) reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &err);
  if (!reply) return;
  GVariant* params = webkit_user_message_get_parameters(reply);
  auto it = g_pages.find(*key);
  if (it != g_pages.end() && params && g_variant_is_of_type(params, G_VARIANT_TYPE_STRING))
    it->second.label = g_variant_get_string(params, nullptr);
}

void on_page_gone(gpointer data, GObject*) { g_pages.erase(GPOINTER_TO_SIZE(data)); }

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  zorv::web_extension::watch_page_frames(page);
  guint64 id = webkit_web_page_get_id(page);
  g_pages.try_emplace(id);
  static_assert(sizeof(guint64) <= sizeof(gsize), "page ids fit in a pointer-sized integer");
  g_object_weak_ref(G_OBJECT(page), on_page_gone, GSIZE_TO_POINTER(id));
  // Every web process asks for its pages' labels, so a page that a new
  // process took over (after a crash, say) still knows its window.
  auto* key = static_cast<guint64*>(g_malloc(sizeof(guint64)));
  *key = id;
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(proto::kLabelMessage, nullptr), nullptr, on_label,
                                       key);
}

}  // namespace

WebKitWebExtension* zorv::web_extension::extension() { return g_extension; }

// The initialisation data are the sites of the service (frames.hpp).
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* user_data) {
  g_extension = extension;
  zorv::web_extension::set_service_sites(user_data);
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
}
