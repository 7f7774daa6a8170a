#include "app/reveal.hpp"

#include <chrono>

#include "core/url.hpp"
#include "features/windows/configured.hpp"
#include "platform/runtime.hpp"

namespace zorv {

namespace {

bool is_about(const std::string& url) {
  auto parsed = Url::parse(url);
  return parsed && parsed->scheme() == "about";
}

}  // namespace

void handle_page_load(const PageLoadState& state, shell::App& app, const shell::WindowHandle& webview,
                      const shell::PageLoadEvent& event) {
  if (!event.finished) return;
  if (is_about(event.url)) return;
  const std::string& label = webview.label();
  if (label == kMainWindowLabel) {
    if (state.start_hidden) return;
    if (auto main = app.get_window(kMainWindowLabel))
      reveal_main_window(*main, state.fullscreen, state.main_window_revealed);
  } else if (label.rfind(kWindowLabelPrefix, 0) == 0) {
    if (auto w = app.get_window(label)) show_if_hidden(*w);
  }
}

void reveal_main_window(shell::WindowHandle window, bool fullscreen, const RevealFlag& main_window_revealed) {
  if (main_window_revealed->exchange(true, std::memory_order_seq_cst)) return;
  // The focus never brings back a window that was minimised or hidden after
  // the show: on a busy machine the focus comes late, and the window
  // manager would restore the window for it.
  shell::Runtime::get().spawn([window, fullscreen] {
    (void)window.show();
    if (fullscreen) {
      (void)window.set_fullscreen(true);
      (void)window.focus_unless_put_away();
    } else {
      shell::Runtime::get().spawn_after(std::chrono::milliseconds(30),
                                        [window] { (void)window.focus_unless_put_away(); });
    }
  });
}

void fallback_reveal(shell::WindowHandle window, bool fullscreen, RevealFlag main_window_revealed) {
  shell::Runtime::get().spawn_after(
      std::chrono::seconds(3),
      [window, fullscreen, flag = std::move(main_window_revealed)] { reveal_main_window(window, fullscreen, flag); });
}

}  // namespace zorv
