// Windows of the shell: a GTK top-level window holding one WebKit web view.
// A Window lives on the main thread; a WindowHandle may be copied to any
// thread and carries each operation over to the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/result.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace zorv::shell {

class App;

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
  // Evaluates script in the top frame of the web view; the result is dropped.
  Result<void> eval(const std::string& script) const;

  // Main thread only: the underlying objects (null when destroyed).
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
