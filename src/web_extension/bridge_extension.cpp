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
// A call still running when its document goes into the back/forward cache
// settles when the document is shown again: its answer is kept with the
// document's bridge, and the glue asks for what was kept at each pageshow.
//
// The bridge holds a document's script objects only weakly (its glue's
// answer function), so a document and all it holds, kept answers included,
// are freed with it.
#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// What one hidden document keeps of the answers that came while it was
// hidden: a page can start many calls and leave. An answer beyond either
// bound is dropped, and its call is rejected with proto::kAnswerLost when
// the document is shown again.
constexpr std::size_t kMaxKeptAnswers = 32;
constexpr std::size_t kMaxKeptAnswerBytes = 64 * 1024;

// Call ids are numbers that the glue counts from 1; 0 asks it to reject the
// calls whose answers were lost (see deliver_kept).
constexpr double kMaxCallId = 9007199254740991.0;  // 2^53 - 1

WebKitWebExtension* g_extension = nullptr;

// Holds one strong reference of a GObject (the extension links no owner
// library of its own; locals use g_autoptr).
struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};

struct KeptAnswer {
  double id;
  bool ok;
  std::string json;
};

// The bridge of one top-frame window object. Owned by the script functions
// that were handed to it and by its calls in flight, freed when the
// window's script objects and those calls are gone.
struct DocumentBridge {
  guint64 page_id;
  std::string uri;  // the address of the document that the window shows
  // The glue's answer function, held weakly: a strong reference from here
  // would keep the window's script objects, and so this bridge, alive.
  std::unique_ptr<JSCWeakValue, ObjectUnref> answer;
  std::set<double> running;  // ids of the calls sent and not answered yet
  // Answers that came while the document was hidden, and whether any
  // found no room.
  std::vector<KeptAnswer> kept;
  std::size_t kept_bytes = 0;
  bool lost = false;
};
using BridgeRef = std::shared_ptr<DocumentBridge>;

// What this process knows of each page: its window label, as the UI process
// told it, its top frame (held weakly: the engine owns it), the bridge made
// last for that frame, and the bridges of hidden documents that hold
// answers for them.
struct PageState {
  std::string label;
  GWeakRef main_frame;
  std::weak_ptr<DocumentBridge> latest;
  std::vector<std::weak_ptr<DocumentBridge>> holding;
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

struct PendingCall {
  BridgeRef bridge;
  double id;
};

// The glue's answer function of the bridge's window, while that window's
// script objects exist.
JSCValue* answer_function(const DocumentBridge& bridge) {
  return bridge.answer ? jsc_weak_value_get_value(bridge.answer.get()) : nullptr;
}

void settle(JSCValue* answer, double id, bool ok, const char* json) {
  g_autoptr(JSCValue) r = jsc_value_function_call(answer, G_TYPE_DOUBLE, id, G_TYPE_BOOLEAN, ok ? TRUE : FALSE,
                                                  G_TYPE_STRING, json, G_TYPE_NONE);
}

// Settles the calls whose answers came while the document was hidden. When
// some found no room, the glue first rejects every call it waits for that
// is neither running nor kept (proto::kAnswerLost). The document is shown.
void deliver_kept(DocumentBridge& bridge, JSCValue* answer) {
  // Taken first: an answer can run page code (a then() getter on
  // Object.prototype), which may call again.
  std::vector<KeptAnswer> kept = std::exchange(bridge.kept, {});
  bridge.kept_bytes = 0;
  if (std::exchange(bridge.lost, false)) {
    std::string known = "[";
    auto add = [&](double id) {
      if (known.size() > 1) known += ',';
      known += std::to_string(static_cast<guint64>(id));
    };
    for (double id : bridge.running) add(id);
    for (const KeptAnswer& k : kept) add(k.id);
    known += ']';
    // Rejections only: no page code runs before the answers below.
    settle(answer, 0, false, known.c_str());
  }
  for (const KeptAnswer& k : kept) settle(answer, k.id, k.ok, k.json.c_str());
}

void keep(DocumentBridge& bridge, const BridgeRef& ref, double id, bool ok, std::string json) {
  if (bridge.kept.empty() && !bridge.lost) {
    auto page = g_pages.find(bridge.page_id);
    if (page != g_pages.end()) {
      auto& holding = page->second.holding;
      std::erase_if(holding, [](const std::weak_ptr<DocumentBridge>& b) { return b.expired(); });
      if (std::none_of(holding.begin(), holding.end(), [&](const auto& b) { return b.lock() == ref; }))
        holding.push_back(ref);
    }
  }
  if (bridge.kept.size() >= kMaxKeptAnswers || json.size() > kMaxKeptAnswerBytes - bridge.kept_bytes) {
    bridge.lost = true;
    return;
  }
  bridge.kept_bytes += json.size();
  bridge.kept.push_back(KeptAnswer{id, ok, std::move(json)});
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  g_autoptr(GError) err = nullptr;
  g_autoptr(WebKitUserMessage) reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &err);
  DocumentBridge& bridge = *call->bridge;
  bridge.running.erase(call->id);
  // The document is gone and its script objects with it.
  g_autoptr(JSCValue) answer = answer_function(bridge);
  if (!answer) return;
  gboolean ok = FALSE;
  const std::string no_reply = std::string("\"") + proto::kNoReply + "\"";
  const char* json = no_reply.c_str();
  GVariant* params = reply ? webkit_user_message_get_parameters(reply) : nullptr;
  if (params && g_variant_is_of_type(params, G_VARIANT_TYPE(proto::kReplySignature)))
    g_variant_get(params, "(b&s)", &ok, &json);
  else
    ok = FALSE;
  // Nothing runs in a document that is not shown (gone, or kept in the
  // back/forward cache): the answer waits until it is shown again.
  if (!is_shown(bridge.page_id, jsc_value_get_context(answer))) {
    keep(bridge, call->bridge, call->id, ok, json);
    return;
  }
  settle(answer, call->id, ok, json);
  if (!bridge.kept.empty() || bridge.lost) deliver_kept(bridge, answer);
}

// The send function of one document, called by the glue with the command,
// the arguments as JSON text, the call's id and the glue's answer function:
// answers null when the call went out, or the text of a refusal.
char* post(JSCValue* command, JSCValue* args, JSCValue* id_value, JSCValue* answer, gpointer data) {
  const BridgeRef& bridge = *static_cast<BridgeRef*>(data);
  // The global this function was made in: the glue calls it from its own
  // closure only, so the calling script runs in that global too.
  if (!is_shown(bridge->page_id, jsc_context_get_current())) return g_strdup(kRefusedRetired);
  if (!jsc_value_is_string(command) || !jsc_value_is_string(args) || !jsc_value_is_number(id_value) ||
      !jsc_value_is_function(answer))
    return g_strdup(kRefusedBadCall);
  const double id = jsc_value_to_double(id_value);
  if (!(id >= 1 && id <= kMaxCallId && std::floor(id) == id)) return g_strdup(kRefusedBadCall);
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
  // One answer function per window: the glue's closure holds it as long as
  // the window's script objects live.
  if (!bridge->answer) bridge->answer.reset(jsc_weak_value_new(answer));
  bridge->running.insert(id);
  webkit_web_page_send_message_to_view(page, msg, nullptr, on_reply, new PendingCall{bridge, id});
  return nullptr;
}

// Called by the glue at each pageshow of the top frame's document: a
// document that Back restored from the back/forward cache gets the answers
// that came while it was hidden. Only the document shown now may ask, and
// it gets only its own window's.
void restored(gpointer data) {
  const guint64 page_id = GPOINTER_TO_SIZE(data);
  JSCContext* caller = jsc_context_get_current();
  if (!is_shown(page_id, caller)) return;
  auto page = g_pages.find(page_id);
  if (page == g_pages.end()) return;
  // The list is made anew (without this document's bridge, and without
  // bridges that are gone or hold nothing) before any answer runs page code.
  std::vector<std::weak_ptr<DocumentBridge>> others;
  BridgeRef mine;
  g_autoptr(JSCValue) answer = nullptr;
  for (auto& weak : page->second.holding) {
    BridgeRef bridge = weak.lock();
    if (!bridge) continue;
    g_autoptr(JSCValue) function = answer_function(*bridge);
    if (!function) continue;
    if (jsc_value_get_context(function) == caller) {
      if (mine) continue;
      mine = bridge;
      answer = static_cast<JSCValue*>(g_steal_pointer(&function));
    } else if (!bridge->kept.empty() || bridge->lost) {
      others.push_back(weak);
    }
  }
  page->second.holding = std::move(others);
  if (mine) deliver_kept(*mine, answer);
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
      jsc_value_new_function(ctx, nullptr, G_CALLBACK(post), new BridgeRef(bridge), free_bridge_ref, G_TYPE_STRING, 4,
                             JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  g_autoptr(JSCValue) restored_fn =
      jsc_value_new_function(ctx, nullptr, G_CALLBACK(restored), GSIZE_TO_POINTER(page_id), nullptr, G_TYPE_NONE, 0);
  g_autoptr(JSCValue) label_fn = jsc_value_new_function(ctx, nullptr, G_CALLBACK(current_label), new BridgeRef(bridge),
                                                        free_bridge_ref, G_TYPE_STRING, 0, G_TYPE_NONE);
  g_autoptr(JSCValue) take_fn = jsc_value_new_function(ctx, nullptr, G_CALLBACK(take_activation), new BridgeRef(bridge),
                                                       free_bridge_ref, G_TYPE_BOOLEAN, 1, JSC_TYPE_VALUE);
  const std::string_view glue_source = files::glue_js();
  g_autoptr(JSCValue) glue = jsc_context_evaluate(ctx, glue_source.data(), static_cast<gssize>(glue_source.size()));
  bool installed = false;
  if (glue && jsc_value_is_function(glue)) {
    g_autoptr(JSCValue) r =
        jsc_value_function_call(glue, JSC_TYPE_VALUE, post_fn, JSC_TYPE_VALUE, restored_fn, JSC_TYPE_VALUE, label_fn,
                                JSC_TYPE_VALUE, take_fn, G_TYPE_DOUBLE, static_cast<double>(proto::kMaxArgumentBytes),
                                G_TYPE_STRING, proto::kRefusedTooLarge, G_TYPE_STRING, proto::kAnswerLost, G_TYPE_NONE);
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
