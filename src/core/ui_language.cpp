/*
 * Picks the UI language from the locale variables. The first usable one of LC_ALL, LC_MESSAGES and
 * LANG is split into lower-cased parts. A first part other than "zh" means English.
 */
#include "core/ui_language.hpp"

#include <cstdlib>

#include "core/display_env.hpp"

namespace zorv {

// Traces: "zh_TW.UTF-8" gives parts "zh", "tw", so Traditional Chinese. "zh_CN" gives Simplified,
// "en_US" gives English, and "" gives English because its only part is empty.
UiLanguage ui_language_from_locale(std::string_view value) {
  std::string lowered(value);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::string_view text(lowered);

  bool first = true;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find_first_of("-_.@", start);
    const std::string_view part =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (first) {
      if (part != "zh") return UiLanguage::English;
      first = false;
    } else if (part == "hant" || part == "tw" || part == "hk" || part == "mo") {
      return UiLanguage::TraditionalChinese;
    }
    if (end == std::string_view::npos) return UiLanguage::SimplifiedChinese;
    start = end + 1;
  }
}

// Empty or non-UTF-8 values are skipped, so LC_ALL="" falls through to LC_MESSAGES and then LANG.
UiLanguage detect_ui_language(const EnvGetter& getenv) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = getenv(name);
    if (!value || value->empty() || !is_valid_utf8(*value)) continue;
    return ui_language_from_locale(*value);
  }
  return UiLanguage::English;
}

UiLanguage detect_ui_language() {
  return detect_ui_language([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace zorv
