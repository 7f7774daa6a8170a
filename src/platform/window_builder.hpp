// Builds one top-level window holding one web view. Settings are applied in
// the order they are set; build() creates the window on the main thread
// whatever thread calls it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.hpp"
#include "platform/asset_scheme.hpp"

namespace zorv::shell {

// Where a window starts: a path resolved against the local asset origin, or
// an absolute address used as it is.
struct WindowUrl {
  enum class Kind { App, External } kind = Kind::App;
  std::string value;
  static WindowUrl app(std::string path) { return {Kind::App, std::move(path)}; }
  static WindowUrl external(std::string url) { return {Kind::External, std::move(url)}; }
};

// Resolves an app-relative address: an absolute address stays as it is,
// anything else names a path on the local asset origin.
std::string resolve_app_url(const std::string& value);

enum class Theme { None, Light, Dark };

class WindowBuilder {
 public:
  WindowBuilder(AppHandle app, std::string label, WindowUrl url);

  WindowBuilder& title(std::string t);
  WindowBuilder& visible(bool v);
  WindowBuilder& user_agent(std::string ua);
  WindowBuilder& resizable(bool r);
  WindowBuilder& maximized(bool m);
  WindowBuilder& inner_size(double w, double h);
  WindowBuilder& always_on_top(bool a);
  WindowBuilder& incognito(bool i);
  WindowBuilder& min_inner_size(double w, double h);
  WindowBuilder& drag_drop(bool enabled);
  WindowBuilder& initialization_script(std::string source, bool all_frames);
  WindowBuilder& data_directory(std::string dir);
  WindowBuilder& theme(Theme t);
  WindowBuilder& decorations(bool d);
  WindowBuilder& additional_browser_args(std::string args);
  WindowBuilder& proxy_url(std::string url);
  WindowBuilder& focused(bool f);
  // On Wayland, a decorated window without a title bar of its own gets a
  // GTK header bar that follows its title and resizability.
  WindowBuilder& wayland_header_bar(bool on);
  // A popup: the web view is created related to the opener's (same web
  // process and session), and the engine loads the requested page itself.
  // The window is shown when the engine is ready to show it (see
  // PopupAnswer), and closes when its page closes it.
  WindowBuilder& related_to(WindowHandle opener);
  // Called with the document's title each time it changes, and each time
  // the top frame shows a new document (with the document it is, as the
  // web-process extension tells: until then the previous one's).
  using TitleHook = std::function<void(const WindowHandle&, const std::string& title, const TopDocument& top)>;
  WindowBuilder& on_document_title(TitleHook hook);

  // What the builder was given, for inspection.
  const std::string& label() const { return label_; }
  const std::string& resolved_url() const { return url_; }
  const std::vector<InitScript>& scripts() const { return scripts_; }
  std::pair<double, double> size() const { return {width_, height_}; }
  std::optional<std::pair<double, double>> min_size() const { return min_size_; }
  const std::string& browser_args() const { return browser_args_; }

  Result<WindowHandle> build();

 private:
  Result<WindowHandle> build_on_main();

  AppHandle app_;
  std::string label_;
  std::string url_;
  std::string title_;
  bool visible_ = true;
  std::optional<std::string> user_agent_;
  bool resizable_ = true;
  bool maximized_ = false;
  double width_ = 800, height_ = 600;
  bool always_on_top_ = false;
  bool incognito_ = false;
  std::optional<std::pair<double, double>> min_size_;
  bool drag_drop_ = true;
  std::vector<InitScript> scripts_;
  std::string data_dir_;
  Theme theme_ = Theme::None;
  bool decorations_ = true;
  std::string browser_args_;
  std::string proxy_;
  bool focused_ = false;
  bool header_bar_ = false;
  WindowHandle related_;
  TitleHook title_hook_;
};

}  // namespace zorv::shell
