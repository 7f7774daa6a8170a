/*
 * Builds the application's own windows from the first window configuration.
 * create_configured_window checks that configuration and hands a request to build_window.
 * open_additional_window numbers a new window and, three seconds later, shows and focuses it
 * through show_if_hidden if it is still hidden.
 */
#include "features/windows/configured.hpp"

#include <chrono>

#include "platform/runtime.hpp"

namespace zorv {

Result<shell::WindowHandle> create_configured_window(shell::App& app, const Configuration& configuration,
                                                     const std::string& label) {
  const ZorvConfig& config = configuration.app;
  if (config.windows.empty())
    return Error(ErrorKind::InvalidData, "zorv.json must define at least one window configuration");
  // Only the first configuration is read, whatever the label; its url_type must be exactly "web"
  // or "local".
  const std::string& type = config.windows.front().url_type;
  if (type != "web" && type != "local")
    return Error(ErrorKind::InvalidInput, "url_type must be 'web' or 'local', got '" + type + "'");
  WindowRequest request{label, shell::WindowUrl::app(config.windows.front().url), std::nullopt, false};
  return build_window(app, configuration, request);
}

void open_additional_window(shell::App& app, const Configuration& config, WindowNumbers& numbers) {
  std::uint32_t n = numbers.next_window_number();
  auto window = create_configured_window(app, config, kWindowLabelPrefix + std::to_string(n));
  // A failed build is dropped without a line, and the number already taken stays used.
  if (!window) return;
  shell::WindowHandle handle = *window;
  shell::Runtime::get().spawn_after(std::chrono::seconds(3), [handle] { show_if_hidden(handle); });
}

void show_if_hidden(const shell::WindowHandle& window) {
  auto visible = window.is_visible();
  // A window whose visibility cannot be read is left alone.
  if (!visible || *visible) return;
  (void)window.show();
  (void)window.set_focus();
}

}  // namespace zorv
