// Windows of the shell: a GTK top-level window holding one WebKit web view.
// A Window lives on the main thread; a WindowHandle may be copied to any
// thread and carries each operation over to the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace zorv::shell {

class App;

// Which document of a window's page asked for something (a window, a
// script dialog, a download), as the web-process extension tells.
struct Requester {
  enum class Kind {
    Unknown,      // no frame of the page can be found to have asked
    Service,      // a document of one of the service's sites
    Activated,    // another site's document, with an unused input of its own, which the request took
    Unactivated,  // another site's document that nobody gave input
  };
  Kind kind = Kind::Unknown;
  std::string origin;          // of the document that asked; "" when not known
  std::uint64_t document = 0;  // its id, as the extension knows it (only for handing back to it); 0 unknown
};

// A document's window.open (or dialog) between its announcement and its
// end: the extension let it through, and the engine's request comes in
// between, in order with the two, however long the call takes. Also a
// document asked whether its frame may be left.
struct FrameCall {
  bool service = false;    // the document is of the service's site
  bool activated = false;  // it asks with an unused activation of its own (window.open); the user ever gave
                           // it input (leaving)
  bool top = false;        // it is its page's top document (dialogs)
  std::string origin;
  std::uint64_t document = 0;  // the document's id (window.open), 0 unknown
  bool used = false;           // an activated window.open admits one window; a dialog is shown once
};
// A link or form with a new-window target, as the extension answered the
// engine's new-window decision; also a frame's load that becomes a
// download, as the extension answered the engine's response decision.
struct LinkOpening {
  std::string url;
  Requester requester;
  std::string target;  // the browsing context a link or form named; "" for a load
};

// The document the window's top frame shows, as the web-process extension
// told when it came.
struct TopDocument {
  std::string origin;    // "" until told
  bool service = false;  // of one of the service's sites
};

// Main-thread state of one window. Pointers are null once it is destroyed.
struct WindowCore {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* webview = nullptr;
  std::atomic<bool> destroyed{false};
  // A close that the user asked for (the window manager's, not prevented)
  // waits for the page (see window_builder.cpp, on_delete):
  // - Asking once the engine asks the page whether it may be left;
  // - Waiting when the engine's "close" came before the page's web process
  //   was past the question (the engine waits for the page only a moment,
  //   and then drops its answer): the program waits for the page itself;
  // - Questioned once the page's leave-page question came: the program asks
  //   it in a dialog of its own and takes the answer itself (the engine's
  //   "close" tells nothing of it: the engine waits for the page again only
  //   a moment after the answer, and then emits "close" on Stay too);
  //   Leave ends the window;
  // - Stayed once the user chose to stay, until the page's web process is
  //   past the question: a "close" of the engine's meanwhile is that wait's
  //   end, not the page's answer.
  enum class PageClose { None, Asking, Waiting, Questioned, Stayed };
  PageClose page_close = PageClose::None;
  // The latest of the window's closes that asked the page (its number,
  // which the page's web process hands back once it is past it), and
  // whether it did.
  std::uint64_t page_close_number = 0;
  bool page_close_passed = false;
  // The user asked again to close while Asking.
  bool page_close_repeated = false;
  // Set by the window builder: the program's own question of a Questioned
  // close was answered (script_dialogs.cpp), or answered "leave" unasked.
  std::function<void(bool leave)> close_answered;
  // WindowHandle::close() under way: the program's own close, which asks
  // the page nothing.
  bool closing_unasked = false;
  // A full-screen change requested but not yet confirmed by the window manager.
  std::optional<bool> pending_fullscreen;
  bool fullscreen = false;
  bool maximized = false;
  bool minimized = false;
  TopDocument top_document;
  // Runs the window's document-title hook again (a new top document), when
  // it has one.
  std::function<void()> retitle;
  // The user's click being dispatched to a document of the page (its id,
  // as the extension tells), until a task after it: a link it activates
  // asks for its window in between.
  std::optional<std::uint64_t> click;
  // The document of another site that opened this window, or the window
  // that opened it, when one did (kind Activated, with its id); a load of
  // the page that no document of its own made is that document's.
  Requester opened_by;
  // Frames of the page asking for windows right now, innermost last.
  std::vector<FrameCall> opening;
  // Links and forms about to open windows, oldest first.
  std::deque<LinkOpening> link_openings;
  // Frames of the page asking for script dialogs right now, innermost last.
  std::vector<FrameCall> dialogs;
  // The document the engine asked last whether its frame may be left: the
  // leave-page question, when one comes, is its (the engine asks right
  // after the document's handlers, however long they run).
  std::optional<FrameCall> leaving;
  // Frames' loads that become downloads, with who made them load (the
  // address is the URL parser's text), oldest first, until the engine's
  // download of that address takes each.
  std::deque<LinkOpening> load_downloads;
};

// A question with a refusing and an accepting button.
struct Question {
  std::string message;
  std::string reject_label;  // added first
  std::string accept_label;
};
enum class DialogResponse {
  Accept,
  Reject,
  Other,  // the dialog was closed another way
};

struct WindowPosition {
  int x = 0, y = 0;
};
struct WindowSize {
  int width = 0, height = 0;
};

class WindowHandle {
 public:
  WindowHandle() = default;
  explicit WindowHandle(std::shared_ptr<WindowCore> core) : core_(std::move(core)) {}

  const std::string& label() const;
  bool valid() const { return core_ && !core_->destroyed.load(); }
  explicit operator bool() const { return valid(); }

  // Operations; each runs on the main thread. Results may be ignored.
  Result<void> show() const;
  Result<void> hide() const;
  Result<void> set_focus() const;
  // set_focus, unless the window is hidden or minimised right now: a focus
  // asked for earlier must not bring back a window that the user (or the
  // program) has put away since. Minimised counts as the window manager has
  // it at that moment, even when GTK has not yet read the change.
  Result<void> focus_unless_put_away() const;
  Result<void> minimize() const;
  Result<void> unminimize() const;
  Result<void> maximize() const;
  Result<void> unmaximize() const;
  Result<void> toggle_maximize() const;
  Result<void> set_fullscreen(bool on) const;
  Result<void> set_resizable(bool on) const;
  Result<void> set_title(const std::string& title) const;
  Result<void> set_decorations(bool on) const;
  Result<void> set_position(WindowPosition pos) const;
  Result<void> set_inner_size(WindowSize size) const;
  // Closes the window the program's way: the close request goes to the
  // application's handlers (which may turn it into a hide), and the window
  // is destroyed without asking its page (no leave-page question). A close
  // the user asks for, through the window manager, asks the page first.
  Result<void> close() const;
  Result<bool> is_visible() const;
  Result<bool> is_fullscreen() const;
  Result<bool> is_maximized() const;
  Result<bool> is_minimized() const;
  Result<bool> is_decorated() const;
  Result<WindowPosition> outer_position() const;
  Result<WindowSize> inner_size() const;
  Result<std::string> title() const;
  // The web view's current address.
  Result<std::string> url() const;
  Result<void> navigate(const std::string& url) const;
  // The cookies that the web view's own cookie store holds for `url` (name
  // and value, in the store's order, HttpOnly ones included). SameSite=Strict
  // ones only with StrictCookies::Send: as in a browser, a request may carry
  // them only when it and every request before it in its chain of redirects
  // went to the site of the page that started it (see sites.hpp). `done`
  // runs on the main thread, once, with the answer (also when the window is
  // gone); hand anything slow on to another thread from there.
  using Cookies = std::vector<std::pair<std::string, std::string>>;
  enum class StrictCookies { Send, Withhold };
  void cookies_for(const std::string& url, StrictCookies strict, std::function<void(Result<Cookies>)> done) const;
  // Evaluates script in the top frame of the web view; the result is dropped.
  Result<void> eval(const std::string& script) const;
  // The web view's history and zoom.
  Result<void> reload() const;
  Result<void> go_back() const;
  Result<void> go_forward() const;
  // The zoom factor (1.0 is 100 %).
  Result<void> set_zoom(double factor) const;
  // Shows `html` in place of the page as if it had been loaded from
  // `content_uri` (so a reload loads that address again); relative links
  // resolve against `base_uri`, none for a document without a base.
  Result<void> load_alternate_html(const std::string& html, const std::string& content_uri,
                                   const std::optional<std::string>& base_uri) const;
  // Shows `html` as an error page standing under `address` (a reload tries
  // the address again); a page call from it is never judged as local
  // content.
  Result<void> load_error_document(const std::string& html, const std::string& address) const;
  // Asks a modal question over this window. `on_response` runs on the main
  // thread for each response until it returns true, which closes the dialog.
  Result<void> ask(const Question& question, std::function<bool(DialogResponse)> on_response) const;

  // Platform only (features cannot include the toolkit's headers): the
  // underlying objects, main thread only, null when destroyed.
  GtkWindow* gtk_window() const;
  WebKitWebView* webkit_view() const;

  std::shared_ptr<WindowCore> core() const { return core_; }
  bool operator==(const WindowHandle& o) const { return core_ == o.core_; }

 private:
  template <class T, class F>
  Result<T> on_main(F&& f) const;
  std::shared_ptr<WindowCore> core_;
};

}  // namespace zorv::shell
