// The language of the few texts the native side shows itself (tray menu,
// error page, camera and microphone prompt).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorv {

// Text tables are indexed by these values; keep the order.
enum class UiLanguage { English = 0, SimplifiedChinese = 1, TraditionalChinese = 2 };

// Reads one environment variable: its raw bytes, or nullopt when unset.
using EnvGetter = std::function<std::optional<std::string>(const char* name)>;

// The language named by one locale value such as "zh_TW.UTF-8".
UiLanguage ui_language_from_locale(std::string_view value);

// The first of LC_ALL, LC_MESSAGES and LANG that is set, valid UTF-8 and not
// empty decides; English when none does. LANGUAGE is not read.
UiLanguage detect_ui_language(const EnvGetter& getenv);

// The same on this process's environment. Not cached: call it each time.
UiLanguage detect_ui_language();

// The error page and the media prompt have one Chinese text set for both
// Chinese variants.
inline bool ui_language_is_chinese(UiLanguage language) { return language != UiLanguage::English; }

}  // namespace zorv
