#include "app/run.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/dispatch.hpp"
#include "app/lifecycle.hpp"
#include "app/reveal.hpp"
#include "app/setup.hpp"
#include "base/log.hpp"
#include "core/context/app_context.hpp"
#include "core/display_env.hpp"
#include "core/downloads/last_download.hpp"
#include "core/windows.hpp"
#include "features/downloads/download_handler.hpp"
#include "features/media/prompt.hpp"
#include "features/recovery/recovery.hpp"
#include "features/windows/configured.hpp"
#include "features/windows/popups.hpp"
#include "features/windows/service_sites.hpp"
#include "platform/app.hpp"
#include "platform/engine.hpp"
#include "platform/services/services.hpp"
#include "platform/shell_commands.hpp"

namespace zorv {

StartupValues startup_values(const ZorvConfig& config) {
  if (config.windows.empty()) {
    std::fprintf(stderr, "zorv.json defines no window: index 0 is out of range for the window list of length 0\n");
    std::abort();
  }
  const WindowConfig& first = config.windows.front();
  StartupValues v;
  v.hide_on_close = first.hide_on_close;
  v.keep_last_url = keep_last_url(first);
  v.activation_shortcut = first.activation_shortcut;
  v.fullscreen = first.fullscreen;
  v.tray_enabled = config.system_tray.linux;
  v.start_hidden = first.start_to_tray && v.tray_enabled;
  v.multi_window = config.multi_window;
  v.multi_instance = config.multi_instance;
  return v;
}

std::uint32_t window_state_flags(bool fullscreen) {
  using namespace shell::state_flags;
  return fullscreen ? kFullscreen : (kSize | kPosition | kMaximized | kDecorations);
}

void register_handlers(shell::AppBuilder& builder, const StartupValues& v, const RevealFlag& revealed,
                       const ConfigurationRef& config) {
  // Shared for the run by whoever opens windows (start-up, the tray, a
  // second launch, pages) and by both download roads and the commands.
  const WindowInputs windows{config, std::make_shared<WindowNumbers>()};
  const DownloadInputs downloads{config, std::make_shared<DownloadAllowances>(), std::make_shared<LastDownload>()};
  auto refusal_reports = std::make_shared<DownloadRefusalReports>();

  // Documents of these sites are the service's own; any other needs the
  // user's input in its frame for a window, a dialog or a download.
  builder.service_sites(service_sites(config->app));

  // The desktop's notification server and launcher entry; the entry is the
  // desktop file the package installs (named after the desktop id).
  builder.notifications(shell::make_freedesktop_notifications());
  builder.launcher_badge(shell::make_launcher_entry_badge(desktop_id(config->shell)));

  // The single-instance service first: a launch that hands over ends before
  // anything else starts, and one that waits for a closing instance to go
  // reads the state files (the window state's, when it starts) only after
  // that instance has written them at its exit.
  if (!v.multi_instance) builder.service(make_single_instance_service(revealed, v.multi_window, windows));
  auto window_state = make_window_state_service(window_state_flags(v.fullscreen));
  builder.service(window_state);
  builder.service(std::make_shared<shell::OAuthService>());
  builder.service(std::make_shared<shell::HttpService>());
  builder.service(std::make_shared<shell::ShellService>());
  auto notifications = std::make_shared<shell::NotificationService>();
  builder.service(notifications);
  builder.service(std::make_shared<shell::OpenerService>());

  builder.on_page_load([state = PageLoadState{revealed, v.start_hidden, v.fullscreen}](
                           shell::App& app, const shell::WindowHandle& w, const shell::PageLoadEvent& ev) {
    handle_page_load(state, app, w, ev);
  });
  builder.invoke_handler(make_command_dispatcher(CommandInputs{config, downloads, window_state, notifications}));
  builder.shell_commands(shell::make_shell_command_handler(notifications));
  builder.setup([state = SetupState{windows, window_state, v.activation_shortcut, revealed, v.tray_enabled,
                                    v.fullscreen, v.multi_window, v.start_hidden}](shell::App& app) mutable {
    return setup_app(app, std::move(state));
  });
  builder.on_window_event(make_window_event_handler(revealed, v.keep_last_url, v.hide_on_close));

  // Every web view, popups included: the camera and microphone prompt,
  // the error page and recovery, and the download handler, in that order.
  builder.web_view_hook(attach_media_permissions);
  builder.web_view_hook(attach_recovery);
  builder.web_view_hook([downloads, refusal_reports](shell::WebViewSetup& setup) {
    attach_download_handler(setup, downloads, refusal_reports);
  });
  // Windows that pages ask for.
  builder.on_popup(
      [windows, rate = std::make_shared<PopupRate>()](shell::App& app, const shell::PopupRequest& request) {
        return handle_new_window_request(app, *windows.config, *windows.numbers, *rate, request);
      });
}

void run(const RunOptions& options) {
  {
    ProcessEnv env;
    shell::EngineVersion engine = shell::engine_version();
    configure_display_environment(env, engine.major, engine.minor);
  }
  // Read once; every part that needs it shares this one value.
  const ConfigurationRef config = load_configuration();
  AppContext context = create_app_context(embedded_asset_table(), config->shell);

  StartupValues v = startup_values(config->app);
  RevealFlag revealed = std::make_shared<std::atomic<bool>>(false);
  shell::AppBuilder builder;
  builder.mock_capture_devices(options.mock_capture_devices);
  builder.tray(shell::make_status_notifier_tray());
  register_handlers(builder, v, revealed, config);

  auto app = builder.build(std::move(context));
  if (!app) {
    log_line("A fatal error occurred while building the application: {}", app.error());
    std::exit(1);
  }
  (*app)->run(make_run_event_handler(v.keep_last_url));
}

}  // namespace zorv
