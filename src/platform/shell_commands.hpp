// The shell's own page commands, "plugin:<service>|<operation>": the calling
// window's operations, "plugin:shell|open" and the notification service's
// commands. One row per command with its name and its arguments decoded
// into a typed record, in a table like the application's
// (core/commands/page_commands.hpp) and run by the same machinery
// (page_command.hpp); every row runs on the main thread. This table is the
// only place their names are written; the permission manifests
// (core/acl/manifests.cpp) name the operations a capability may grant.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/result.hpp"
#include "core/acl/acl.hpp"
#include "core/commands/page_commands.hpp"
#include "platform/app.hpp"
#include "platform/invoke.hpp"

namespace zorv::shell {

class NotificationService;

namespace shell_commands {

using page_commands::RunsOn;

// The families of rows. A window command acts on the calling window only.
inline constexpr std::string_view kWindowPrefix = "plugin:window|";
inline constexpr std::string_view kNotificationPrefix = "plugin:notification|";

// A row without arguments.
template <class Row>
struct NoArguments {
  static constexpr RunsOn kRuns = RunsOn::Thread;
  static Result<Row> decode(const nlohmann::json&) { return Row{}; }
};

// ---- "plugin:window|": the calling window ----------------------------------
struct WindowClose : NoArguments<WindowClose> {
  static constexpr std::string_view kName = "plugin:window|close";
};
struct WindowMinimize : NoArguments<WindowMinimize> {
  static constexpr std::string_view kName = "plugin:window|minimize";
};
struct WindowMaximize : NoArguments<WindowMaximize> {
  static constexpr std::string_view kName = "plugin:window|maximize";
};
struct WindowToggleMaximize : NoArguments<WindowToggleMaximize> {
  static constexpr std::string_view kName = "plugin:window|toggle_maximize";
};
struct WindowIsFullscreen : NoArguments<WindowIsFullscreen> {
  static constexpr std::string_view kName = "plugin:window|is_fullscreen";
};
// The arguments' "value", a boolean.
struct WindowSetFullscreen {
  static constexpr std::string_view kName = "plugin:window|set_fullscreen";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  bool value = false;
  static Result<WindowSetFullscreen> decode(const nlohmann::json& args);
};
struct WindowSetResizable {
  static constexpr std::string_view kName = "plugin:window|set_resizable";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  bool value = false;
  static Result<WindowSetResizable> decode(const nlohmann::json& args);
};
// "dark" or "light": the application's preference.
struct WindowTheme : NoArguments<WindowTheme> {
  static constexpr std::string_view kName = "plugin:window|theme";
};
struct WindowStartDragging : NoArguments<WindowStartDragging> {
  static constexpr std::string_view kName = "plugin:window|start_dragging";
};

// ---- "plugin:shell|open" ----------------------------------------------------
// The arguments' "path", a string; a requested program ("with") is never used.
struct ShellOpen {
  static constexpr std::string_view kName = "plugin:shell|open";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  std::string path;
  static Result<ShellOpen> decode(const nlohmann::json& args);
};

// ---- "plugin:notification|": the notification service ----------------------
// Desktop notifications need no permission on this platform: a page that
// may call these commands at all may show them.
struct NotificationIsPermissionGranted : NoArguments<NotificationIsPermissionGranted> {
  static constexpr std::string_view kName = "plugin:notification|is_permission_granted";
};
struct NotificationRequestPermission : NoArguments<NotificationRequestPermission> {
  static constexpr std::string_view kName = "plugin:notification|request_permission";
};
struct NotificationPermissionState : NoArguments<NotificationPermissionState> {
  static constexpr std::string_view kName = "plugin:notification|permission_state";
};
struct NotificationCheckPermissions : NoArguments<NotificationCheckPermissions> {
  static constexpr std::string_view kName = "plugin:notification|check_permissions";
};
// The arguments' "options": an object with a string "title" (required),
// "body" and "icon", a boolean "silent" and an "id" from 0 to 2147483647;
// other keys are skipped.
struct NotificationOptions {
  std::string title, body, icon;
  bool silent = false;
  std::optional<std::int64_t> id;
};
struct NotificationNotify {
  static constexpr std::string_view kName = "plugin:notification|notify";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  NotificationOptions options;
  static Result<NotificationNotify> decode(const nlohmann::json& args);
};
struct NotificationShow {
  static constexpr std::string_view kName = "plugin:notification|show";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  NotificationOptions options;
  static Result<NotificationShow> decode(const nlohmann::json& args);
};
// The arguments' "notifications": at most 256 ids, each a number from 0 to
// 2147483647 or (for remove_active) a record with such an "id".
struct NotificationCancel {
  static constexpr std::string_view kName = "plugin:notification|cancel";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  std::vector<std::int64_t> ids;
  static Result<NotificationCancel> decode(const nlohmann::json& args);
};
struct NotificationRemoveActive {
  static constexpr std::string_view kName = "plugin:notification|remove_active";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  std::vector<std::int64_t> ids;
  static Result<NotificationRemoveActive> decode(const nlohmann::json& args);
};
struct NotificationGetActive : NoArguments<NotificationGetActive> {
  static constexpr std::string_view kName = "plugin:notification|get_active";
};
struct NotificationGetPending : NoArguments<NotificationGetPending> {
  static constexpr std::string_view kName = "plugin:notification|get_pending";
};

// The table, in the order in which names are compared.
using Table = std::tuple<WindowClose, WindowMinimize, WindowMaximize, WindowToggleMaximize, WindowIsFullscreen,
                         WindowSetFullscreen, WindowSetResizable, WindowTheme, WindowStartDragging, ShellOpen,
                         NotificationIsPermissionGranted, NotificationRequestPermission, NotificationPermissionState,
                         NotificationCheckPermissions, NotificationNotify, NotificationShow, NotificationCancel,
                         NotificationRemoveActive, NotificationGetActive, NotificationGetPending>;

// The names, in the table's order.
std::vector<std::string> names();

// Whether a command name is one of the shell's (of any service, also one
// this program does not have): "plugin:" as the access control names them.
inline bool is_shell_command(std::string_view name) { return name.starts_with(acl::kPluginCommandPrefix); }

}  // namespace shell_commands

// Answers every "plugin:" command that passed the access check: by its row,
// or that the application has no such command. A window command that names
// another window than the calling one is refused before anything else.
// `notifications` serves the notification rows. Main thread.
CommandHandler make_shell_command_handler(std::shared_ptr<NotificationService> notifications);

// Whether "plugin:shell|open" may hand this address to the desktop: only
// absolute http, https, mailto and tel addresses. Returns the address to open;
// a mailto address keeps only the header fields to, cc, bcc, subject, body
// and in-reply-to ("attach" and the like would have the mail program attach
// local files) and no fragment.
std::optional<std::string> openable_address(const std::string& path);

}  // namespace zorv::shell
