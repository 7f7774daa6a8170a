/*
 * Builds the tray and its menu, and maps menu items and left-click releases to showing, hiding,
 * opening or quitting. setup_tray first removes the configured tray; then, only when the tray is
 * enabled, it makes one TrayState that both the menu closure and the icon closure copy. Every show
 * or hide stores true in the reveal flag so that the delayed first reveal does not act afterwards.
 */
#include "app/tray.hpp"

#include <array>

#include "base/log.hpp"
#include "features/desktop/window_group.hpp"
#include "features/windows/configured.hpp"
#include "platform/services/services.hpp"

namespace zorv {

namespace {

// The labels are indexed by the integer value of UiLanguage, so each array needs one entry per
// language value.
struct TrayText {
  const char* id;
  std::array<const char*, 3> label;  // by UiLanguage
};

// In menu order.
constexpr std::array<TrayText, 4> kTrayTexts = {{
    {"tray_new_window", {"New Window", "新建窗口", "新增視窗"}},
    {"hide_app", {"Hide", "隐藏", "隱藏"}},
    {"show_app", {"Show", "显示", "顯示"}},
    {"quit", {"Quit", "退出", "結束"}},
}};

}  // namespace

shell::TrayMenu tray_menu(UiLanguage language, bool multi_window) {
  shell::TrayMenu menu;
  for (const auto& text : kTrayTexts) {
    // Without several windows allowed, the menu holds only the last three items.
    if (!multi_window && std::string_view(text.id) == "tray_new_window") continue;
    // For example, a language value of 0 picks the first label, "New Window".
    menu.items.push_back({text.id, text.label[static_cast<std::size_t>(language)]});
  }
  return menu;
}

void handle_tray_menu_event(const TrayState& state, shell::App& app, const std::string& item_id) {
  if (item_id == "tray_new_window") {
    open_additional_window(app, *state.windows.config, *state.windows.numbers);
  } else if (item_id == "hide_app") {
    // Both hide and show set the flag, so a pending fallback reveal does not reshow the windows.
    state.main_window_revealed->store(true);
    hide_windows(app);
  } else if (item_id == "show_app") {
    state.main_window_revealed->store(true);
    show_windows(app, state.fullscreen);
  } else if (item_id == "quit") {
    using namespace shell::state_flags;
    // Quitting saves visibility as well as size, position, maximized state and decorations, and
    // adds full screen only for a full-screen window.
    std::uint32_t flags = kSize | kPosition | kMaximized | kVisible | kDecorations;
    if (state.fullscreen) flags |= kFullscreen;
    (void)state.window_state->save(app, flags);
    // The state is saved before the exit so that it is written first.
    app.exit(0);
  }
}

void handle_tray_icon_event(const TrayState& state, shell::App& app, const shell::TrayIconEvent& event) {
  using E = shell::TrayIconEvent;
  // Only the release of a left-button click toggles; presses, other buttons and other event kinds
  // do nothing.
  if (event.kind != E::Kind::Click || event.button != E::Button::Left || event.state != E::ButtonState::Up) return;
  state.main_window_revealed->store(true);
  toggle_windows(app, state.fullscreen);
}

Result<void> setup_tray(shell::App& app, const TraySetup& setup) {
  // Only the application's own tray may stay, and only when it is on.
  (void)app.remove_tray(kConfiguredTrayId);
  if (!setup.enabled) return {};

  shell::TraySpec spec;
  spec.menu = tray_menu(detect_ui_language(), setup.multi_window);
  // The product name is used when set; otherwise the identifier.
  spec.title = app.context().config.product_name.value_or(app.context().config.identifier);
  TrayState state{setup.main_window_revealed, setup.fullscreen, setup.windows, setup.window_state};
  spec.on_menu = [state](shell::App& a, const std::string& id) { handle_tray_menu_event(state, a, id); };
  spec.on_icon = [state](shell::App& a, const shell::TrayIconEvent& e) { handle_tray_icon_event(state, a, e); };

  // The configured picture, else the window icon, else none.
  if (!setup.icon_path.empty())
    if (auto image = shell::load_image_file(setup.icon_path)) spec.icon = std::move(*image);
  // The window icon is used only when it has a positive width.
  if (!spec.icon && app.context().default_window_icon.width > 0)
    spec.icon = shell::tray_image_of(app.context().default_window_icon);
  if (!spec.icon) log_line("No tray icon available; tray will build without an icon.");

  // A tray that cannot be made (no session bus to export it on) ends the
  // program; one that no tray host shows yet waits for a host.
  auto tray = app.build_tray(std::move(spec));
  // A build failure becomes setup's error.
  if (!tray) return tray.error();
  // A tray without a host is still kept; it only logs.
  if (!(*tray)->hosted())
    log_line("No tray host on the session bus (org.kde.StatusNotifierWatcher); the tray icon appears when one starts.");
  return {};
}

}  // namespace zorv
