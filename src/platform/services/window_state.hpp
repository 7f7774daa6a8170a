// Window geometry kept across runs in ".window-state.json".
#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/services/services.hpp"

namespace zorv::shell {

// What is stored for one window. Size and position are those of the window
// when it was last neither maximised nor full screen.
struct SavedWindowState {
  int width = 0, height = 0;
  int x = 0, y = 0;
  bool maximized = false;
  bool visible = false;
  bool decorated = true;
  bool fullscreen = false;

  nlohmann::json to_json() const;
  static std::optional<SavedWindowState> from_json(const nlohmann::json& j);
};

// Reads the state file; a missing file is empty, a damaged or foreign one is
// empty with an error saying why.
Result<std::map<std::string, SavedWindowState>> read_window_state_file(const std::string& path);
// Merges the given windows into the file's content (other labels stay) and
// writes it atomically: a temporary file renamed over the old one.
Result<void> merge_window_state_file(const std::string& path, const std::map<std::string, SavedWindowState>& states);

class DefaultWindowStateService : public WindowStateService {
 public:
  using WindowStateService::WindowStateService;
  Result<void> initialize(App& app) override;
  void on_window_created(App& app, const WindowHandle& w) override;
  void on_window_event(App& app, const WindowHandle& w, WindowEvent& ev) override;
  void on_run_event(App& app, RunEvent ev) override;

  // Saves every open window that passes the filter, with these flags.
  Result<void> save(App& app, std::uint32_t flags) override;
  // Saves one window with these flags.
  Result<void> save_window(App& app, const WindowHandle& w, std::uint32_t flags);

  std::string path() const { return path_; }

 private:
  std::optional<SavedWindowState> capture(const WindowHandle& w, std::uint32_t flags);
  void restore(const WindowHandle& w, const SavedWindowState& s);

  std::string path_;
  std::mutex mutex_;
  std::map<std::string, SavedWindowState> loaded_;
  // Last size and place of each window while it was neither maximised nor
  // full screen.
  std::map<std::string, std::pair<WindowPosition, WindowSize>> normal_;
};

}  // namespace zorv::shell
