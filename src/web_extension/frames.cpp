#include "frames.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/bridge_protocol.hpp"
#include "protocol/sites.hpp"

// frame_glue.js, embedded at build time.
#include "extension_files.hpp"

namespace zorv::web_extension {

namespace {

namespace proto = zorv::bridge_protocol;
using proto::Asker;

// How long an activation counts, as the engine keeps a transient one.
constexpr gint64 kActivationMicros = 5 * G_USEC_PER_SEC;
// A document's refused windows, and its refused dialogs, are reported once
// in this long.
constexpr gint64 kRefusalReportMicros = 10 * G_USEC_PER_SEC;
// How long after a document followed a download link the engine's download
// of that address is taken to be that one.
constexpr gint64 kRecentMicros = 10 * G_USEC_PER_SEC;
// How long a navigation of a frame, from its start, may wait for its
// response (a slow export, say) and still be the one the engine asks about.
constexpr gint64 kNavigationMicros = 10 * 60 * G_USEC_PER_SEC;
// Link downloads kept per process.
constexpr std::size_t kKeptLinkDownloads = 64;
// Entries of frames and documents that are gone are dropped once there are
// this many.
constexpr std::size_t kPurgeAbove = 256;
// The frames of one page that a walk of its frame tree reaches (the engine
// makes at most 1,000 a page), and how deep.
constexpr int kMostFramesWalked = 1000;
constexpr int kDeepestWalk = 64;

std::vector<std::string> g_service_sites;

// What the extension hands every glue for its questions: the glue answers
// only a caller that knows it, and no page ever sees it.
std::string make_secret() {
  g_autofree char* first = g_uuid_string_random();
  g_autofree char* second = g_uuid_string_random();
  return std::string(first) + second;
}
const std::string g_secret = make_secret();

guint64 random_start() { return static_cast<guint64>(g_random_int()) << 24; }

// "scheme://registrable-domain" of a serialised origin, as the UI process
// takes a site (protocol/sites.hpp); empty for an opaque origin ("null") or
// anything else.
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
  return std::string(origin.substr(0, sep)) + "://" + proto::registrable_domain(std::string(host));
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

// A frame of a page. Its id is the engine's; it never moves to another
// parent.
struct FrameInfo {
  guint64 page_id = 0;
  bool main = false;
  GWeakRef frame;
  guint64 parent = 0;              // the parent frame's id; 0 for a top frame, or while it is not known
  gint64 navigating_at = 0;        // a navigation of this frame started then (its beforeunload), not yet asked about
  std::string seen_uri;            // the address the engine gave for the frame when last looked at
  gint64 loading_at = 0;           // it started to load that address then (its request went out), not yet asked about
  std::vector<guint64> documents;  // ids of the documents it showed, oldest first
  FrameInfo() { g_weak_ref_init(&frame, nullptr); }
  ~FrameInfo() { g_weak_ref_clear(&frame); }
  FrameInfo(const FrameInfo&) = delete;
  FrameInfo& operator=(const FrameInfo&) = delete;
};

// A document (a window object of a frame's main world). It keeps its
// standing for as long as it lives, also while the back/forward cache
// holds it.
struct Document {
  guint64 id = 0;
  guint64 page_id = 0;
  guint64 frame_id = 0;
  std::string origin = "null";  // as the engine serialises it
  bool service = false;         // of one of the service's sites
  gint64 activated_at = 0;      // monotonic, µs; 0: never
  bool activation_used = true;
  bool ever_activated = false;  // the user gave it input at some time
  gint64 window_refusal_reported_at = 0;
  gint64 dialog_refusal_reported_at = 0;
  guint64 open_click = 0;  // the user's click being dispatched to it (see Click), 0 none

  // The glue's question function of the document, held weakly: the
  // document and its script objects go when the engine lets them go.
  std::unique_ptr<JSCWeakValue, ObjectUnref> answer;
};

std::map<guint64, FrameInfo> g_frames;    // by the engine's frame id
std::map<guint64, Document> g_documents;  // by an id of ours
// Ids of documents and clicks start at a random place in each process: the
// UI process hands them back to the page's process, and one that a page
// swapped to another process must name nothing there.
guint64 g_last_document = random_start();

// The user's click in a document, from the start of its dispatch to a task
// after it (the glue's clicking() and clicked()); the UI process knows it
// by its id, in order with the engine's requests. A link asks the engine
// for its window within the task that follows it, so a request that comes
// in the course of the click and that no record answers is the clicked
// document's, unless another document dropped unanswered a record it made
// in the meantime that asked for the same (it may have been that request's).
struct Click {
  guint64 page_id = 0;
  guint64 document_id = 0;
  double records_before = 0;  // the order of the latest record made before it
  bool open = true;
  // Where records dropped in its course asked to go (an address without its
  // fragment, a target); beyond kMostDropped, every request is in doubt.
  std::vector<std::pair<std::string, std::string>> dropped;
  bool doubtful = false;
};
constexpr std::size_t kMostDropped = 64;

// A browsing context's name as the engine compares them: the keywords
// ("_blank" ...) in any case, other names exactly.
std::string target_key(std::string_view target) {
  std::string key(target);
  if (!key.empty() && key.front() == '_')
    for (auto& c : key) c = g_ascii_tolower(c);
  return key;
}
std::string without_fragment(std::string_view address) { return std::string(address.substr(0, address.find('#'))); }
std::map<guint64, Click> g_clicks;  // by id; the latest few
constexpr std::size_t kKeptClicks = 64;
guint64 g_last_click = random_start();

// The order of the records of links and forms of all documents.
double g_last_record = 0;

// A link with a download attribute that a document followed (see the
// glue's downloading()).
struct LinkDownload {
  guint64 page_id = 0;
  guint64 document_id = 0;
  std::string digest;  // SHA-256 of the address, lower-case hex
  gint64 at = 0;
};
std::deque<LinkDownload> g_link_downloads;

WebKitFrame* webkit_frame_of(FrameInfo& info) { return static_cast<WebKitFrame*>(g_weak_ref_get(&info.frame)); }

bool is_gone(FrameInfo& info) {
  g_autoptr(WebKitFrame) frame = webkit_frame_of(info);
  return frame == nullptr;
}

FrameInfo* frame_info(guint64 id) {
  auto it = g_frames.find(id);
  return it == g_frames.end() ? nullptr : &it->second;
}

Document* document(guint64 id) {
  auto it = g_documents.find(id);
  return it == g_documents.end() ? nullptr : &it->second;
}

// The frame's script global of the main world now (a new reference), or null.
JSCContext* current_context(FrameInfo& info) {
  g_autoptr(WebKitFrame) frame = webkit_frame_of(info);
  return frame ? webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default()) : nullptr;
}

// The document's question function (a new reference), while it lives.
JSCValue* answer_of(const Document& doc) { return doc.answer ? jsc_weak_value_get_value(doc.answer.get()) : nullptr; }

// Whether the document is the one its frame shows now (not one kept in the
// back/forward cache, nor one left for good).
bool is_shown(Document& doc) {
  FrameInfo* frame = frame_info(doc.frame_id);
  if (!frame) return false;
  g_autoptr(JSCValue) answer = answer_of(doc);
  if (!answer) return false;
  g_autoptr(JSCContext) current = current_context(*frame);
  return current && jsc_value_get_context(answer) == current;
}

// The document the frame shows now, or null.
Document* shown_document(guint64 frame_id) {
  FrameInfo* frame = frame_info(frame_id);
  if (!frame) return nullptr;
  // (A copy: looking at the frame's window may give it a new document.)
  const std::vector<guint64> ids = frame->documents;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it)
    if (Document* doc = document(*it); doc && is_shown(*doc)) return doc;
  return nullptr;
}

// Whether the script running now runs in this document while its frame
// shows it: the document's own call, made now.
bool called_by(Document& doc) {
  FrameInfo* frame = frame_info(doc.frame_id);
  if (!frame) return false;
  g_autoptr(JSCContext) current = current_context(*frame);
  if (!current || current != jsc_context_get_current()) return false;
  g_autoptr(JSCValue) answer = answer_of(doc);
  return answer && jsc_value_get_context(answer) == current;
}

// Entries are dropped only between turns of the main loop, never while a
// walk over them is under way (looking at a frame's window can install a
// document's glue right then).
bool g_purge_due = false;
gboolean purge_gone(gpointer) {
  g_purge_due = false;
  for (auto it = g_documents.begin(); it != g_documents.end();) {
    g_autoptr(JSCValue) answer = answer_of(it->second);
    it = answer ? std::next(it) : g_documents.erase(it);
  }
  for (auto it = g_frames.begin(); it != g_frames.end();) {
    auto& docs = it->second.documents;
    std::erase_if(docs, [](guint64 id) { return !g_documents.contains(id); });
    it = is_gone(it->second) && docs.empty() ? g_frames.erase(it) : std::next(it);
  }
  return G_SOURCE_REMOVE;
}

// The frames of a page (live ones), the top one first.
std::vector<std::pair<guint64, FrameInfo*>> frames_of(guint64 page_id) {
  std::vector<std::pair<guint64, FrameInfo*>> frames;
  for (auto& [id, info] : g_frames)
    if (info.page_id == page_id && !is_gone(info)) frames.emplace_back(id, &info);
  std::stable_partition(frames.begin(), frames.end(), [](const auto& f) { return f.second->main; });
  return frames;
}

// The page's top frame (its id), or 0.
guint64 main_frame_of(guint64 page_id) {
  for (auto& [id, info] : g_frames)
    if (info.page_id == page_id && info.main && !is_gone(info)) return id;
  return 0;
}

bool has_unused_activation(const Document& doc) {
  return !doc.activation_used && doc.activated_at != 0 &&
         g_get_monotonic_time() - doc.activated_at <= kActivationMicros;
}

void send_to_view(guint64 page_id, const char* name, GVariant* params) {
  WebKitWebPage* page = webkit_web_extension_get_page(extension(), page_id);
  // Floating: the message takes the parameters, and sending takes the message.
  if (page)
    webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, params), nullptr, nullptr, nullptr);
  else if (params)
    g_variant_unref(g_variant_ref_sink(params));
}

guint64 id_of(gpointer data) { return static_cast<guint64>(GPOINTER_TO_SIZE(data)); }

bool is_top(const Document& doc) {
  const FrameInfo* frame = frame_info(doc.frame_id);
  return frame && frame->main;
}

// Whether frame `id` lies below frame `ancestor`.
bool is_below(guint64 id, guint64 ancestor) {
  for (int depth = 0; depth < kDeepestWalk + 1; ++depth) {
    FrameInfo* frame = frame_info(id);
    if (!frame || frame->main || frame->parent == 0) return false;
    if (frame->parent == ancestor) return true;
    id = frame->parent;
  }
  return false;
}

// The document's own call: whether it may have what it asks for now. The
// service's documents may; another site's only with an unused activation,
// which this takes. A refusal is reported now and then, for the UI
// process's line.
bool admit_call(Document& doc, bool* activated, proto::Refused kind) {
  *activated = false;
  const bool own = called_by(doc);
  if (own && doc.service) return true;
  if (own && has_unused_activation(doc)) {
    doc.activation_used = true;
    *activated = true;
    return true;
  }
  gint64& reported = kind == proto::Refused::Window ? doc.window_refusal_reported_at : doc.dialog_refusal_reported_at;
  const gint64 now = g_get_monotonic_time();
  if (reported == 0 || now - reported >= kRefusalReportMicros) {
    reported = now;
    send_to_view(doc.page_id, proto::kRefusedMessage,
                 g_variant_new("(ys)", static_cast<guchar>(kind), doc.origin.c_str()));
  }
  return false;
}

// ---- The glue's functions, each bound to its document -----------------------

void on_activated(gpointer data) {
  Document* doc = document(id_of(data));
  if (!doc || !called_by(*doc)) return;
  doc->activated_at = g_get_monotonic_time();
  doc->activation_used = false;
  doc->ever_activated = true;
}

gboolean on_opening(gpointer data) {
  Document* doc = document(id_of(data));
  bool activated = false;
  if (!doc || !admit_call(*doc, &activated, proto::Refused::Window)) return FALSE;
  send_to_view(doc->page_id, proto::kOpeningMessage,
               g_variant_new(proto::kOpeningSignature, doc->service, activated, doc->origin.c_str(), id_of(data)));
  return TRUE;
}

void on_clicking(gpointer data) {
  const guint64 id = id_of(data);
  Document* doc = document(id);
  if (!doc || !called_by(*doc)) return;
  const guint64 click = ++g_last_click;
  if (g_clicks.size() >= kKeptClicks) g_clicks.erase(g_clicks.begin());
  g_clicks[click] = Click{doc->page_id, id, g_last_record};
  doc->open_click = click;
  send_to_view(doc->page_id, proto::kClickMessage, g_variant_new(proto::kClickSignature, click));
}

void on_clicked(gpointer data) {
  Document* doc = document(id_of(data));
  if (!doc || doc->open_click == 0) return;
  send_to_view(doc->page_id, proto::kClickDoneMessage, g_variant_new(proto::kClickSignature, doc->open_click));
  if (auto it = g_clicks.find(doc->open_click); it != g_clicks.end()) it->second.open = false;
  doc->open_click = 0;
}

double on_recorded(gpointer) { return ++g_last_record; }

// A document dropped a record unanswered, `order` in the order of records,
// which asked for `address` in `target`. A link asks for its window within
// the task that recorded it: only a record made in the course of a click
// can be of a request that comes in it.
void on_dropped(double order, const char* address, const char* target, gpointer data) {
  const guint64 id = id_of(data);
  Document* doc = document(id);
  if (!doc) return;
  for (auto& [click_id, click] : g_clicks) {
    if (!click.open || click.page_id != doc->page_id || click.document_id == id || order <= click.records_before)
      continue;
    if (click.dropped.size() >= kMostDropped)
      click.doubtful = true;
    else
      click.dropped.emplace_back(without_fragment(address ? address : ""), target_key(target ? target : ""));
  }
}

void on_opened(gpointer data) {
  if (Document* doc = document(id_of(data))) send_to_view(doc->page_id, proto::kOpenedMessage, nullptr);
}

gboolean on_asking(gpointer data) {
  Document* doc = document(id_of(data));
  bool activated = false;
  if (!doc || !admit_call(*doc, &activated, proto::Refused::Dialog)) return FALSE;
  send_to_view(doc->page_id, proto::kDialogMessage,
               g_variant_new("(bbs)", doc->service, is_top(*doc), doc->origin.c_str()));
  return TRUE;
}

void on_asked(gpointer data) {
  if (Document* doc = document(id_of(data))) send_to_view(doc->page_id, proto::kDialogDoneMessage, nullptr);
}

// A print is decided here alone, and not announced: the engine may hand the
// UI process its print request ahead of the messages sent before it, so the
// UI process could not match the request to an announcement (it lets every
// print request of the engine through).
gboolean on_printing(gpointer data) {
  Document* doc = document(id_of(data));
  bool activated = false;
  return doc && admit_call(*doc, &activated, proto::Refused::Dialog) ? TRUE : FALSE;
}

// A beforeunload pass: the engine dispatches the event to the frame it is
// about to navigate and then, in the same turn, to that frame's
// descendants. The first frame of a pass is the one that navigates.
guint64 g_pass_frame = 0;
bool g_pass_open = false;

gboolean end_pass(gpointer) {
  g_pass_open = false;
  return G_SOURCE_REMOVE;
}

void on_leaving(gpointer data) {
  Document* doc = document(id_of(data));
  if (!doc || !called_by(*doc)) return;
  if (!g_pass_open || !is_below(doc->frame_id, g_pass_frame)) {
    g_pass_frame = doc->frame_id;
    if (FrameInfo* frame = frame_info(doc->frame_id)) frame->navigating_at = g_get_monotonic_time();
    if (!g_pass_open) {
      g_pass_open = true;
      // The pass ends with the turn of the main loop it runs in.
      g_idle_add_full(G_PRIORITY_HIGH, end_pass, nullptr, nullptr);
    }
  }
  send_to_view(doc->page_id, proto::kLeavingMessage,
               g_variant_new("(bbs)", doc->service, doc->ever_activated, doc->origin.c_str()));
}

void on_shown(gpointer data) {
  Document* doc = document(id_of(data));
  if (!doc || !called_by(*doc) || !is_top(*doc)) return;
  send_to_view(doc->page_id, proto::kTopDocumentMessage, g_variant_new("(bs)", doc->service, doc->origin.c_str()));
}

std::string digest_of(const char* text, gssize length) {
  g_autofree char* digest =
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(text), static_cast<gsize>(length));
  return digest ? digest : "";
}

void on_downloading(JSCValue* address, gpointer data) {
  const guint64 id = id_of(data);
  Document* doc = document(id);
  if (!doc || !jsc_value_is_string(address) || !called_by(*doc)) return;
  g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(address);
  if (!bytes) return;
  gsize size = 0;
  const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // The address may be a data: address of megabytes: its digest stands for it.
  if (g_link_downloads.size() >= kKeptLinkDownloads) g_link_downloads.pop_front();
  g_link_downloads.push_back(
      LinkDownload{doc->page_id, id, digest_of(text ? text : "", static_cast<gssize>(size)), g_get_monotonic_time()});
}

JSCValue* native_function(JSCContext* ctx, GCallback callback, guint64 id, GType result = G_TYPE_NONE) {
  return jsc_value_new_function(ctx, nullptr, callback, GSIZE_TO_POINTER(id), nullptr, result, 0, G_TYPE_NONE);
}

// ---- The frame tree ---------------------------------------------------------

// A function of `ctx` that tells whether its two arguments are one value
// (a new reference), or null.
JSCValue* identity_test(JSCContext* ctx) {
  JSCValue* same = jsc_context_evaluate(ctx, "(function (a, b) { return a === b; })", -1);
  if (same && !jsc_value_is_function(same)) g_clear_object(&same);
  return same;
}

// Whether `window` (a value of the context of `same`, an identity_test) is
// the frame's window now.
bool has_window(FrameInfo& info, JSCValue* same, JSCValue* window) {
  g_autoptr(JSCContext) own = current_context(info);
  g_autoptr(JSCValue) global = own ? jsc_context_get_global_object(own) : nullptr;
  if (!global || !same) return false;
  g_autoptr(JSCValue) match =
      jsc_value_function_call(same, JSC_TYPE_VALUE, global, JSC_TYPE_VALUE, window, G_TYPE_NONE);
  return match && jsc_value_to_boolean(match);
}

// The frame (of the page) whose window is `window`, a value of `ctx`; 0 for
// none known.
guint64 frame_with_window(guint64 page_id, guint64 except, JSCContext* ctx, JSCValue* window) {
  if (!window || !jsc_value_is_object(window)) return 0;
  g_autoptr(JSCValue) same = identity_test(ctx);
  if (!same) return 0;
  for (auto& [id, info] : g_frames)
    if (info.page_id == page_id && id != except && has_window(info, same, window)) return id;
  return 0;
}

// Gives every frame of the page a window object in the main world, from the
// top down, so that each is known here: a frame that nothing ran script in
// yet (a new frame's initial empty document) gets one now. The engine keeps
// for each known frame the address it loads; one that it makes known now
// tells the address of the load it has under way, if any.
void walk_frames(guint64 page_id) {
  const guint64 main = main_frame_of(page_id);
  FrameInfo* info = main ? frame_info(main) : nullptr;
  g_autoptr(JSCContext) ctx = info ? current_context(*info) : nullptr;
  if (!ctx) return;
  // Frames known without their parent (it was not known when they got their
  // glue): the walk finds it, by the index its window has in its parent's.
  std::vector<guint64> orphans;
  for (auto& [id, frame] : frames_of(page_id))
    if (!frame->main && frame->parent == 0) orphans.push_back(id);
  g_autoptr(JSCValue) same = identity_test(ctx);
  const auto adopt = [&](JSCValue* child, guint64 parent) -> guint64 {
    for (auto it = orphans.begin(); it != orphans.end(); ++it) {
      FrameInfo* orphan = frame_info(*it);
      if (!orphan || !has_window(*orphan, same, child)) continue;
      const guint64 id = *it;
      orphans.erase(it);
      if (parent != 0) orphan->parent = parent;
      return id;
    }
    return 0;
  };
  struct Step {
    JSCValue* window;  // a reference of ours
    guint64 frame;     // its frame, when known (only what an orphan's parent needs)
    int depth;
  };
  int walked = 0;
  // Children by index: a page cannot change what a window's indices give.
  std::vector<Step> stack{{jsc_context_get_global_object(ctx), main, 0}};
  while (!stack.empty()) {
    Step step = stack.back();
    stack.pop_back();
    for (guint i = 0; step.depth < kDeepestWalk && walked < kMostFramesWalked; ++i) {
      JSCValue* child = jsc_value_object_get_property_at_index(step.window, i);
      if (!child || !jsc_value_is_object(child)) {
        if (child) g_object_unref(child);
        break;
      }
      ++walked;
      const guint64 id = orphans.empty() ? 0 : adopt(child, step.frame);
      stack.push_back(Step{child, id, step.depth + 1});
    }
    g_object_unref(step.window);
  }
  jsc_context_clear_exception(ctx);
}

// ---- Verdicts ---------------------------------------------------------------

struct Verdict {
  Asker asker = Asker::Unknown;
  std::string origin;
  guint64 document = 0;  // the document's id, 0 unknown
};

// What a document that asked gets: the service's may; another site's takes
// its unused activation, if it has one.
Verdict verdict_for(Document& doc) {
  if (doc.service) return {Asker::Service, doc.origin, doc.id};
  if (!has_unused_activation(doc)) return {Asker::Unactivated, doc.origin, doc.id};
  doc.activation_used = true;
  return {Asker::Activated, doc.origin, doc.id};
}

// The documents the page's frames show now.
std::vector<Document*> shown_documents(guint64 page_id) {
  std::vector<Document*> docs;
  for (auto& [id, info] : frames_of(page_id))
    if (Document* doc = shown_document(id)) docs.push_back(doc);
  return docs;
}

// Of documents of other sites that may have asked, the one that gets the
// request: one with an unused activation of its own, which the request
// takes, else the first (refused).
Verdict verdict_among(const std::vector<Document*>& others) {
  for (Document* doc : others)
    if (has_unused_activation(*doc)) return verdict_for(*doc);
  return others.empty() ? Verdict{} : Verdict{Asker::Unactivated, others.front()->origin, others.front()->id};
}

// The document of another site that opened the page's window (as the UI
// process knows it), while it lives; null for none.
Document* opener_document(guint64 opener) {
  Document* doc = opener != 0 ? document(opener) : nullptr;
  return doc && !doc->service ? doc : nullptr;
}

// A request that no document of the page can be found to have made. In a
// window that a document of another site opened, that document may have
// made it (it may send the window anywhere, by its name), and so may the
// page's own documents of other sites: one of them with its input, or
// nobody. Otherwise it is the service's when the page shows nothing but
// the service's documents, else one of the page's documents of other sites
// with its input, or nobody's.
Verdict untraced(guint64 page_id, guint64 opener) {
  std::vector<Document*> others;
  if (opener != 0) {
    Document* doc = opener_document(opener);
    if (!doc) return {};
    others.push_back(doc);
  }
  for (Document* doc : shown_documents(page_id))
    if (!doc->service) others.push_back(doc);
  if (others.empty()) return {Asker::Service, ""};
  for (Document* doc : others)
    if (has_unused_activation(*doc)) return verdict_for(*doc);
  if (opener != 0) return {Asker::Unactivated, others.front()->origin, others.front()->id};
  return {};
}

// The same for a request known only by the origin of its document (a
// referrer's, a blob: address's): the service's sites may; another origin
// takes the unused activation of one of the page's documents of that
// origin, or of the document of that origin that opened the window.
Verdict verdict_for_origin(guint64 page_id, const std::string& origin, guint64 opener) {
  if (is_service_origin(origin)) return {Asker::Service, origin};
  std::vector<Document*> docs = shown_documents(page_id);
  if (Document* doc = opener_document(opener)) docs.push_back(doc);
  for (Document* doc : docs)
    if (doc->origin == origin && has_unused_activation(*doc)) return verdict_for(*doc);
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

// The number a glue's question answered (see frame_glue.js), -1 for none;
// an exception it threw is cleared.
double glue_answer(JSCValue* answer, JSCValue* result) {
  jsc_context_clear_exception(jsc_value_get_context(answer));
  return result && jsc_value_is_number(result) ? jsc_value_to_double(result) : -1;
}

// The document's record that asked for `address` in `target` (its number),
// or -1.
double ask_open(Document& doc, const std::string& address, const std::string& target) {
  g_autoptr(JSCValue) answer = answer_of(doc);
  if (!answer) return -1;
  g_autoptr(JSCValue) result =
      jsc_value_function_call(answer, G_TYPE_STRING, g_secret.c_str(), G_TYPE_STRING, "open", G_TYPE_STRING,
                              address.c_str(), G_TYPE_STRING, target.c_str(), G_TYPE_NONE);
  return glue_answer(answer, result);
}

// The place of the document's record `record` in the order of records
// ('order'), or the same with the record taken ('take'); -1 when it waits
// no more.
double ask_record(Document& doc, const char* question, double record) {
  g_autoptr(JSCValue) answer = answer_of(doc);
  if (!answer) return -1;
  g_autoptr(JSCValue) result = jsc_value_function_call(answer, G_TYPE_STRING, g_secret.c_str(), G_TYPE_STRING, question,
                                                       G_TYPE_DOUBLE, record, G_TYPE_NONE);
  return glue_answer(answer, result);
}

// The document of the page whose link or form asked for a window for
// `address` in the browsing context `target`, and went ahead: of several,
// the latest record in the order of the process, which the question takes
// (no other request is answered with it). When documents of other sites
// asked for the same too, the request is one of theirs: the service's
// standing goes to no request that may not be its. Null when none.
Document* document_answering(guint64 page_id, const std::string& address, const std::string& target) {
  Document* best = nullptr;
  double best_record = -1, best_order = -1;
  for (Document* doc : shown_documents(page_id)) {
    const double record = ask_open(*doc, address, target);
    if (record < 0) continue;
    const double order = ask_record(*doc, "order", record);
    // Another site's record before the service's; of the same standing, the latest.
    const bool other = !doc->service, best_other = best && !best->service;
    if (!best || (other && !best_other) || (other == best_other && order > best_order)) {
      best = doc;
      best_record = record;
      best_order = order;
    }
  }
  if (best) ask_record(*best, "take", best_record);
  return best;
}

// A link or form with a new-window target asks for a window. The document
// whose record answers is the requester. A link that no record answers for
// (one in a closed shadow root of the page's markup hides from every
// listener of the glue's) is the document's the user clicked, when the UI
// process found the engine's request in the course of that click, made
// under the user's gesture (`click`): every link that a script follows is
// recorded, as the engine followed it, and asks for its window within the
// task that recorded it, so the record of another document answers for a
// request of that document's that comes in the course of the click; only a
// document that dropped unanswered meanwhile (hundreds at once) a record
// that asked for the same leaves that in doubt, and then the click lends
// nothing.
Verdict who_opens(guint64 page_id, const std::string& address, const std::string& target, guint64 click) {
  if (Document* doc = document_answering(page_id, address, target)) return verdict_for(*doc);
  auto it = click != 0 ? g_clicks.find(click) : g_clicks.end();
  if (it == g_clicks.end() || it->second.page_id != page_id || it->second.doubtful) return {};
  const std::pair<std::string, std::string> asked{without_fragment(address), target_key(target)};
  for (const auto& gone : it->second.dropped)
    if (gone == asked) return {};
  Document* clicked = document(it->second.document_id);
  return clicked ? verdict_for(*clicked) : Verdict{};
}

// Who made frame `id` load: its own document, or a document that may
// navigate it. Only documents of its ancestors' origins may navigate a
// frame that is not a top frame (and a frame may navigate itself): when the
// frame and all its ancestors show the service's documents, the load is
// the service's; otherwise it is that of the nearest of them that is
// another site's. Unknown where a document of the line is not known.
struct LoadOwner {
  enum class Kind { Service, Other, Unknown } kind = Kind::Unknown;
  Document* other = nullptr;
};
LoadOwner owner_of_load(guint64 id) {
  for (int depth = 0; depth <= kDeepestWalk; ++depth) {
    FrameInfo* frame = frame_info(id);
    Document* doc = frame ? shown_document(id) : nullptr;
    if (!doc) return {};
    if (!doc->service) return {LoadOwner::Kind::Other, doc};
    if (frame->main) return {LoadOwner::Kind::Service, nullptr};
    if (frame->parent == 0) return {};
    id = frame->parent;
  }
  return {};
}

// A frame's load of `address` is about to become a download.
Verdict who_loads(guint64 page_id, const std::string& address, bool top, const std::string& referrer, guint64 opener) {
  // The referrer names the document that asked (a page may withhold it, so
  // its absence tells nothing).
  if (!referrer.empty()) return verdict_for_origin(page_id, referrer, opener);
  if (top) {
    // Any frame of the page may navigate its top frame (the engine stops
    // only another site's frame nobody clicked from sending it to another
    // site): the top document's own load only when it is another site's, or
    // when the page holds nothing but the service's documents.
    Document* doc = shown_document(main_frame_of(page_id));
    if (doc && !doc->service) return verdict_for(*doc);
    return untraced(page_id, opener);
  }
  // The frame that loads the address: the engine keeps, for each frame it
  // knows, the address its latest load asked for. A frame known before now
  // counts when its navigation started lately (its beforeunload), or its
  // request for the address went out lately (a document without a body gets
  // no beforeunload), and no question took that load yet: a frame whose
  // earlier load of the same address became a download, or was stopped,
  // keeps that address and is not loading it. A frame made known now by the
  // walk counts when it has a load of the address under way.
  std::set<guint64> known;
  for (auto& [id, info] : frames_of(page_id)) known.insert(id);
  walk_frames(page_id);
  const gint64 now = g_get_monotonic_time();
  std::vector<guint64> loading;
  for (auto& [id, info] : frames_of(page_id)) {
    if (info->main) continue;
    g_autoptr(WebKitFrame) frame = webkit_frame_of(*info);
    const char* uri = frame ? webkit_frame_get_uri(frame) : nullptr;
    if (!uri || address != uri) continue;
    const auto lately = [&](gint64 at) { return at != 0 && now - at <= kNavigationMicros; };
    if (known.contains(id) && !lately(info->navigating_at) && !lately(info->loading_at)) continue;
    info->navigating_at = 0;
    info->loading_at = 0;
    loading.push_back(id);
  }
  if (loading.empty()) return untraced(page_id, opener);
  std::vector<Document*> others;
  bool unknown = false;
  for (guint64 id : loading) {
    const LoadOwner owner = owner_of_load(id);
    if (owner.kind == LoadOwner::Kind::Other) others.push_back(owner.other);
    if (owner.kind == LoadOwner::Kind::Unknown) unknown = true;
  }
  if (!others.empty()) return verdict_among(others);
  return unknown ? untraced(page_id, opener) : Verdict{Asker::Service, ""};
}

// The engine downloads an address, not for a frame's load.
Verdict who_downloads(guint64 page_id, const std::string& address, const std::string& referrer, guint64 opener) {
  const gint64 now = g_get_monotonic_time();
  // A link of this address that a document followed.
  const std::string digest = digest_of(address.data(), static_cast<gssize>(address.size()));
  for (auto it = g_link_downloads.rbegin(); it != g_link_downloads.rend(); ++it) {
    if (it->page_id != page_id || it->digest != digest || now - it->at > kRecentMicros) continue;
    if (Document* doc = document(it->document_id)) return verdict_for(*doc);
    break;
  }
  // The document that made the blob: address, or the request's referrer.
  if (address.rfind("blob:", 0) == 0) {
    const std::string origin = origin_of_address(address);
    if (!origin.empty()) return verdict_for_origin(page_id, origin, opener);
  }
  if (!referrer.empty()) return verdict_for_origin(page_id, referrer, opener);
  return untraced(page_id, opener);
}

gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  const char* name = webkit_user_message_get_name(message);
  GVariant* params = webkit_user_message_get_parameters(message);
  const guint64 page_id = webkit_web_page_get_id(page);
  const auto is = [&](const char* signature) {
    return params && g_variant_is_of_type(params, G_VARIANT_TYPE(signature));
  };
  if (g_strcmp0(name, proto::kCloseMessage) == 0) {
    // The engine's close question, sent before this, is over.
    if (is(proto::kCloseSignature)) {
      guint64 close = 0;
      g_variant_get(params, "(t)", &close);
      // Floating: the reply takes the parameters.
      webkit_user_message_send_reply(message,
                                     webkit_user_message_new(name, g_variant_new(proto::kCloseSignature, close)));
    }
    return TRUE;
  }
  Verdict verdict;
  if (g_strcmp0(name, proto::kWhoOpensMessage) == 0) {
    if (is(proto::kWhoOpensSignature)) {
      const char *address = nullptr, *target = nullptr;
      guint64 click = 0;
      g_variant_get(params, "(&s&st)", &address, &target, &click);
      verdict = who_opens(page_id, address, target, click);
    }
  } else if (g_strcmp0(name, proto::kWhoLoadsMessage) == 0) {
    if (is(proto::kWhoLoadsSignature)) {
      const char *address = nullptr, *referrer = nullptr;
      gboolean top = FALSE;
      guint64 opener = 0;
      g_variant_get(params, "(&sb&st)", &address, &top, &referrer, &opener);
      verdict = who_loads(page_id, address, top, referrer, opener);
    }
  } else if (g_strcmp0(name, proto::kWhoDownloadsMessage) == 0) {
    if (is(proto::kWhoDownloadsSignature)) {
      const char *address = nullptr, *referrer = nullptr;
      guint64 opener = 0;
      g_variant_get(params, "(&s&st)", &address, &referrer, &opener);
      verdict = who_downloads(page_id, address, referrer, opener);
    }
  } else {
    return FALSE;
  }
  webkit_user_message_send_reply(
      message, webkit_user_message_new(name, g_variant_new(proto::kAskerSignature, static_cast<guchar>(verdict.asker),
                                                           verdict.origin.c_str(), verdict.document)));
  return TRUE;
}

// A request of the page goes out. A frame whose address the engine changed
// since it was last looked at, to this request's, started to load it now
// (the engine gives a frame the address of its new load just before that
// load's request, and nothing else runs in between).
gboolean on_send_request(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse*, gpointer) {
  const char* address = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!address) return FALSE;
  const gint64 now = g_get_monotonic_time();
  for (auto& [id, info] : frames_of(webkit_web_page_get_id(page))) {
    if (info->main) continue;  // (a top frame's load is told otherwise)
    g_autoptr(WebKitFrame) frame = webkit_frame_of(*info);
    const char* uri = frame ? webkit_frame_get_uri(frame) : nullptr;
    if (!uri || info->seen_uri == uri) continue;
    info->seen_uri = uri;
    if (g_strcmp0(uri, address) == 0) info->loading_at = now;
  }
  return FALSE;
}

// A form is about to send its submit event (wherever it sits, a closed
// shadow root included): the document of the frame it is in records the
// submission.
void on_form_submitting(WebKitWebFormManager*, JSCValue* form, WebKitFrame* source, WebKitFrame*, gpointer) {
  if (!form || !source) return;
  Document* doc = shown_document(webkit_frame_get_id(source));
  g_autoptr(JSCValue) answer = doc ? answer_of(*doc) : nullptr;
  if (!answer || jsc_value_get_context(answer) != jsc_value_get_context(form)) return;
  g_autoptr(JSCValue) result = jsc_value_function_call(answer, G_TYPE_STRING, g_secret.c_str(), G_TYPE_STRING,
                                                       "submitting", JSC_TYPE_VALUE, form, G_TYPE_NONE);
  jsc_context_clear_exception(jsc_value_get_context(answer));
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
  static_assert(sizeof(guint64) <= sizeof(gsize), "ids fit in a pointer-sized integer");
  if (!g_purge_due && (g_documents.size() > kPurgeAbove || g_frames.size() > kPurgeAbove)) {
    g_purge_due = true;
    g_idle_add(purge_gone, nullptr);
  }
  const guint64 frame_id = webkit_frame_get_id(frame);
  auto [it, added] = g_frames.try_emplace(frame_id);
  FrameInfo& info = it->second;
  if (added) g_weak_ref_set(&info.frame, frame);
  info.page_id = webkit_web_page_get_id(page);
  info.main = webkit_frame_is_main_frame(frame);
  // A new window object: the navigation that brought it is over.
  info.navigating_at = 0;
  info.loading_at = 0;
  const char* uri = webkit_frame_get_uri(frame);
  info.seen_uri = uri ? uri : "";

  const guint64 id = ++g_last_document;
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
  g_autoptr(JSCValue) leaving = native_function(main_world, G_CALLBACK(on_leaving), id);
  g_autoptr(JSCValue) shown = native_function(main_world, G_CALLBACK(on_shown), id);
  g_autoptr(JSCValue) downloading = jsc_value_new_function(
      main_world, nullptr, G_CALLBACK(on_downloading), GSIZE_TO_POINTER(id), nullptr, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
  g_autoptr(JSCValue) clicking = native_function(main_world, G_CALLBACK(on_clicking), id);
  g_autoptr(JSCValue) clicked = native_function(main_world, G_CALLBACK(on_clicked), id);
  g_autoptr(JSCValue) recorded = native_function(main_world, G_CALLBACK(on_recorded), id, G_TYPE_DOUBLE);
  g_autoptr(JSCValue) dropped =
      jsc_value_new_function(main_world, nullptr, G_CALLBACK(on_dropped), GSIZE_TO_POINTER(id), nullptr, G_TYPE_NONE, 3,
                             G_TYPE_DOUBLE, G_TYPE_STRING, G_TYPE_STRING);
  g_autoptr(JSCValue) result = jsc_value_function_call(
      glue, G_TYPE_STRING, g_secret.c_str(), JSC_TYPE_VALUE, activated, JSC_TYPE_VALUE, opening, JSC_TYPE_VALUE, opened,
      JSC_TYPE_VALUE, asking, JSC_TYPE_VALUE, asked, JSC_TYPE_VALUE, printing, JSC_TYPE_VALUE, leaving, JSC_TYPE_VALUE,
      shown, JSC_TYPE_VALUE, downloading, JSC_TYPE_VALUE, clicking, JSC_TYPE_VALUE, clicked, JSC_TYPE_VALUE, recorded,
      JSC_TYPE_VALUE, dropped, G_TYPE_NONE);
  jsc_context_clear_exception(main_world);
  // A document that took over the window of the one before it (the initial
  // one, of the same origin) keeps that one's glue, and is that document
  // here.
  if (!result || !jsc_value_is_object(result)) return;
  g_autoptr(JSCValue) origin = jsc_value_object_get_property(result, "origin");
  g_autoptr(JSCValue) answer = jsc_value_object_get_property(result, "answer");
  g_autoptr(JSCValue) parent = jsc_value_object_get_property(result, "parent");
  g_autofree char* text = origin && jsc_value_is_string(origin) ? jsc_value_to_string(origin) : nullptr;
  Document& doc = g_documents[id];
  doc.id = id;
  doc.page_id = info.page_id;
  doc.frame_id = frame_id;
  doc.origin = text ? text : "null";
  doc.service = is_service_origin(doc.origin);
  doc.answer.reset(answer && jsc_value_is_function(answer) ? jsc_weak_value_new(answer) : nullptr);
  info.documents.push_back(id);
  if (!info.main && info.parent == 0) info.parent = frame_with_window(info.page_id, frame_id, main_world, parent);
  jsc_context_clear_exception(main_world);
  if (info.main)
    send_to_view(info.page_id, proto::kTopDocumentMessage, g_variant_new("(bs)", doc.service, doc.origin.c_str()));
}

void watch_page_frames(WebKitWebPage* page) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
  g_signal_connect(page, "send-request", G_CALLBACK(on_send_request), nullptr);
  WebKitWebFormManager* forms = webkit_web_page_get_form_manager(page, nullptr);
  g_signal_connect(forms, "will-send-submit-event", G_CALLBACK(on_form_submitting), nullptr);
}

bool take_frame_activation(guint64 page_id, JSCContext* caller, JSCValue* window) {
  const guint64 id = frame_with_window(page_id, 0, caller, window);
  FrameInfo* frame = id ? frame_info(id) : nullptr;
  if (!frame || frame->main) return false;
  Document* doc = shown_document(id);
  if (!doc || !has_unused_activation(*doc)) return false;
  doc->activation_used = true;
  return true;
}

}  // namespace zorv::web_extension
