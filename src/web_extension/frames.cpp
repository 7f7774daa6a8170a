#include "frames.hpp"

#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "protocol/bridge_protocol.hpp"

// frame_glue.js, embedded at build time.
#include "extension_files.hpp"

namespace zorv::web_extension {

namespace {

namespace proto = zorv::bridge_protocol;

// How long an activation counts, as the engine keeps a transient one.
constexpr gint64 kActivationMicros = 5 * G_USEC_PER_SEC;
// Reports of one frame's activations to the UI process are this far apart
// at the least (typing is a stream of them).
constexpr gint64 kReportMicros = G_USEC_PER_SEC / 4;
// A frame's refused windows are reported once in this long.
constexpr gint64 kRefusalReportMicros = 10 * G_USEC_PER_SEC;

struct FrameState {
  guint64 page_id = 0;
  bool main = false;
  GWeakRef frame;
  std::string origin = "null";  // of the frame's document, as the engine serialises it
  gint64 activated_at = 0;      // monotonic, µs; 0: never
  bool activation_used = true;
  gint64 reported_at = 0;
  gint64 refusal_reported_at = 0;
  FrameState() { g_weak_ref_init(&frame, nullptr); }
  ~FrameState() { g_weak_ref_clear(&frame); }
  FrameState(const FrameState&) = delete;
  FrameState& operator=(const FrameState&) = delete;
};

std::map<guint64, FrameState> g_frames;  // by frame id

// Entries of frames that are gone are dropped once there are this many.
constexpr std::size_t kPurgeAbove = 256;

bool is_gone(FrameState& state) {
  g_autoptr(WebKitFrame) frame = static_cast<WebKitFrame*>(g_weak_ref_get(&state.frame));
  return frame == nullptr;
}

void purge_gone_frames() {
  for (auto it = g_frames.begin(); it != g_frames.end();) it = is_gone(it->second) ? g_frames.erase(it) : std::next(it);
}

FrameState* frame_state(guint64 id) {
  auto it = g_frames.find(id);
  return it == g_frames.end() ? nullptr : &it->second;
}

// The page's top frame, or null.
const FrameState* main_frame_of(guint64 page_id) {
  for (auto& [id, state] : g_frames)
    if (state.page_id == page_id && state.main && !is_gone(state)) return &state;
  return nullptr;
}

bool same_origin_as_top(const FrameState& state) {
  if (state.main) return true;
  const FrameState* top = main_frame_of(state.page_id);
  return top && state.origin != "null" && state.origin == top->origin;
}

bool has_unused_activation(const FrameState& state) {
  return !state.activation_used && state.activated_at != 0 &&
         g_get_monotonic_time() - state.activated_at <= kActivationMicros;
}

// Whether the script running now runs in this frame's current document.
bool called_from_current_document(const FrameState& state) {
  g_autoptr(WebKitFrame) frame = static_cast<WebKitFrame*>(g_weak_ref_get(&const_cast<FrameState&>(state).frame));
  if (!frame) return false;
  g_autoptr(JSCContext) current =
      webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default());
  return current && current == jsc_context_get_current();
}

void send_to_view(guint64 page_id, const char* name, GVariant* params) {
  WebKitWebPage* page = webkit_web_extension_get_page(extension(), page_id);
  // Floating: the message takes the parameters, and sending takes the message.
  if (page)
    webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, params), nullptr, nullptr, nullptr);
  else if (params)
    g_variant_unref(g_variant_ref_sink(params));
}

guint64 frame_id_of(gpointer data) { return static_cast<guint64>(GPOINTER_TO_SIZE(data)); }

void on_activated(gpointer data) {
  FrameState* state = frame_state(frame_id_of(data));
  if (!state || !called_from_current_document(*state)) return;
  const gint64 now = g_get_monotonic_time();
  state->activated_at = now;
  state->activation_used = false;
  // The top document's own input is not reported: what the top document
  // starts is the service's own.
  if (state->main || now - state->reported_at < kReportMicros) return;
  state->reported_at = now;
  send_to_view(state->page_id, proto::kActivationMessage, g_variant_new("(s)", state->origin.c_str()));
}

gboolean on_opening(gpointer data) {
  FrameState* state = frame_state(frame_id_of(data));
  if (!state) return FALSE;
  const bool current = called_from_current_document(*state);
  const bool own = current && same_origin_as_top(*state);
  bool activated = false;
  if (current && !own && has_unused_activation(*state)) {
    // A window takes the activation it was asked with.
    state->activation_used = true;
    activated = true;
  }
  if (!own && !activated) {
    // Refused here, without a word to the engine; the shell hears of it
    // now and then, for its line.
    const gint64 now = g_get_monotonic_time();
    if (state->refusal_reported_at == 0 || now - state->refusal_reported_at >= kRefusalReportMicros) {
      state->refusal_reported_at = now;
      send_to_view(state->page_id, proto::kWindowRefusedMessage, g_variant_new("(s)", state->origin.c_str()));
    }
    return FALSE;
  }
  send_to_view(state->page_id, proto::kOpeningMessage, g_variant_new("(bb)", own, activated));
  return TRUE;
}

gboolean on_foreign(JSCValue* origin, gpointer data) {
  FrameState* state = frame_state(frame_id_of(data));
  if (!state || state->main || !jsc_value_is_string(origin)) return FALSE;
  const FrameState* top = main_frame_of(state->page_id);
  g_autofree char* text = jsc_value_to_string(origin);
  return !top || !text || g_strcmp0(text, "null") == 0 || top->origin != text;
}

void on_downloading(JSCValue* address, gpointer data) {
  FrameState* state = frame_state(frame_id_of(data));
  if (!state || !jsc_value_is_string(address) || !called_from_current_document(*state)) return;
  g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(address);
  if (!bytes) return;
  // The address may be a data: address of megabytes: its digest stands for it.
  g_autofree char* digest = g_compute_checksum_for_bytes(G_CHECKSUM_SHA256, bytes);
  send_to_view(state->page_id, proto::kFrameDownloadMessage, g_variant_new("(ss)", state->origin.c_str(), digest));
}

void on_opened(gpointer data) {
  if (FrameState* state = frame_state(frame_id_of(data))) send_to_view(state->page_id, proto::kOpenedMessage, nullptr);
}

JSCValue* native_function(JSCContext* ctx, GCallback callback, guint64 frame_id, GType result = G_TYPE_NONE) {
  return jsc_value_new_function(ctx, nullptr, callback, GSIZE_TO_POINTER(frame_id), nullptr, result, 0, G_TYPE_NONE);
}

}  // namespace

void install_frame_glue(WebKitWebPage* page, WebKitFrame* frame, JSCContext* main_world) {
  static_assert(sizeof(guint64) <= sizeof(gsize), "frame ids fit in a pointer-sized integer");
  const guint64 id = webkit_frame_get_id(frame);
  if (g_frames.size() > kPurgeAbove) purge_gone_frames();
  auto [it, added] = g_frames.try_emplace(id);
  FrameState& state = it->second;
  if (added) g_weak_ref_set(&state.frame, frame);
  state.page_id = webkit_web_page_get_id(page);
  state.main = webkit_frame_is_main_frame(frame);

  const std::string_view glue_source = files::frame_glue_js();
  g_autoptr(JSCValue) glue =
      jsc_context_evaluate(main_world, glue_source.data(), static_cast<gssize>(glue_source.size()));
  if (!glue || !jsc_value_is_function(glue)) {
    jsc_context_clear_exception(main_world);
    return;
  }
  g_autoptr(JSCValue) activated = native_function(main_world, G_CALLBACK(on_activated), id);
  g_autoptr(JSCValue) opening = native_function(main_world, G_CALLBACK(on_opening), id, G_TYPE_BOOLEAN);
  g_autoptr(JSCValue) opened = native_function(main_world, G_CALLBACK(on_opened), id);
  g_autoptr(JSCValue) foreign = jsc_value_new_function(
      main_world, nullptr, G_CALLBACK(on_foreign), GSIZE_TO_POINTER(id), nullptr, G_TYPE_BOOLEAN, 1, JSC_TYPE_VALUE);
  g_autoptr(JSCValue) downloading = jsc_value_new_function(
      main_world, nullptr, G_CALLBACK(on_downloading), GSIZE_TO_POINTER(id), nullptr, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
  g_autoptr(JSCValue) origin =
      jsc_value_function_call(glue, JSC_TYPE_VALUE, activated, JSC_TYPE_VALUE, opening, JSC_TYPE_VALUE, opened,
                              JSC_TYPE_VALUE, foreign, JSC_TYPE_VALUE, downloading, G_TYPE_NONE);
  jsc_context_clear_exception(main_world);
  // A document that took over the window of the one before it has that
  // one's origin, and its glue already.
  if (origin && jsc_value_is_string(origin)) {
    g_autofree char* text = jsc_value_to_string(origin);
    state.origin = text ? text : "null";
    // A new document starts without the input its frame had before.
    state.activated_at = 0;
    state.activation_used = true;
  }
}

bool take_frame_activation(guint64 page_id, JSCContext* caller, JSCValue* window) {
  if (!caller || !window || !jsc_value_is_object(window)) return false;
  g_autoptr(JSCValue) same = jsc_context_evaluate(caller, "(function (a, b) { return a === b; })", -1);
  if (!same || !jsc_value_is_function(same)) return false;
  for (auto& [id, state] : g_frames) {
    if (state.page_id != page_id || state.main) continue;
    g_autoptr(WebKitFrame) frame = static_cast<WebKitFrame*>(g_weak_ref_get(&state.frame));
    if (!frame) continue;
    g_autoptr(JSCContext) ctx = webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default());
    g_autoptr(JSCValue) global = ctx ? jsc_context_get_global_object(ctx) : nullptr;
    if (!global) continue;
    g_autoptr(JSCValue) match =
        jsc_value_function_call(same, JSC_TYPE_VALUE, global, JSC_TYPE_VALUE, window, G_TYPE_NONE);
    if (!match || !jsc_value_to_boolean(match)) continue;
    if (!has_unused_activation(state)) return false;
    state.activation_used = true;
    return true;
  }
  return false;
}

}  // namespace zorv::web_extension
