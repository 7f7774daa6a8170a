// The application's page commands: one row per command with its name, where
// it runs, and its arguments decoded into a typed record. This table is the
// only place a command's name is written: the dispatcher selects rows by
// name in the table's order, and the "__app-acl__" manifest gives each name
// its "allow-" and "deny-" permission. Each row's handler is bound in the
// application's command bindings, which do not compile while a row lacks one.
//
// Adding a command: a row here (name, runs, fields, decode), its decoding
// test, a handler in the bindings, and its permission in the capability
// document when pages are to call it.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/result.hpp"
#include "core/commands/args.hpp"

namespace zorv::page_commands {

// "Thread": the body runs at once on the thread that delivered the call (the
// main thread). "Task": the whole call moves into a task of the shell's
// runtime, which also decodes the arguments.
enum class RunsOn { Thread, Task };

// Errors of decode() carry the page's whole invalid-argument text.
struct DownloadFile {
  static constexpr std::string_view kName = "download_file";
  static constexpr RunsOn kRuns = RunsOn::Task;
  DownloadFileParams params;
  // `repeated`: the keys the record names twice (parse_page_arguments).
  static Result<DownloadFile> decode(const nlohmann::json& args, const RepeatedKeys& repeated = {});
};
struct SendNotification {
  static constexpr std::string_view kName = "send_notification";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  NotificationParams params;
  static Result<SendNotification> decode(const nlohmann::json& args);
};
struct CloseNotification {
  static constexpr std::string_view kName = "close_notification";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  std::string id;
  static Result<CloseNotification> decode(const nlohmann::json& args);
};
struct IncrementDockBadge {
  static constexpr std::string_view kName = "increment_dock_badge";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  static Result<IncrementDockBadge> decode(const nlohmann::json&) { return IncrementDockBadge{}; }
};
struct SetDockBadge {
  static constexpr std::string_view kName = "set_dock_badge";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  std::optional<std::int64_t> count;
  static Result<SetDockBadge> decode(const nlohmann::json& args);
};
struct SetDockBadgeLabel {
  static constexpr std::string_view kName = "set_dock_badge_label";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  std::optional<std::string> label;
  static Result<SetDockBadgeLabel> decode(const nlohmann::json& args);
};
struct ClearDockBadge {
  static constexpr std::string_view kName = "clear_dock_badge";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  static Result<ClearDockBadge> decode(const nlohmann::json&) { return ClearDockBadge{}; }
};
struct UpdateThemeMode {
  static constexpr std::string_view kName = "update_theme_mode";
  static constexpr RunsOn kRuns = RunsOn::Task;
  std::string mode;
  static Result<UpdateThemeMode> decode(const nlohmann::json& args);
};
struct SetZoom {
  static constexpr std::string_view kName = "set_zoom";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  double percent = 0;
  static Result<SetZoom> decode(const nlohmann::json& args);
};
struct WebviewNavigate {
  static constexpr std::string_view kName = "webview_navigate";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  std::string action;
  static Result<WebviewNavigate> decode(const nlohmann::json& args);
};
struct SetTitleBarColor {
  static constexpr std::string_view kName = "set_title_bar_color";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  std::uint8_t red = 0, green = 0, blue = 0;
  static Result<SetTitleBarColor> decode(const nlohmann::json& args);
};
struct QuitApp {
  static constexpr std::string_view kName = "quit_app";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  static Result<QuitApp> decode(const nlohmann::json&) { return QuitApp{}; }
};
struct RevealDownload {
  static constexpr std::string_view kName = "reveal_download";
  static constexpr RunsOn kRuns = RunsOn::Thread;
  static Result<RevealDownload> decode(const nlohmann::json&) { return RevealDownload{}; }
};

// The table, in the order in which the dispatcher compares names.
using Table =
    std::tuple<DownloadFile, SendNotification, CloseNotification, IncrementDockBadge, SetDockBadge, SetDockBadgeLabel,
               ClearDockBadge, UpdateThemeMode, SetZoom, WebviewNavigate, SetTitleBarColor, QuitApp, RevealDownload>;

// The names, in the table's order.
std::vector<std::string> names();

}  // namespace zorv::page_commands
