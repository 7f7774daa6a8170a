// Toasts about downloads, shown in the page of the window a download belongs
// to, and the record of the last finished download.
#pragma once

#include <optional>
#include <string>

#include "core/downloads/last_download.hpp"
#include "platform/app.hpp"

namespace zorv {

enum class DownloadMessage { Started, Saved, SavedRevealable, Failed, CannotSave };

// The toast text. With a language text (even an empty one) that decides;
// without one the environment does (LANG, LC_ALL, LC_MESSAGES, LANGUAGE).
std::string download_message(DownloadMessage kind, const std::optional<std::string>& language);

// The script that shows a toast; the text is encoded as a JSON string.
std::string toast_script(const std::string& text, const std::optional<std::string>& action = std::nullopt);

void show_toast(const shell::WindowHandle& window, const std::string& text);
// Records the file as the last download in `last` and shows the closing
// toast.
void notify_download_finished(LastDownload& last, const shell::WindowHandle& window,
                              const std::optional<std::string>& path, const std::optional<std::string>& language);

}  // namespace zorv
