#include "app/dispatch.hpp"

#include <array>
#include <string_view>

#include "core/commands/args.hpp"
#include "features/commands/commands.hpp"
#include "platform/invoke.hpp"
#include "platform/runtime.hpp"

namespace zorv {

namespace {

using InvokePtr = std::shared_ptr<shell::Invoke>;

// Rejects the call when an argument did not decode; true when it did.
template <class T>
bool took(const InvokePtr& inv, const std::string& key, const Result<T>& r) {
  if (r) return true;
  inv->reject(invalid_argument_text(inv->command, key, r.error().message));
  return false;
}

void answer(const InvokePtr& inv, const Result<void>& r) {
  if (r) inv->resolve(nullptr);
  else inv->reject(r.error().message);
}

void not_available(const InvokePtr& inv) {
  inv->reject("The command " + inv->command + " is not available in this version yet");
}

}  // namespace

bool dispatch_command(const InvokePtr& inv) {
  const std::string& name = inv->command;
  shell::App& app = *inv->app;
  // Downloads, notifications and the launcher badge take their arguments
  // as they will, then answer that they are not available yet.
  if (name == "download_file") {
    shell::Runtime::get().spawn([inv] {
      if (took(inv, "params", take_download_file_params(inv->args, "params"))) not_available(inv);
    });
    return true;
  }
  if (name == "send_notification") {
    if (took(inv, "params", take_notification_params(inv->args, "params"))) not_available(inv);
    return true;
  }
  if (name == "close_notification") {
    if (took(inv, "id", take_text(inv->args, "id"))) not_available(inv);
    return true;
  }
  if (name == "increment_dock_badge" || name == "clear_dock_badge") {
    not_available(inv);
    return true;
  }
  if (name == "set_dock_badge") {
    if (took(inv, "count", take_optional_integer(inv->args, "count"))) not_available(inv);
    return true;
  }
  if (name == "set_dock_badge_label") {
    if (took(inv, "label", take_optional_text(inv->args, "label"))) not_available(inv);
    return true;
  }
  if (name == "update_theme_mode") {
    shell::Runtime::get().spawn([inv] {
      auto mode = take_text(inv->args, "mode");
      if (!took(inv, "mode", mode)) return;
      update_theme_mode(*inv->app, *mode);
      inv->resolve(nullptr);
    });
    return true;
  }
  if (name == "set_zoom") {
    auto percent = take_number(inv->args, "percent");
    if (took(inv, "percent", percent)) answer(inv, set_zoom(inv->window, *percent));
    return true;
  }
  if (name == "webview_navigate") {
    auto action = take_text(inv->args, "action");
    if (took(inv, "action", action)) answer(inv, webview_navigate(app, inv->window, *action));
    return true;
  }
  if (name == "set_title_bar_color") {
    for (const char* key : {"red", "green", "blue"})
      if (!took(inv, key, take_colour_channel(inv->args, key))) return true;
    // Accepted; this platform has no title-bar colour.
    inv->resolve(nullptr);
    return true;
  }
  if (name == "quit_app") {
    inv->resolve(nullptr);
    quit_app(app);
    return true;
  }
  if (name == "reveal_download") {
    // Asking the file manager is a D-Bus round trip that may wait for its
    // time-out: it must not hold up the main loop.
    shell::Runtime::get().spawn_blocking([inv] { answer(inv, reveal_download(*inv->app)); });
    return true;
  }
  return false;
}

shell::CommandHandler make_command_dispatcher() {
  return [](std::shared_ptr<shell::Invoke> inv) { return dispatch_command(inv); };
}

}  // namespace zorv
