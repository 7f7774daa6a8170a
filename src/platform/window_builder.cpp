#include "platform/window_builder.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "base/glib_ptr.hpp"
#include "base/memory.hpp"
#include "core/downloads/disposition.hpp"
#include "core/url.hpp"
#include "platform/bridge.hpp"
#include "platform/header_bar.hpp"
#include "platform/page_questions.hpp"
#include "platform/runtime.hpp"
#include "platform/script_dialogs.hpp"
#include "platform/web_context.hpp"
#include "protocol/bridge_protocol.hpp"

namespace zorv::shell {

namespace {

int to_px(double v) {
  if (!std::isfinite(v) || v < 1) return 1;
  if (v > 100000) return 100000;
  return static_cast<int>(std::lround(v));
}

GdkPixbuf* icon_pixbuf(const Icon& icon) {
  if (icon.rgba.size() < static_cast<size_t>(icon.width) * icon.height * 4 || icon.width <= 0) return nullptr;
  // The pixels stay in the program's constant data; nothing is copied.
  return gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                                  icon.width * 4, nullptr, nullptr);
}

// The window icon in the sizes desktops ask for. X11 drops an icon list
// larger than one property request allows (a 512x512 image alone is), so
// the list is made of scaled copies of the icon, each from the one before it
// (the full image is read once, and each step at most halves the size).
//
// The window gets 128 pixels and less. The window manager reads the whole
// list when it first maps the window, and draws these in title bars and
// window switchers; a 256 pixel image would be three quarters of the data
// (349 KiB in place of 87) and held back the first map by some 25 ms.
// Launchers and docks take the desktop entry's icon. Made once, kept for the
// run.
constexpr int kLargestWindowIcon = 128;

GList* window_icon_list(const Icon& icon) {
  static GList* list = [&] {
    GList* l = nullptr;
    GObjectPtr<GdkPixbuf> source(icon_pixbuf(icon));
    if (!source) return l;
    for (int size : {256, 128, 64, 48, 32, 16}) {
      if (size > icon.width) continue;
      GObjectPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(source.get(), size, size, GDK_INTERP_BILINEAR));
      if (!scaled) break;
      // The list takes a reference of its own.
      if (size <= kLargestWindowIcon) l = g_list_append(l, g_object_ref(scaled.get()));
      source = std::move(scaled);
    }
    source.reset();
    // The full image is not read again for the rest of the run.
    page_out(icon.rgba);
    return l;
  }();
  return list;
}

// A window that stays hidden while its first page loads gets its size at
// once. GTK allocates a toplevel only when it is shown, so the page would
// load at a 0x0 viewport (where pages pick their narrow layouts) and the
// whole page would be laid out again before the first paint when the window
// appears. This gives it the size GTK will ask the window manager for; a
// later show at that size changes nothing.
void allocate_hidden_window(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  GtkRequisition minimum{};
  gtk_widget_get_preferred_size(widget, &minimum, nullptr);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  GtkAllocation allocation{0, 0, std::max(width, minimum.width), std::max(height, minimum.height)};
  if (allocation.width < 1 || allocation.height < 1) return;
  gtk_widget_realize(widget);
  gtk_widget_size_allocate(widget, &allocation);
}

struct Signals {
  AppHandle app;
  WindowHandle handle;
};

// A page counts as asked whether it may close until it answers: its
// question shows, or its window ends.
bool counts_as_asked(WindowCore::PageClose close) {
  return close == WindowCore::PageClose::Asking || close == WindowCore::PageClose::Waiting;
}

// Moves the window's close through its states, and keeps the
// application's count of pages asked whether they may close.
void set_page_close(App& app, WindowCore& core, WindowCore::PageClose to) {
  const bool was_asking = counts_as_asked(core.page_close);
  const bool asking = counts_as_asked(to);
  core.page_close = to;
  if (!was_asking && asking) app.page_asked_to_close();
  if (was_asking && !asking) app.page_answered_close();
}

// Ends a window whose page was asked for the user's close, unless the user
// chose to stay meanwhile (or the page's question is on screen).
gboolean end_asked_window(gpointer data) {
  std::unique_ptr<WindowHandle> window(static_cast<WindowHandle*>(data));
  auto core = window->core();
  GtkWindow* w = window->gtk_window();
  if (!core || !w) return G_SOURCE_REMOVE;
  switch (core->page_close) {
    case WindowCore::PageClose::Asking:
    case WindowCore::PageClose::Waiting: gtk_widget_destroy(GTK_WIDGET(w)); break;
    case WindowCore::PageClose::None:
    case WindowCore::PageClose::Questioned:
    case WindowCore::PageClose::Stayed: break;
  }
  return G_SOURCE_REMOVE;
}

// The same, not from inside a signal of the engine's or of a dialog.
void end_asked_window_later(const WindowHandle& window) { g_idle_add(end_asked_window, new WindowHandle(window)); }

void on_close_passed(App& app, const WindowHandle& window, std::uint64_t number);

// The user's close that asked the page, until the page's web process
// replies that it is past it.
struct ClosePass {
  std::weak_ptr<App> app;
  WindowHandle window;
  std::uint64_t number;
};

void on_close_reply(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ClosePass> pass(static_cast<ClosePass*>(data));
  GObjectPtr<WebKitUserMessage> reply(
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
  auto app = pass->app.lock();
  // No reply: the web process is gone (see on_page_gone).
  if (reply && app) on_close_passed(*app, pass->window, pass->number);
}

// A close request (the window manager's close button, or
// WindowHandle::close). The handlers hear of it first (the last address is
// saved, hide-on-close hides). A close the user asked for that still ends
// the window then asks the page, as a browser closing a tab does: the
// engine runs the page's beforeunload handlers, which may ask the page's
// leave-page question, and emits "close" when the page may close (see
// on_view_close). The question is asked in a dialog of the program's, which
// takes the answer itself (see on_close_question): Leave ends the window,
// and when the user chooses to stay, nothing closes. The program's own
// closes ask nothing. A web process that the engine knows
// does not answer is not asked; one that is gone ends the window (see
// on_page_gone). Until the page answers, the application counts it as
// asked: a second launch handed over meanwhile waits for the answer (the
// program may be about to end).
//
// The engine waits for the page's answer only a moment, and then emits
// "close" anyway and drops the answer: a page whose handlers run longer (a
// draft saved first, or a busy machine) would lose its question. After a
// question it waits again only a moment for the page to take the answer,
// and then emits "close" whatever the answer was. So the page's web process
// is told of the close right after the engine's question, and replies once
// it is past it (see bridge_protocol.hpp, kCloseMessage): a "close" before
// that is not the page's answer, and the window waits for the page (see
// on_close_passed) or for the user's answer to its question.
//
// A further close ends the window as soon as the engine stops waiting for
// the page (at once when it has: the page's handlers still run, or its
// question is on screen), as the engine's own wait did: a page whose
// handlers never end, or a web process that is stopped, must not hold its
// window, and nothing else tells them from a page whose handlers run long.
// After a Stay, a further close asks again.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  WindowEvent ev{WindowEvent::Kind::CloseRequested};
  s->app->dispatch_window_event(s->handle, ev);
  if (ev.close_prevented) return TRUE;
  auto core = s->handle.core();
  WebKitWebView* view = s->handle.webkit_view();
  if (!core || !view || core->closing_unasked || !webkit_web_view_get_is_web_process_responsive(view)) return FALSE;
  switch (core->page_close) {
    case WindowCore::PageClose::None:
    case WindowCore::PageClose::Stayed: break;
    case WindowCore::PageClose::Asking: core->page_close_repeated = true; return TRUE;
    case WindowCore::PageClose::Waiting:
    case WindowCore::PageClose::Questioned: return FALSE;
  }
  set_page_close(*s->app, *core, WindowCore::PageClose::Asking);
  const std::uint64_t number = ++core->page_close_number;
  core->page_close_repeated = false;
  // A "close" within the call is the engine's own answer (the page has no
  // web process, or nothing to ask): nothing to wait for. The engine may
  // emit it, and the window (with `s`) is gone after it.
  core->page_close_passed = true;
  GObjectPtr<WebKitWebView> held = ref_object(view);
  webkit_web_view_try_close(held.get());
  if (core->destroyed.load()) return TRUE;
  core->page_close_passed = false;
  webkit_web_view_send_message_to_page(
      held.get(),
      webkit_user_message_new(bridge_protocol::kCloseMessage, g_variant_new(bridge_protocol::kCloseSignature, number)),
      nullptr, on_close_reply, new ClosePass{s->app, s->handle, number});
  return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  auto core = s->handle.core();
  if (core->destroyed.exchange(true)) return;
  core->window = nullptr;
  core->webview = nullptr;
  set_page_close(*s->app, *core, WindowCore::PageClose::None);
  s->app->window_closed(s->handle);
}

gboolean on_state(GtkWidget*, GdkEventWindowState* ev, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  auto core = s->handle.core();
  core->fullscreen = (ev->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  core->maximized = (ev->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  core->minimized = (ev->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  if (core->pending_fullscreen && *core->pending_fullscreen == core->fullscreen) core->pending_fullscreen.reset();
  WindowEvent we{WindowEvent::Kind::StateChanged};
  s->app->dispatch_window_event(s->handle, we);
  return FALSE;
}

gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  WindowEvent we{WindowEvent::Kind::Resized};
  s->app->dispatch_window_event(s->handle, we);
  return FALSE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED) return;
  auto* s = static_cast<Signals*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  PageLoadEvent ev{uri ? uri : "", event == WEBKIT_LOAD_FINISHED};
  s->app->dispatch_page_load(s->handle, ev);
}

// A popup from its creation until the engine is ready to show it. The
// engine applies the page's window features to the new web view right after
// "create" returns, in the same turn of the main loop (later changes of the
// geometry are the engine's own defaults); "ready-to-show" follows once the
// popup's page has its window, before the popup's first navigation.
struct PendingPopup {
  enum class State { Pending, Shown, Refused };
  WindowHandle window;
  WindowHandle opener;
  std::function<bool(const PopupFeatures&)> keep_if;
  PopupFeatures features;
  bool creating = true;
  State state = State::Pending;
  // Navigations of the popup that wait for the decision.
  std::vector<GObjectPtr<WebKitPolicyDecision>> held;

  void release(bool use) {
    auto decisions = std::move(held);
    held.clear();
    for (auto& d : decisions) {
      if (use)
        webkit_policy_decision_use(d.get());
      else
        webkit_policy_decision_ignore(d.get());
      d.reset();
    }
  }
  ~PendingPopup() { release(false); }
};

constexpr const char* kPendingPopupKey = "zorv-pending-popup";

PendingPopup* pending_popup(gpointer view) {
  return static_cast<PendingPopup*>(g_object_get_data(G_OBJECT(view), kPendingPopupKey));
}

void on_popup_geometry(GObject* properties, GParamSpec*, gpointer view) {
  PendingPopup* p = pending_popup(view);
  if (!p || !p->creating) return;
  GdkRectangle r{};
  webkit_window_properties_get_geometry(WEBKIT_WINDOW_PROPERTIES(properties), &r);
  // Features the page did not give stay 0; so does a width or height of 0,
  // which asks for the default size.
  p->features.width = r.width > 0 ? std::optional<int>(r.width) : std::nullopt;
  p->features.height = r.height > 0 ? std::optional<int>(r.height) : std::nullopt;
  if (r.x != 0 || r.y != 0) {
    p->features.x = r.x;
    p->features.y = r.y;
  }
}

gboolean end_popup_creation(gpointer view) {
  if (PendingPopup* p = pending_popup(view)) p->creating = false;
  return G_SOURCE_REMOVE;
}

gboolean on_popup_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  PendingPopup* p = pending_popup(view);
  if (!p || type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  switch (p->state) {
    case PendingPopup::State::Shown: return FALSE;
    case PendingPopup::State::Refused: webkit_policy_decision_ignore(decision); return TRUE;
    case PendingPopup::State::Pending: p->held.push_back(ref_object(decision)); return TRUE;
  }
  return FALSE;
}

gboolean close_refused_popup(gpointer data) {
  auto* window = static_cast<WindowHandle*>(data);
  if (GtkWindow* w = window->gtk_window()) gtk_widget_destroy(GTK_WIDGET(w));
  delete window;
  return G_SOURCE_REMOVE;
}

// The work area of the monitor the opener is on (the primary one, or the
// first, when the opener is not on screen). False when there is none.
bool work_area_of(const WindowHandle& popup, const WindowHandle& opener, GdkRectangle* area) {
  GtkWindow* popup_window = popup.gtk_window();
  GdkDisplay* display = popup_window ? gtk_widget_get_display(GTK_WIDGET(popup_window)) : gdk_display_get_default();
  if (!display) return false;
  GdkMonitor* monitor = nullptr;
  GtkWindow* opener_window = opener.gtk_window();
  if (GdkWindow* gdk = opener_window ? gtk_widget_get_window(GTK_WIDGET(opener_window)) : nullptr)
    monitor = gdk_display_get_monitor_at_window(display, gdk);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return false;
  gdk_monitor_get_workarea(monitor, area);
  return area->width > 0 && area->height > 0;
}

void on_popup_ready(WebKitWebView* view, gpointer) {
  PendingPopup* p = pending_popup(view);
  if (!p || p->state != PendingPopup::State::Pending) return;
  p->creating = false;
  GtkWindow* w = p->window.gtk_window();
  if (!w) return;
  if (p->keep_if && !p->keep_if(p->features)) {
    p->state = PendingPopup::State::Refused;
    p->release(false);
    // Not from inside the engine's own signal.
    g_idle_add(close_refused_popup, new WindowHandle(p->window));
    return;
  }
  p->state = PendingPopup::State::Shown;
  // Where the page asks, as long as that is on the screen: never beyond the
  // work area of the opener's monitor, never larger than it.
  GdkRectangle area{};
  const bool bounded = work_area_of(p->window, p->opener, &area);
  int width = 0, height = 0;
  gtk_window_get_default_size(w, &width, &height);
  if (p->features.requests_size()) {
    width = to_px(p->features.width.value_or(width));
    height = to_px(p->features.height.value_or(height));
  }
  if (bounded) {
    width = std::min(width, area.width);
    height = std::min(height, area.height);
  }
  if (p->features.requests_size() || bounded) gtk_window_resize(w, std::max(width, 1), std::max(height, 1));
  if (p->features.x && p->features.y) {
    int x = *p->features.x, y = *p->features.y;
    if (bounded) {
      x = std::clamp(x, area.x, area.x + std::max(area.width - width, 0));
      y = std::clamp(y, area.y, area.y + std::max(area.height - height, 0));
    }
    gtk_window_move(w, x, y);
  }
  gtk_widget_show(GTK_WIDGET(w));
  gtk_window_present(w);
  gtk_widget_grab_focus(GTK_WIDGET(view));
  p->release(true);
}

// The engine tells that the page may close. After the page was asked for
// the user's close (see on_delete): once the page's web process is past the
// question, the window ends now, its close request already handled; before
// that, the engine stopped waiting for the page, whose handlers still run,
// and the window waits for them (see on_close_passed), unless the user
// asked again to close meanwhile (see on_delete). Once the page's question
// came, the user's answer to it decides, not this (see on_close_answered).
// Otherwise it is the page's own window.close(), which the engine let
// through once the page's beforeunload handlers agreed: a popup closes (the
// program's close, which asks nothing more), any other window stays, as its
// page did not open it.
void on_view_close(WebKitWebView* view, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  auto core = s->handle.core();
  if (!core || core->destroyed.load()) return;
  switch (core->page_close) {
    case WindowCore::PageClose::None:
      if (pending_popup(view)) (void)s->handle.close();
      return;
    case WindowCore::PageClose::Asking:
      if (!core->page_close_passed && !core->page_close_repeated) {
        set_page_close(*s->app, *core, WindowCore::PageClose::Waiting);
        return;
      }
      break;
    case WindowCore::PageClose::Questioned:
    case WindowCore::PageClose::Stayed: return;
    case WindowCore::PageClose::Waiting: break;
  }
  // (Its end counts as the page's answer: see on_destroy.)
  if (GtkWindow* w = s->handle.gtk_window()) gtk_widget_destroy(GTK_WIDGET(w));
}

// The page's web process is past the question of the user's close numbered
// so (see on_delete), and the page's answer to the engine came before this
// (with the engine's "close", when it still waited for the answer). No
// question came, so the page agreed to close: the window ends, whether the
// engine stopped waiting for the page (Waiting) or dropped the answer
// (still Asking: a close asked again before the engine heard the earlier
// one's answer ends the engine's wait for the later one). After a Stay, a
// "close" of the engine's can no longer come (see on_close_answered), and
// a further close asks again.
void on_close_passed(App& app, const WindowHandle& window, std::uint64_t number) {
  auto core = window.core();
  if (!core || core->destroyed.load() || number != core->page_close_number) return;
  core->page_close_passed = true;
  switch (core->page_close) {
    case WindowCore::PageClose::Asking:
    case WindowCore::PageClose::Waiting: end_asked_window_later(window); break;
    case WindowCore::PageClose::Stayed: set_page_close(app, *core, WindowCore::PageClose::None); break;
    case WindowCore::PageClose::None:
    case WindowCore::PageClose::Questioned: break;
  }
}

// The program's question of the page's leave-page question was answered
// (see on_close_question): Leave ends the window. Stay keeps it; the engine
// then waits a moment for the page to take the answer, and emits "close"
// if it does not come in time: until the page's web process is past the
// question (see on_close_passed), such a "close" is ignored. A further
// close asks again.
void on_close_answered(App& app, const WindowHandle& window, bool leave) {
  auto core = window.core();
  if (!core || core->destroyed.load() || core->page_close != WindowCore::PageClose::Questioned) return;
  if (leave) {
    set_page_close(app, *core, WindowCore::PageClose::Waiting);
    end_asked_window_later(window);
  } else {
    set_page_close(app, *core, WindowCore::PageClose::Stayed);
  }
}

// The page's leave-page question came while the page was asked for the
// user's close, in time for the engine or after it stopped waiting: the
// script-dialog handlers ask it in a dialog of the program's and tell the
// answer (WindowCore::close_answered). The engine's "close" would tell the
// program nothing of the answer: the engine emits it on Stay too when the
// page is slow to take the answer, and drops an answer that comes late.
gboolean on_close_question(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  auto core = s->handle.core();
  if (!core || webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  if (core->page_close == WindowCore::PageClose::Asking || core->page_close == WindowCore::PageClose::Waiting)
    set_page_close(*s->app, *core, WindowCore::PageClose::Questioned);
  return FALSE;
}

// The web process ended while the page was asked for the user's close and
// before it asked its question: no answer will come (the engine drops the
// question it sent), and the window closes as the user asked. Not from
// inside the engine's own signal. A page whose question showed is left to
// the recovery (the answer, which no page hears, changes nothing), and a
// further close asks its new page.
void on_page_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  auto core = s->handle.core();
  if (!core) return;
  if (counts_as_asked(core->page_close))
    end_asked_window_later(s->handle);
  else if (core->page_close == WindowCore::PageClose::Questioned || core->page_close == WindowCore::PageClose::Stayed)
    set_page_close(*s->app, *core, WindowCore::PageClose::None);
}

// The engine finds that the web process does not answer while the window
// waits for the page's handlers: the page cannot answer, and the window
// closes as the user asked.
void on_responsiveness(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  auto core = s->handle.core();
  if (core && core->page_close == WindowCore::PageClose::Waiting &&
      !webkit_web_view_get_is_web_process_responsive(view))
    end_asked_window_later(s->handle);
}

// Links and forms about to open windows, kept per window.
constexpr std::size_t kKeptLinkOpenings = 16;

// Who asks for the window the engine is creating for `uri`: the frame whose
// window.open is under way (the engine creates its window within the call,
// so its request comes between the call's announcement and its end, however
// long the call takes), else the link or form whose new-window decision
// named it (the engine creates the window once the decision is used). An
// activated window.open admits one window, also when more requests are made
// inside it (an address whose text is made by script asking again);
// nothing else is anybody's.
Requester requester_of(WindowCore& core, const std::string& uri, std::string* target) {
  if (!core.opening.empty()) {
    FrameCall& frame = core.opening.back();
    if (frame.service) return {Requester::Kind::Service, frame.origin, frame.document};
    if (!frame.activated || frame.used) return {Requester::Kind::Unactivated, frame.origin, frame.document};
    frame.used = true;
    return {Requester::Kind::Activated, frame.origin, frame.document};
  }
  for (auto it = core.link_openings.rbegin(); it != core.link_openings.rend(); ++it) {
    if (it->url != uri) continue;
    Requester requester = std::move(it->requester);
    *target = std::move(it->target);
    core.link_openings.erase(std::next(it).base());
    return requester;
  }
  return {};
}

// Who a window's loads are that no document of its own page made: the
// document of another site that opened it, or that opened the window that
// opened it (that document may send each of them anywhere by its name).
Requester opener_of(const WindowCore& opener, const Requester& requester) {
  if (requester.kind == Requester::Kind::Activated) return requester;
  return opener.opened_by;
}

// A page asks for a new window: the application decides, and the engine
// gets the popup's web view, or none to refuse.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* s = static_cast<Signals*>(data);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  PopupRequest popup{uri ? uri : "", s->handle, {}};
  popup.link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  auto core = s->handle.core();
  if (core) {
    popup.requester = requester_of(*core, popup.url, &popup.target);
    popup.opener_top = core->top_document;
  }
  auto answer = s->app->popup_handler()(*s->app, popup);
  if (!answer) return nullptr;
  WebKitWebView* view = answer->window.webkit_view();
  PendingPopup* pending = view ? pending_popup(view) : nullptr;
  if (!pending) {
    // Not a popup of this opener: the engine could not use it.
    (void)answer->window.close();
    return nullptr;
  }
  if (auto popup_core = answer->window.core(); popup_core && core)
    popup_core->opened_by = opener_of(*core, popup.requester);
  pending->keep_if = std::move(answer->keep_if);
  g_idle_add_full(G_PRIORITY_HIGH, end_popup_creation, g_object_ref(view), g_object_unref);
  return GTK_WIDGET(view);
}

// Holds the engine's policy decision while the page's web process tells
// who asked for what it decides on (`question`, `params` floating and
// taken); keeps the answer in `opening` (its address and target given) in
// the window's list `kept` (the oldest dropped beyond `most`), then applies
// the decision with `go_on`.
void decide_after_asking(WebKitWebView* view, const WindowHandle& handle, WebKitPolicyDecision* decision,
                         const char* question, GVariant* params, std::deque<LinkOpening> WindowCore::*kept,
                         std::size_t most, LinkOpening opening, void (*go_on)(WebKitPolicyDecision*)) {
  // The decision is held until the answer: the reference goes with it.
  ask_page(view, question, params,
           [handle, decision = ref_object(decision).release(), kept, most, opening = std::move(opening),
            go_on](Requester requester) mutable {
             GObjectPtr<WebKitPolicyDecision> held(decision);
             if (auto core = handle.core()) {
               auto& list = (*core).*kept;
               if (list.size() >= most) list.pop_front();
               opening.requester = std::move(requester);
               list.push_back(std::move(opening));
             }
             go_on(held.get());
           });
}

// A link or form with a new-window target is about to open a window (the
// engine asks before "create"): the page's web process tells whose it was,
// and the answer waits for "create" (see requester_of).
gboolean on_new_window_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                              gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
  auto* s = static_cast<Signals*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri) return FALSE;
  std::string url = uri;
  // The browsing context the link or form names ("_blank", or a name of
  // the page's): a record of the page answers only for the request it made.
  const char* target = webkit_navigation_action_get_frame_name(action);
  // A link's request that the engine made under the user's gesture, in the
  // course of the user's click in a document (the glue's announcements and
  // the engine's decision come in order): the clicked document's, should no
  // record of the page's answer for it.
  guint64 click = 0;
  if (auto core = s->handle.core();
      core && core->click &&
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
      webkit_navigation_action_is_user_gesture(action))
    click = *core->click;
  decide_after_asking(view, s->handle, decision, bridge_protocol::kWhoOpensMessage,
                      g_variant_new(bridge_protocol::kWhoOpensSignature, uri, target ? target : "", click),
                      &WindowCore::link_openings, kKeptLinkOpenings,
                      LinkOpening{std::move(url), {}, target ? target : ""}, webkit_policy_decision_use);
  return TRUE;
}

struct TitleHookData {
  WindowBuilder::TitleHook hook;
  WindowHandle handle;
};

void run_title_hook(const WindowBuilder::TitleHook& hook, const WindowHandle& handle) {
  auto core = handle.core();
  WebKitWebView* view = handle.webkit_view();
  if (!core || !view) return;
  const char* title = webkit_web_view_get_title(view);
  hook(handle, title ? title : "", core->top_document);
}

void on_title_changed(WebKitWebView*, GParamSpec*, gpointer data) {
  auto* d = static_cast<TitleHookData*>(data);
  run_title_hook(d->hook, d->handle);
}

// A frame's load whose response is an attachment becomes a download (the
// engine's own rule, which this keeps). The decision is held while the
// page's web process tells who made the frame load (see
// bridge_protocol.hpp, kWhoLoadsMessage), and the answer waits for the
// download that follows (see DownloadEvent::requester).
constexpr std::size_t kKeptLoadDownloads = 64;

// As the engine tells an attachment (is_attachment_disposition): the
// disposition's type (the text up to the first ';', without the engine's
// blanks around it) is "attachment". The engine joins several such headers
// with ", ", and hands the response's headers over joined.
bool is_attachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  return disposition && is_attachment_disposition(disposition);
}

gboolean on_response_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                            gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!is_attachment(webkit_response_policy_decision_get_response(response_decision))) return FALSE;
  WebKitURIRequest* request = webkit_response_policy_decision_get_request(response_decision);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri) return FALSE;
  const bool top = webkit_response_policy_decision_is_main_frame_main_resource(response_decision);
  auto parsed = Url::parse(uri);
  std::string key = parsed ? parsed->href() : uri;
  const WindowHandle& handle = static_cast<Signals*>(data)->handle;
  auto core = handle.core();
  const guint64 opener = core ? core->opened_by.document : 0;
  decide_after_asking(view, handle, decision, bridge_protocol::kWhoLoadsMessage,
                      g_variant_new(bridge_protocol::kWhoLoadsSignature, uri, top ? TRUE : FALSE,
                                    referrer_origin(request).c_str(), opener),
                      &WindowCore::load_downloads, kKeptLoadDownloads, LinkOpening{std::move(key)},
                      webkit_policy_decision_download);
  return TRUE;
}

// The engine's own notifications (a Notification class that no page script
// replaced: a subframe's, or a page where the scripts did not install) are
// never shown: pages reach the desktop only through the notification
// service, where the access check and the click routing are. Unhandled, the
// engine would send each to the desktop itself, a second copy beside ours.
gboolean on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer) {
  webkit_notification_close(notification);
  return TRUE;
}

}  // namespace

std::string resolve_app_url(const std::string& value) {
  // An absolute address (one with a scheme) stays as it is.
  if (g_uri_peek_scheme(value.c_str())) return value;
  std::string path = value;
  while (!path.empty() && path[0] == '/') path.erase(0, 1);
  return std::string(kAssetScheme) + "://" + kAssetHost + "/" + path;
}

WindowBuilder::WindowBuilder(AppHandle app, std::string label, WindowUrl url)
    : app_(std::move(app)),
      label_(std::move(label)),
      url_(url.kind == WindowUrl::Kind::App ? resolve_app_url(url.value) : url.value) {}

WindowBuilder& WindowBuilder::title(std::string t) {
  title_ = std::move(t);
  return *this;
}
WindowBuilder& WindowBuilder::visible(bool v) {
  visible_ = v;
  return *this;
}
WindowBuilder& WindowBuilder::user_agent(std::string ua) {
  user_agent_ = std::move(ua);
  return *this;
}
WindowBuilder& WindowBuilder::resizable(bool r) {
  resizable_ = r;
  return *this;
}
WindowBuilder& WindowBuilder::maximized(bool m) {
  maximized_ = m;
  return *this;
}
WindowBuilder& WindowBuilder::inner_size(double w, double h) {
  width_ = w;
  height_ = h;
  return *this;
}
WindowBuilder& WindowBuilder::always_on_top(bool a) {
  always_on_top_ = a;
  return *this;
}
WindowBuilder& WindowBuilder::incognito(bool i) {
  incognito_ = i;
  return *this;
}
WindowBuilder& WindowBuilder::min_inner_size(double w, double h) {
  min_size_ = {w, h};
  return *this;
}
WindowBuilder& WindowBuilder::drag_drop(bool enabled) {
  drag_drop_ = enabled;
  return *this;
}
WindowBuilder& WindowBuilder::initialization_script(std::string source, bool all_frames) {
  scripts_.push_back({std::move(source), all_frames});
  return *this;
}
WindowBuilder& WindowBuilder::data_directory(std::string dir) {
  data_dir_ = std::move(dir);
  return *this;
}
WindowBuilder& WindowBuilder::theme(Theme t) {
  theme_ = t;
  return *this;
}
WindowBuilder& WindowBuilder::decorations(bool d) {
  decorations_ = d;
  return *this;
}
WindowBuilder& WindowBuilder::additional_browser_args(std::string args) {
  browser_args_ = std::move(args);
  return *this;
}
WindowBuilder& WindowBuilder::proxy_url(std::string url) {
  proxy_ = std::move(url);
  return *this;
}
WindowBuilder& WindowBuilder::focused(bool f) {
  focused_ = f;
  return *this;
}
WindowBuilder& WindowBuilder::wayland_header_bar(bool on) {
  header_bar_ = on;
  return *this;
}
WindowBuilder& WindowBuilder::related_to(WindowHandle opener) {
  related_ = std::move(opener);
  return *this;
}
WindowBuilder& WindowBuilder::on_document_title(TitleHook hook) {
  title_hook_ = std::move(hook);
  return *this;
}

Result<WindowHandle> WindowBuilder::build() {
  if (on_main_thread()) return build_on_main();
  return call_on_main([this] { return build_on_main(); });
}

Result<WindowHandle> WindowBuilder::build_on_main() {
  if (app_->get_window(label_))
    return Error(ErrorKind::AlreadyExists, "a window labelled '" + label_ + "' already exists");

  WebContextKey key{data_dir_, incognito_, proxy_,
                    browser_args_.find("--ignore-certificate-errors") != std::string::npos};
  WebKitWebContext* context = web_context_for(*app_, key);

  GObjectPtr<WebKitUserContentManager> ucm(webkit_user_content_manager_new());
  std::vector<InitScript> all = app_->service_page_scripts();
  all.insert(all.end(), scripts_.begin(), scripts_.end());
  for (auto& s : all) {
    OwnedPtr<WebKitUserScript, webkit_user_script_unref> us(webkit_user_script_new(
        s.source.c_str(), s.all_frames ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(ucm.get(), us.get());
  }

  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  if (user_agent_) webkit_settings_set_user_agent(settings.get(), user_agent_->c_str());
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), TRUE);

  WebKitWebView* related = related_ ? related_.webkit_view() : nullptr;
  auto* view = related
                   ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                                  ucm.get(), "settings", settings.get(), nullptr))
                   : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                                  ucm.get(), "settings", settings.get(), nullptr));

  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(win);
  gtk_window_set_title(w, title_.c_str());
  gtk_window_set_resizable(w, resizable_);
  gtk_window_set_default_size(w, to_px(width_), to_px(height_));
  if (min_size_) {
    GdkGeometry g{};
    g.min_width = to_px(min_size_->first);
    g.min_height = to_px(min_size_->second);
    gtk_window_set_geometry_hints(w, nullptr, &g, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_keep_above(w, always_on_top_);
  gtk_window_set_decorated(w, decorations_);
  if (maximized_) gtk_window_maximize(w);
  if (theme_ == Theme::Dark)
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  else if (theme_ == Theme::Light)
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE, nullptr);
  gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  if (!drag_drop_) gtk_drag_dest_unset(GTK_WIDGET(view));

  auto core = std::make_shared<WindowCore>();
  core->label = label_;
  core->window = w;
  core->webview = view;
  WindowHandle handle(core);
  auto* sig = new Signals{app_, handle};
  g_signal_connect(win, "delete-event", G_CALLBACK(on_delete), sig);
  g_signal_connect(win, "window-state-event", G_CALLBACK(on_state), sig);
  g_signal_connect(win, "configure-event", G_CALLBACK(on_configure), sig);
  g_signal_connect_data(
      win, "destroy", G_CALLBACK(on_destroy), sig, [](gpointer data, GClosure*) { delete static_cast<Signals*>(data); },
      G_CONNECT_DEFAULT);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), sig);

  if (app_->popup_handler()) g_signal_connect(view, "create", G_CALLBACK(on_create), sig);
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), nullptr);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_response_policy), sig);
  // (Before the script-dialog handlers, which answer the question.)
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_close_question), sig);
  watch_script_dialogs(handle);
  if (related) {
    // A popup: held until the engine is ready to show it (see on_create),
    // before any hook sees its navigations.
    auto* pending = new PendingPopup;
    pending->window = handle;
    pending->opener = related_;
    g_object_set_data_full(G_OBJECT(view), kPendingPopupKey, pending,
                           [](gpointer p) { delete static_cast<PendingPopup*>(p); });
    g_signal_connect_object(webkit_web_view_get_window_properties(view), "notify::geometry",
                            G_CALLBACK(on_popup_geometry), view, GConnectFlags(0));
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_popup_policy), nullptr);
    g_signal_connect(view, "ready-to-show", G_CALLBACK(on_popup_ready), nullptr);
  }
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), sig);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_page_gone), sig);
  g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(on_responsiveness), sig);
  core->close_answered = [app = std::weak_ptr<App>(app_), weak = std::weak_ptr<WindowCore>(core)](bool leave) {
    auto held_app = app.lock();
    auto held = weak.lock();
    if (held_app && held) on_close_answered(*held_app, WindowHandle(held), leave);
  };
  // (After a popup's own policy handler: a popup that is not shown yet holds
  // its decisions.)
  if (app_->popup_handler()) g_signal_connect(view, "decide-policy", G_CALLBACK(on_new_window_policy), sig);
  if (title_hook_) {
    g_signal_connect_data(
        view, "notify::title", G_CALLBACK(on_title_changed), new TitleHookData{title_hook_, handle},
        [](gpointer d, GClosure*) { delete static_cast<TitleHookData*>(d); }, G_CONNECT_DEFAULT);
    core->retitle = [hook = title_hook_, weak = std::weak_ptr<WindowCore>(core)] {
      if (auto held = weak.lock()) run_title_hook(hook, WindowHandle(held));
    };
  }

  attach_page_bridge(*app_, handle);
  WebViewSetup setup(*app_, handle, app_->download_hooks(), app_->mock_capture_devices());
  app_->run_web_view_hooks(setup);
  app_->register_window(handle);
  if (header_bar_) install_wayland_header_bar(w);
  // A popup's page is loaded by the engine into the view we hand back.
  if (!related) webkit_web_view_load_uri(view, url_.c_str());
  // The first request goes out before the rest: the icons matter only once
  // the window is mapped, and are made while the web process starts.
  if (GList* icons = window_icon_list(app_->context().default_window_icon)) gtk_window_set_icon_list(w, icons);
  // A popup is shown when the engine is ready to show it.
  if (visible_ && !related) {
    gtk_widget_show(win);
    if (focused_) gtk_window_present(w);
  } else if (!maximized_ && !related) {
    // (A popup is shown before its first navigation: it never loads hidden.)
    allocate_hidden_window(w);
  }
  return handle;
}

}  // namespace zorv::shell
