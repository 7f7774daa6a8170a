/*
 * Keeps each window's size, place and flags across runs in a JSON file in the application's config
 * directory, keyed by window label. initialize loads the file into loaded_, and on_window_created
 * applies a loaded entry to a new window. Resize and state events record the last geometry of a
 * window that is neither maximised nor full screen in normal_, so such a window is saved with the
 * size it returns to. A close request saves that one window, exit saves all of them, and each save
 * merges into the file so that other labels stay. capture reads GTK state through call_on_main,
 * and mutex_ guards both maps.
 */
#include "platform/services/window_state.hpp"

#include <gtk/gtk.h>

#include <cerrno>
#include <cstdio>

#include "base/files.hpp"
#include "base/glib_ptr.hpp"
#include "base/log.hpp"
#include "platform/runtime.hpp"

namespace zorv::shell {

namespace {

constexpr const char* kStateFileName = ".window-state.json";
// Far more than any number of windows needs; a larger file is not ours.
constexpr std::size_t kStateFileLimit = 1024 * 1024;

// Width and height are raised to at least 1, so a zero-size entry still tests its corner point;
// without a default display the answer is false and the window is not moved.
bool on_some_monitor(int x, int y, int w, int h) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return false;
  int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i) {
    GdkRectangle m;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &m);
    GdkRectangle r{x, y, std::max(w, 1), std::max(h, 1)};
    if (gdk_rectangle_intersect(&m, &r, nullptr)) return true;
  }
  return false;
}

}  // namespace

nlohmann::json SavedWindowState::to_json() const {
  return {{"width", width},
          {"height", height},
          {"x", x},
          {"y", y},
          {"maximized", maximized},
          {"visible", visible},
          {"decorated", decorated},
          {"fullscreen", fullscreen}};
}

std::optional<SavedWindowState> SavedWindowState::from_json(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  SavedWindowState s;
  auto num = [&](const char* k, int& out) {
    auto it = j.find(k);
    if (it == j.end() || !it->is_number_integer()) return false;
    auto v = it->get<long long>();
    // A value outside ±1,000,000 fails the field and with it the whole entry.
    if (v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
  };
  auto flag = [&](const char* k, bool& out) {
    auto it = j.find(k);
    if (it == j.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
  };
  // Every one of the eight keys must be present with the right type; a single missing or mistyped
  // key drops the entry, and read_window_state_file then rejects the whole file.
  if (!num("width", s.width) || !num("height", s.height) || !num("x", s.x) || !num("y", s.y) ||
      !flag("maximized", s.maximized) || !flag("visible", s.visible) || !flag("decorated", s.decorated) ||
      !flag("fullscreen", s.fullscreen))
    return std::nullopt;
  return s;
}

Result<std::map<std::string, SavedWindowState>> read_window_state_file(const std::string& path) {
  std::map<std::string, SavedWindowState> out;
  auto text = read_regular_file(path, kStateFileLimit);
  if (!text) {
    // A missing file is the normal first-run case and gives an empty map, not an error.
    if (text.error().kind == ErrorKind::NotFound) return out;
    return text.error();
  }
  // With exceptions off, bad JSON yields a discarded value instead of throwing.
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Error(ErrorKind::InvalidData, "not a window-state document");
  for (auto& [label, value] : doc.items()) {
    auto s = SavedWindowState::from_json(value);
    if (!s) return Error(ErrorKind::InvalidData, "invalid entry for window '" + label + "'");
    out.emplace(label, *s);
  }
  return out;
}

Result<void> merge_window_state_file(const std::string& path, const std::map<std::string, SavedWindowState>& states) {
  auto existing = read_window_state_file(path);
  // When the existing file cannot be read or is damaged, only the given states are written and its
  // other labels are lost.
  std::map<std::string, SavedWindowState> merged = existing ? *existing : std::map<std::string, SavedWindowState>{};
  for (auto& [label, s] : states) merged[label] = s;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [label, s] : merged) doc[label] = s.to_json();
  GCharPtr dir(g_path_get_dirname(path.c_str()));
  if (g_mkdir_with_parents(dir.get(), 0777) != 0) return Error::from_errno(errno);
  return write_file_atomically(path, doc.dump(2) + "\n", 0644);
}

Result<void> DefaultWindowStateService::initialize(App& app) {
  auto dir = app.app_config_dir();
  // path_ stays empty here, which turns save and save_window into no-ops.
  if (!dir) {
    log_line("Window state is not kept: {}", dir.error());
    return {};
  }
  path_ = *dir + "/" + kStateFileName;
  remove_stale_temp_files(path_);
  auto loaded = read_window_state_file(path_);
  // path_ is already set, so a damaged file is ignored now and overwritten by the next save.
  if (!loaded) {
    log_line("Ignoring the saved window state: {}", loaded.error());
    return {};
  }
  loaded_ = std::move(*loaded);
  return {};
}

void DefaultWindowStateService::on_window_created(App&, const WindowHandle& w) {
  if (!filter_(w.label())) return;
  std::optional<SavedWindowState> s;
  {
    std::lock_guard lock(mutex_);
    auto it = loaded_.find(w.label());
    // The entry is copied under the lock so that restore makes its GTK calls without holding it.
    if (it != loaded_.end()) s = it->second;
  }
  if (s) restore(w, *s);
}

void DefaultWindowStateService::restore(const WindowHandle& w, const SavedWindowState& s) {
  using namespace state_flags;
  GtkWindow* win = w.gtk_window();
  if (!win) return;
  if ((flags_ & kDecorations)) gtk_window_set_decorated(win, s.decorated);
  // A zero width or height, as in an entry captured without kSize and with no earlier entry,
  // leaves the default size alone.
  if ((flags_ & kSize) && s.width > 0 && s.height > 0) gtk_window_set_default_size(win, s.width, s.height);
  // The window moves only if the saved rectangle still overlaps a monitor; a window saved at
  // x=3000 on a screen that is now gone keeps its default place.
  if ((flags_ & kPosition) && on_some_monitor(s.x, s.y, s.width, s.height)) gtk_window_move(win, s.x, s.y);
  if ((flags_ & kMaximized) && s.maximized) gtk_window_maximize(win);
  if ((flags_ & kFullscreen) && s.fullscreen) (void)w.set_fullscreen(true);
  if ((flags_ & kVisible) && s.visible) {
    (void)w.show();
    (void)w.set_focus();
  }
}

std::optional<SavedWindowState> DefaultWindowStateService::capture(const WindowHandle& w, std::uint32_t flags) {
  return call_on_main([&]() -> std::optional<SavedWindowState> {
    GtkWindow* win = w.gtk_window();
    if (!win) return std::nullopt;
    using namespace state_flags;
    SavedWindowState s;
    {
      std::lock_guard lock(mutex_);
      // The capture starts from the stored entry, so fields outside `flags` keep their saved
      // values.
      auto prev = loaded_.find(w.label());
      if (prev != loaded_.end()) s = prev->second;
    }
    auto core = w.core();
    // While the window is maximised or full screen its current size is not the one to keep, so the
    // geometry from normal_ is used; with no record there, the stored values stay.
    bool special = core->maximized || core->fullscreen;
    if (flags & (kSize | kPosition)) {
      std::lock_guard lock(mutex_);
      auto it = normal_.find(w.label());
      if (!special) {
        int x, y, wd, ht;
        gtk_window_get_position(win, &x, &y);
        gtk_window_get_size(win, &wd, &ht);
        if (flags & kSize) s.width = wd, s.height = ht;
        if (flags & kPosition) s.x = x, s.y = y;
      } else if (it != normal_.end()) {
        if (flags & kSize) s.width = it->second.second.width, s.height = it->second.second.height;
        if (flags & kPosition) s.x = it->second.first.x, s.y = it->second.first.y;
      }
    }
    if (flags & kMaximized) s.maximized = core->maximized;
    if (flags & kVisible) s.visible = gtk_widget_get_visible(GTK_WIDGET(win));
    if (flags & kDecorations) s.decorated = gtk_window_get_decorated(win);
    if (flags & kFullscreen) s.fullscreen = core->fullscreen;
    return s;
  });
}

Result<void> DefaultWindowStateService::save_window(App&, const WindowHandle& w, std::uint32_t flags) {
  if (path_.empty() || !filter_(w.label())) return {};
  auto s = capture(w, flags);
  if (!s) return {};
  {
    std::lock_guard lock(mutex_);
    // loaded_ is updated before the write, and stays updated even if the write fails, so later
    // captures start from this state.
    loaded_[w.label()] = *s;
  }
  return merge_window_state_file(path_, {{w.label(), *s}});
}

Result<void> DefaultWindowStateService::save(App& app, std::uint32_t flags) {
  if (path_.empty()) return {};
  std::map<std::string, SavedWindowState> states;
  for (auto& w : app.windows()) {
    if (!filter_(w.label())) continue;
    // A window whose capture gives nothing is left out, and its stored entry stays in the file.
    if (auto s = capture(w, flags)) states[w.label()] = *s;
  }
  {
    std::lock_guard lock(mutex_);
    for (auto& [l, s] : states) loaded_[l] = s;
  }
  return merge_window_state_file(path_, states);
}

void DefaultWindowStateService::on_window_event(App& app, const WindowHandle& w, WindowEvent& ev) {
  if (!filter_(w.label())) return;
  if (ev.kind == WindowEvent::Kind::Resized || ev.kind == WindowEvent::Kind::StateChanged) {
    GtkWindow* win = w.gtk_window();
    auto core = w.core();
    // Only a visible window that is neither maximised nor full screen is recorded, so normal_
    // keeps the geometry to return to.
    if (!win || core->maximized || core->fullscreen || !gtk_widget_get_visible(GTK_WIDGET(win))) return;
    WindowPosition p;
    WindowSize s;
    gtk_window_get_position(win, &p.x, &p.y);
    gtk_window_get_size(win, &s.width, &s.height);
    std::lock_guard lock(mutex_);
    normal_[w.label()] = {p, s};
    return;
  }
  if (ev.kind == WindowEvent::Kind::CloseRequested) {
    // Saves while the window still exists; a failure is only logged and does not stop the close.
    if (auto r = save_window(app, w, flags_); !r) log_line("Failed to save the window state: {}", r.error());
  }
}

void DefaultWindowStateService::on_run_event(App& app, RunEvent ev) {
  if (ev != RunEvent::Exit) return;
  if (auto r = save(app, flags_); !r) log_line("Failed to save the window state: {}", r.error());
}

}  // namespace zorv::shell
