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

// What the web-process extension said of the frame that is asking for a new
// window now (a frame's window.open between its opening and opened
// messages).
struct OpeningFrame {
  bool own_origin = false;  // the frame's document has the top document's origin
  bool activated = false;   // it asks with an unused user activation of its own
  std::int64_t at = 0;      // when the UI process heard of it, monotonic µs
};
// A user activation of a subframe of the window's page.
struct FrameActivation {
  std::string origin;
  std::int64_t at = 0;  // monotonic µs
  bool used = false;
};

// A link download that a script of a subframe of another origin asked for.
struct FrameDownload {
  std::string origin;   // of the frame
  std::string digest;   // SHA-256 of the link's address, lower-case hex
  std::int64_t at = 0;  // monotonic µs
};

// Main-thread state of one window. Pointers are null once it is destroyed.
struct WindowCore {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* webview = nullptr;
  std::atomic<bool> destroyed{false};
  // A full-screen change requested but not yet confirmed by the window manager.
  std::optional<bool> pending_fullscreen;
  bool fullscreen = false;
  bool maximized = false;
  bool minimized = false;
  // Frames of the page asking for windows right now, innermost last.
  std::vector<OpeningFrame> opening;
  // The latest user activations of the page's subframes, oldest first.
  std::deque<FrameActivation> frame_activations;
  // The latest link downloads that scripts of subframes asked for.
  std::deque<FrameDownload> frame_downloads;
  // Addresses (the URL parser's text) of the latest responses that a
  // subframe got as a download rather than a document.
  std::deque<std::string> subframe_download_responses;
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
  // Takes an unused user activation of a subframe of the page whose document
  // has origin `origin` ("": of any subframe), given within the time the
  // engine keeps one (five seconds): true once per activation. The
  // web-process extension reports the activations of subframes.
  Result<bool> take_frame_activation(const std::string& origin) const;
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
