#include "app/dispatch.hpp"

#include "core/commands/page_commands.hpp"
#include "features/commands/commands.hpp"
#include "features/desktop/desktop_commands.hpp"
#include "features/downloads/download_command.hpp"
#include "platform/page_command.hpp"
#include "platform/runtime.hpp"

namespace zorv {

namespace {

namespace pc = page_commands;
using shell::CommandCall;

// One handler per row of the table; the dispatcher does not compile while a
// row has none. The inputs are held by value: a row that runs as a task
// takes a copy of the handlers along.
struct Handlers {
  CommandInputs in;

  void operator()(const CommandCall& c, const pc::DownloadFile& a) const { download_file(in.downloads, c, a); }
  void operator()(const CommandCall& c, const pc::SendNotification& a) const {
    send_notification(*in.notifications, c, a);
  }
  void operator()(const CommandCall& c, const pc::CloseNotification& a) const {
    close_notification(*in.notifications, c, a);
  }
  void operator()(const CommandCall& c, const pc::IncrementDockBadge&) const { increment_dock_badge(c); }
  void operator()(const CommandCall& c, const pc::SetDockBadge& a) const { set_dock_badge(c, a); }
  void operator()(const CommandCall& c, const pc::SetDockBadgeLabel& a) const { set_dock_badge_label(c, a); }
  void operator()(const CommandCall& c, const pc::ClearDockBadge&) const { clear_dock_badge(c); }
  void operator()(const CommandCall& c, const pc::UpdateThemeMode& a) const {
    update_theme_mode(c.app(), a.mode);
    c.resolve(nullptr);
  }
  void operator()(const CommandCall& c, const pc::SetZoom& a) const { c.answer(set_zoom(c.window(), a.percent)); }
  void operator()(const CommandCall& c, const pc::WebviewNavigate& a) const {
    c.answer(webview_navigate(*in.config, c.window(), a.action));
  }
  // Accepted; this platform has no title-bar colour.
  void operator()(const CommandCall& c, const pc::SetTitleBarColor&) const { c.resolve(nullptr); }
  void operator()(const CommandCall& c, const pc::QuitApp&) const {
    c.resolve(nullptr);
    quit_app(c.app(), *in.config, *in.window_state);
  }
  void operator()(const CommandCall& c, const pc::RevealDownload&) const {
    // Asking the file manager is a D-Bus round trip that may wait for its
    // time-out: it must not hold up the main loop.
    shell::Runtime::get().spawn_blocking([c, last = in.downloads.last_download] { c.answer(reveal_download(*last)); });
  }
};

}  // namespace

bool dispatch_command(const CommandInputs& inputs, const std::shared_ptr<shell::Invoke>& invoke) {
  return shell::dispatch_page_command<pc::Table>(invoke, Handlers{inputs});
}

shell::CommandHandler make_command_dispatcher(CommandInputs inputs) {
  return [inputs = std::move(inputs)](std::shared_ptr<shell::Invoke> inv) { return dispatch_command(inputs, inv); };
}

}  // namespace zorv
