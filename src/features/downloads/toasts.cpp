/*
 * Picks English or Chinese download texts from a given language or from the environment, wraps
 * them in a call to the page's zorvToast function and evaluates that in the window. A failed
 * evaluation is only logged. notify_download_finished records a known path in LastDownload and
 * shows a toast whose action names the reveal command; without a path it shows the plain saved
 * toast.
 */
#include "features/downloads/toasts.hpp"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "base/log.hpp"
#include "core/commands/page_commands.hpp"

namespace zorv {

namespace {

// Matches a "zh" prefix, or "CN", "TW" or "HK" anywhere in the string, so both "zh_CN.UTF-8" and
// "en_HK" count as Chinese.
bool is_chinese(const std::string& language) {
  return language.rfind("zh", 0) == 0 || language.find("CN") != std::string::npos ||
         language.find("TW") != std::string::npos || language.find("HK") != std::string::npos;
}

std::string language_from_environment() {
  // The first variable that is set and holds valid UTF-8 wins, in this order. A set but invalid
  // value is skipped, and when none qualifies the result is an empty string, which is not Chinese.
  for (const char* var : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
    const char* v = std::getenv(var);
    if (v && g_utf8_validate(v, -1, nullptr)) return v;
  }
  return {};
}

void evaluate(const shell::WindowHandle& window, const std::string& script) {
  if (auto r = window.eval(script); !r) log_line("Failed to show toast: {}", r.error());
}

}  // namespace

std::string download_message(DownloadMessage kind, const std::optional<std::string>& language) {
  // A given language, even an empty one, is used as it is, and the environment is not read.
  bool zh = is_chinese(language ? *language : language_from_environment());
  switch (kind) {
    case DownloadMessage::Started: return zh ? "开始下载中~" : "Start downloading~";
    case DownloadMessage::Saved:
      return zh ? "下载成功，已保存到下载目录~" : "Download successful, saved to download directory~";
    case DownloadMessage::SavedRevealable:
      return zh ? "下载成功，点击在文件夹中显示~" : "Download successful, click to show in folder~";
    case DownloadMessage::Failed: return zh ? "下载失败~" : "Download failed~";
    case DownloadMessage::CannotSave: return zh ? "无法保存到下载目录~" : "Cannot save to the download directory~";
  }
  return {};
}

// Indent -1 keeps the output on one line, ensure_ascii false keeps Chinese text as UTF-8, and
// invalid UTF-8 is replaced rather than making dump throw.
std::string toast_script(const std::string& text, const std::optional<std::string>& action) {
  // Encoded, never pasted: the text can never end the string literal.
  std::string script =
      "zorvToast(" + nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // An action becomes a second JSON string argument: text "hi" with action "x" gives
  // zorvToast("hi", "x");.
  if (action) script += ", " + nlohmann::json(*action).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return script + ");";
}

void show_toast(const shell::WindowHandle& window, const std::string& text) { evaluate(window, toast_script(text)); }

void notify_download_finished(LastDownload& last, const shell::WindowHandle& window,
                              const std::optional<std::string>& path, const std::optional<std::string>& language) {
  if (!path) {
    show_toast(window, download_message(DownloadMessage::Saved, language));
    return;
  }
  // Only a known path is recorded; without one, the earlier last download stays as it was.
  last.set(*path);
  // A click on the toast calls the page command that shows the file.
  evaluate(window, toast_script(download_message(DownloadMessage::SavedRevealable, language),
                                std::string(page_commands::RevealDownload::kName)));
}

}  // namespace zorv
