#include "frames.hpp"

#include <libsoup/soup.h>

#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/bridge_protocol.hpp"

// frame_glue.js, embedded at build time.
#include "extension_files.hpp"

namespace zorv::web_extension {

namespace {

namespace proto = zorv::bridge_protocol;
using proto::Asker;

// How long an activation counts, as the engine keeps a transient one.
constexpr gint64 kActivationMicros = 5 * G_USEC_PER_SEC;
// A frame's refused windows, and its refused dialogs, are reported once in
// this long.
constexpr gint64 kRefusalReportMicros = 10 * G_USEC_PER_SEC;
// How long after a frame followed a download link the engine's download of
// that address is taken to be that one, and a redirect of a load is kept.
constexpr gint64 kRecentMicros = 10 * G_USEC_PER_SEC;
// Link downloads and redirects kept per process.
constexpr std::size_t kKeptLinkDownloads = 64;
constexpr std::size_t kKeptRedirects = 64;

std::vector<std::string> g_service_sites;

// "scheme://registrable-domain" of a serialised origin, as the UI process
// takes a site (the host itself for an IP address, "localhost" and the
// like); empty for an opaque origin ("null") or anything else.
std::string site_of_origin(std::string_view origin) {
  const auto sep = origin.find("://");
  if (sep == std::string_view::npos || sep == 0) return {};
  std::string_view rest = origin.substr(sep + 3);
  std::string_view host;
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return {};
    host = rest.substr(0, close + 1);
  } else {
    host = rest.substr(0, rest.find_first_of(":/"));
  }
  if (host.empty()) return {};
  const std::string host_text(host);
  const char* base = soup_tld_get_base_domain(host_text.c_str(), nullptr);
  return std::string(origin.substr(0, sep)) + "://" + (base ? std::string(base) : host_text);
}

bool is_service_origin(std::string_view origin) {
  const std::string site = site_of_origin(origin);
  if (site.empty()) return false;
  for (const auto& s : g_service_sites)
    if (s == site) return true;
  return false;
}

struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};

struct FrameState {
  guint64 page_id = 0;
  bool main = false;
  GWeakRef frame;
  std::string origin = "null";  // of the frame's document, as the engine serialises it
  bool service = false;         // the document is of one of the service's sites
  gint64 activated_at = 0;      // monotonic, µs; 0: never
  bool activation_used = true;
  gint64 window_refusal_reported_at = 0;
  gint64 dialog_refusal_reported_at = 0;
  // The glue's question function of the frame's document, held weakly: the
  // document and its script objects go when the engine lets them go.
  std::unique_ptr<JSCWeakValue, ObjectUnref> answer;
  FrameState() { g_weak_ref_init(&frame, nullptr); }
  ~FrameState() { g_weak_ref_clear(&frame); }
  FrameState(const FrameState&) = delete;
  FrameState& operator=(const FrameState&) = delete;
};

std::map<guint64, FrameState> g_frames;  // by frame id

// Entries of frames that are gone are dropped once there are this many.
constexpr std::size_t kPurgeAbove = 256;

// A link with a download attribute that a frame followed (see the glue's
// downloading()).
struct LinkDownload {
  guint64 page_id = 0;
  guint64 frame_id = 0;
  std::string digest;  // SHA-256 of the address, lower-case hex
  gint64 at = 0;
};
std::deque<LinkDownload> g_link_downloads;

// A load of a page that the server sent elsewhere: from, to.
struct Redirect {
  guint64 page_id = 0;
  std::string from, to;
  gint64 at = 0;
};
std::deque<Redirect> g_redirects;

WebKitFrame* frame_of(FrameState& state) { return static_cast<WebKitFrame*>(g_weak_ref_get(&state.frame)); }

bool is_gone(FrameState& state) {
  g_autoptr(WebKitFrame) frame = frame_of(state);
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
FrameState* main_frame_of(guint64 page_id) {
  for (auto& [id, state] : g_frames)
    if (state.page_id == page_id && state.main && !is_gone(state)) return &state;
  return nullptr;
}

bool has_unused_activation(const FrameState& state) {
  return !state.activation_used && state.activated_at != 0 &&
         g_get_monotonic_time() - state.activated_at <= kActivationMicros;
}

// The frame's script global of the main world now (a new reference), or null.
JSCContext* current_context(FrameState& state) {
  g_autoptr(WebKitFrame) frame = frame_of(state);
  return frame ? webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default()) : nullptr;
}

// Whether the script running now runs in this frame's current document.
bool called_from_current_document(FrameState& state) {
  g_autoptr(JSCContext) current = current_context(state);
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

// The document's own call: whether it may have what it asks for now. The
// service's documents may; another site's only with an unused activation,
// which this takes. A refusal is reported now and then, for the UI
// process's line.
bool admit_call(FrameState& state, bool* activated, proto::Refused kind) {
  *activated = false;
  const bool current = called_from_current_document(state);
  if (current && state.service) return true;
  if (current && has_unused_activation(state)) {
    state.activation_used = true;
    *activated = true;
    return true;
  }
  gint64& reported =
      kind == proto::Refused::Window ? state.window_refusal_reported_at : state.dialog_refusal_reported_at;
  const gint64 now = g_get_monotonic_time();
  if (reported == 0 || now - reported >= kRefusalReportMicros) {
    reported = now;
    send_to_view(state.page_id, proto::kRefusedMessage,
                 g_variant_new("(ys)", static_cast<guchar>(kind), state.origin.c_str()));
  }
  return false;
}

void on_activated(gpointer data) {
  FrameState* state = frame_state(frame_id_of(data));
  if (!state || !called_from_current_document(*state)) return;
  state->activated_at = g_get_monotonic_time();
  state->activation_used = false;
}

gboolean on_opening(gpointer data) {
  FrameState* state = frame_state(frame_id_of(data));
  bool activated = false;
  if (!state || !admit_call(*state, &activated, proto::Refused::Window)) return FALSE;
  send_to_view(state->page_id, proto::kOpeningMessage,
               g_variant_new("(bbs)", state->service, activated, state->origin.c_str()));
  return TRUE;
}

void on_opened(gpointer data) {
  if (FrameState* state = frame_state(frame_id_of(data))) send_to_view(state->page_id, proto::kOpenedMessage, nullptr);
}

gboolean on_asking(gpointer data) {
  FrameState* state = frame_state(frame_id_of(data));
  bool activated = false;
  if (!state || !admit_call(*state, &activated, proto::Refused::Dialog)) return FALSE;
  send_to_view(state->page_id, proto::kDialogMessage, g_variant_new("(bs)", state->service, state->origin.c_str()));
  return TRUE;
}

gboolean on_printing(gpointer data) {
  FrameState* state = frame_state(frame_id_of(data));
  bool activated = false;
  if (!state || !admit_call(*state, &activated, proto::Refused::Dialog)) return FALSE;
  send_to_view(state->page_id, proto::kPrintMessage, g_variant_new("(bs)", state->service, state->origin.c_str()));
  return TRUE;
}

void on_asked(gpointer data) {
  if (FrameState* state = frame_state(frame_id_of(data)))
    send_to_view(state->page_id, proto::kDialogDoneMessage, nullptr);
}

gboolean on_foreign(JSCValue* origin, gpointer) {
  if (!jsc_value_is_string(origin)) return TRUE;
  g_autofree char* text = jsc_value_to_string(origin);
  return text && is_service_origin(text) ? FALSE : TRUE;
}

std::string digest_of(const char* text, gssize length) {
  g_autofree char* digest =
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(text), static_cast<gsize>(length));
  return digest ? digest : "";
}

void on_downloading(JSCValue* address, gpointer data) {
  const guint64 id = frame_id_of(data);
  FrameState* state = frame_state(id);
  if (!state || !jsc_value_is_string(address) || !called_from_current_document(*state)) return;
  g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(address);
  if (!bytes) return;
  gsize size = 0;
  const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // The address may be a data: address of megabytes: its digest stands for it.
  if (g_link_downloads.size() >= kKeptLinkDownloads) g_link_downloads.pop_front();
  g_link_downloads.push_back(
      LinkDownload{state->page_id, id, digest_of(text ? text : "", static_cast<gssize>(size)), g_get_monotonic_time()});
}

JSCValue* native_function(JSCContext* ctx, GCallback callback, guint64 frame_id, GType result = G_TYPE_NONE) {
  return jsc_value_new_function(ctx, nullptr, callback, GSIZE_TO_POINTER(frame_id), nullptr, result, 0, G_TYPE_NONE);
}

// Asks the current document of each frame of the page the glue's question
// (see frame_glue.js); the frame whose answer is the largest (the latest),
// another site's of equal ones, or null when none answers.
FrameState* frame_answering(guint64 page_id, const char* question, const std::string& address) {
  FrameState* best = nullptr;
  double best_answer = -1;
  for (auto& [id, state] : g_frames) {
    if (state.page_id != page_id || !state.answer) continue;
    g_autoptr(JSCValue) answer = jsc_weak_value_get_value(state.answer.get());
    if (!answer) continue;
    // Only the document the frame shows now (not one kept in the
    // back/forward cache) answers.
    g_autoptr(JSCContext) current = current_context(state);
    if (!current || jsc_value_get_context(answer) != current) continue;
    g_autoptr(JSCValue) result =
        jsc_value_function_call(answer, G_TYPE_STRING, question, G_TYPE_STRING, address.c_str(), G_TYPE_NONE);
    jsc_context_clear_exception(current);
    if (!result || !jsc_value_is_number(result)) continue;
    const double value = jsc_value_to_double(result);
    // Of equal answers, another site's document is taken: the service's
    // document must not lend its standing to a request that may not be its.
    if (value >= 0 && (value > best_answer || (value == best_answer && best && best->service && !state.service))) {
      best = &state;
      best_answer = value;
    }
  }
  return best;
}

struct Verdict {
  Asker asker = Asker::Unknown;
  std::string origin;
};

// What a frame's document that asked gets: the service's may; another
// site's takes its unused activation, if it has one.
Verdict verdict_for(FrameState& state) {
  if (state.service) return {Asker::Service, state.origin};
  if (!has_unused_activation(state)) return {Asker::Unactivated, state.origin};
  state.activation_used = true;
  return {Asker::Activated, state.origin};
}

// The same for a request known only by the origin of its document: the
// service's sites may; another origin takes the unused activation of one of
// the page's frames of that origin.
Verdict verdict_for_origin(guint64 page_id, const std::string& origin) {
  if (is_service_origin(origin)) return {Asker::Service, origin};
  for (auto& [id, state] : g_frames)
    if (state.page_id == page_id && state.origin == origin && !is_gone(state) && has_unused_activation(state))
      return verdict_for(state);
  return {Asker::Unactivated, origin};
}

// The origin of an address ("" for none): the text up to the end of its
// authority, for the serialisation of an http(s) address that the engine
// gives; blob: addresses carry the origin that made them.
std::string origin_of_address(std::string_view address) {
  if (address.substr(0, 5) == "blob:") address.remove_prefix(5);
  const auto sep = address.find("://");
  if (sep == std::string_view::npos) return {};
  const auto end = address.find_first_of("/?#", sep + 3);
  std::string origin(address.substr(0, end));
  for (auto& c : origin) c = g_ascii_tolower(c);
  return origin;
}

Verdict who_opens(guint64 page_id, const std::string& address) {
  FrameState* frame = frame_answering(page_id, "open", address);
  return frame ? verdict_for(*frame) : Verdict{};
}

Verdict who_downloads(guint64 page_id, const std::string& address, bool subframe, const std::string& referrer) {
  const gint64 now = g_get_monotonic_time();
  // A link of this address that a frame followed.
  const std::string digest = digest_of(address.data(), static_cast<gssize>(address.size()));
  for (auto it = g_link_downloads.rbegin(); it != g_link_downloads.rend(); ++it) {
    if (it->page_id != page_id || it->digest != digest || now - it->at > kRecentMicros) continue;
    FrameState* frame = frame_state(it->frame_id);
    if (frame && !is_gone(*frame)) return verdict_for(*frame);
    break;
  }
  // The document that made the blob: address, or the request's referrer.
  if (address.rfind("blob:", 0) == 0) {
    const std::string origin = origin_of_address(address);
    if (!origin.empty()) return verdict_for_origin(page_id, origin);
  }
  if (!referrer.empty()) return verdict_for_origin(page_id, referrer);
  if (subframe) {
    // The document that holds the frame which loaded it, or which it was
    // redirected from.
    std::string loaded = address;
    for (int hops = 0; hops <= static_cast<int>(kKeptRedirects); ++hops) {
      if (FrameState* holder = frame_answering(page_id, "frame", loaded)) return verdict_for(*holder);
      auto from = g_redirects.rend();
      for (auto it = g_redirects.rbegin(); it != g_redirects.rend(); ++it)
        if (it->page_id == page_id && it->to == loaded && now - it->at <= kRecentMicros) {
          from = it;
          break;
        }
      if (from == g_redirects.rend()) break;
      loaded = from->from;
    }
    // Not found: a frame navigated itself, or was navigated by a script.
    // The service's own when every document of the page is; otherwise one
    // of the other sites' frames, with an unused activation.
    bool others = false;
    for (auto& [id, state] : g_frames) {
      if (state.page_id != page_id || state.service || is_gone(state)) continue;
      others = true;
      if (has_unused_activation(state)) return verdict_for(state);
    }
    return others ? Verdict{Asker::Unactivated, ""} : Verdict{Asker::Service, ""};
  }
  // The top document's own load.
  if (FrameState* top = main_frame_of(page_id)) return verdict_for(*top);
  return {};
}

gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  const char* name = webkit_user_message_get_name(message);
  GVariant* params = webkit_user_message_get_parameters(message);
  const guint64 page_id = webkit_web_page_get_id(page);
  Verdict verdict;
  if (g_strcmp0(name, proto::kWhoOpensMessage) == 0) {
    if (params && g_variant_is_of_type(params, G_VARIANT_TYPE(proto::kWhoOpensSignature))) {
      const char* address = nullptr;
      g_variant_get(params, "(&s)", &address);
      verdict = who_opens(page_id, address);
    }
  } else if (g_strcmp0(name, proto::kWhoDownloadsMessage) == 0) {
    if (params && g_variant_is_of_type(params, G_VARIANT_TYPE(proto::kWhoDownloadsSignature))) {
      const char *address = nullptr, *referrer = nullptr;
      gboolean subframe = FALSE;
      g_variant_get(params, "(&sb&s)", &address, &subframe, &referrer);
      verdict = who_downloads(page_id, address, subframe, referrer);
    }
  } else {
    return FALSE;
  }
  webkit_user_message_send_reply(
      message,
      webkit_user_message_new(name, g_variant_new("(ys)", static_cast<guchar>(verdict.asker), verdict.origin.c_str())));
  return TRUE;
}

gboolean on_send_request(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse* redirected, gpointer) {
  if (!redirected) return FALSE;
  const char* from = webkit_uri_response_get_uri(redirected);
  const char* to = webkit_uri_request_get_uri(request);
  if (!from || !to) return FALSE;
  if (g_redirects.size() >= kKeptRedirects) g_redirects.pop_front();
  g_redirects.push_back(Redirect{webkit_web_page_get_id(page), from, to, g_get_monotonic_time()});
  return FALSE;
}

}  // namespace

void set_service_sites(const GVariant* sites) {
  g_service_sites.clear();
  auto* value = const_cast<GVariant*>(sites);
  if (!value || !g_variant_is_of_type(value, G_VARIANT_TYPE(proto::kServiceSitesSignature))) return;
  GVariantIter iter;
  g_variant_iter_init(&iter, value);
  const char* site = nullptr;
  while (g_variant_iter_next(&iter, "&s", &site)) g_service_sites.emplace_back(site);
}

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
  g_autoptr(JSCValue) asking = native_function(main_world, G_CALLBACK(on_asking), id, G_TYPE_BOOLEAN);
  g_autoptr(JSCValue) asked = native_function(main_world, G_CALLBACK(on_asked), id);
  g_autoptr(JSCValue) printing = native_function(main_world, G_CALLBACK(on_printing), id, G_TYPE_BOOLEAN);
  g_autoptr(JSCValue) foreign = jsc_value_new_function(main_world, nullptr, G_CALLBACK(on_foreign), nullptr, nullptr,
                                                       G_TYPE_BOOLEAN, 1, JSC_TYPE_VALUE);
  g_autoptr(JSCValue) downloading = jsc_value_new_function(
      main_world, nullptr, G_CALLBACK(on_downloading), GSIZE_TO_POINTER(id), nullptr, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
  g_autoptr(JSCValue) result =
      jsc_value_function_call(glue, JSC_TYPE_VALUE, activated, JSC_TYPE_VALUE, opening, JSC_TYPE_VALUE, opened,
                              JSC_TYPE_VALUE, asking, JSC_TYPE_VALUE, asked, JSC_TYPE_VALUE, printing, JSC_TYPE_VALUE,
                              foreign, JSC_TYPE_VALUE, downloading, G_TYPE_NONE);
  jsc_context_clear_exception(main_world);
  // A document that took over the window of the one before it has that
  // one's origin, and its glue already.
  if (!result || !jsc_value_is_object(result)) return;
  g_autoptr(JSCValue) origin = jsc_value_object_get_property(result, "origin");
  g_autoptr(JSCValue) answer = jsc_value_object_get_property(result, "answer");
  g_autofree char* text = origin && jsc_value_is_string(origin) ? jsc_value_to_string(origin) : nullptr;
  state.origin = text ? text : "null";
  state.service = is_service_origin(state.origin);
  state.answer.reset(answer && jsc_value_is_function(answer) ? jsc_weak_value_new(answer) : nullptr);
  // A new document starts without the input its frame had before.
  state.activated_at = 0;
  state.activation_used = true;
  if (state.main)
    send_to_view(state.page_id, proto::kTopDocumentMessage, g_variant_new("(bs)", state.service, state.origin.c_str()));
}

void watch_page_frames(WebKitWebPage* page) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
  g_signal_connect(page, "send-request", G_CALLBACK(on_send_request), nullptr);
}

bool take_frame_activation(guint64 page_id, JSCContext* caller, JSCValue* window) {
  if (!caller || !window || !jsc_value_is_object(window)) return false;
  g_autoptr(JSCValue) same = jsc_context_evaluate(caller, "(function (a, b) { return a === b; })", -1);
  if (!same || !jsc_value_is_function(same)) return false;
  for (auto& [id, state] : g_frames) {
    if (state.page_id != page_id || state.main) continue;
    g_autoptr(JSCContext) ctx = current_context(state);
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
