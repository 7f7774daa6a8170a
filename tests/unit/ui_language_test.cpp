/*
 * Tests detect_ui_language over environments given as maps and read through an EnvGetter, and the
 * Chinese flag and numeric value of each UiLanguage.
 */
#include "core/ui_language.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zorv {
namespace {

using Vars = std::map<std::string, std::string>;

// The returned getter keeps a reference to vars, so the map must outlive it; each call below
// passes a map held by the cases vector.
EnvGetter getter_over(const Vars& vars) {
  return [&vars](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

struct LanguageCase {
  Vars env;
  UiLanguage expected;
};

TEST(UiLanguage, DetectFromEnvironment) {
  // The rows show LC_ALL read before LC_MESSAGES and LANG, an empty or invalid value passed over,
  // LANGUAGE ignored and POSIX giving English. The first part must be exactly zh, case aside, so
  // "zho_TW", "_zh_TW" and " zh_TW" give English; TW, HK, MO or Hant as a whole later part, in
  // either case, gives Traditional Chinese, while "zh_TWN" stays Simplified.
  const std::vector<LanguageCase> cases = {
      {{}, UiLanguage::English},
      {{{"LANG", "zh_CN.UTF-8"}}, UiLanguage::SimplifiedChinese},
      {{{"LANG", "zh_TW.UTF-8"}}, UiLanguage::TraditionalChinese},
      {{{"LANG", "zh_HK"}}, UiLanguage::TraditionalChinese},
      {{{"LANG", "zh-Hant-SG"}}, UiLanguage::TraditionalChinese},
      {{{"LANG", "zh_SG.UTF-8"}}, UiLanguage::SimplifiedChinese},
      {{{"LANG", "zh"}}, UiLanguage::SimplifiedChinese},
      {{{"LANG", "zh@mo"}}, UiLanguage::TraditionalChinese},
      {{{"LANG", "ZH_tw"}}, UiLanguage::TraditionalChinese},
      {{{"LANG", "zho_TW"}}, UiLanguage::English},
      {{{"LC_ALL", ""}, {"LANG", "zh_TW"}}, UiLanguage::TraditionalChinese},
      {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, UiLanguage::English},
      {{{"LC_ALL", "POSIX"}, {"LANG", "zh_CN"}}, UiLanguage::English},
      // Order of the variables and what passes one over.
      {{{"LC_ALL", "zh_TW"}, {"LC_MESSAGES", "en_US"}, {"LANG", "en_US"}}, UiLanguage::TraditionalChinese},
      {{{"LC_MESSAGES", "zh_CN"}, {"LANG", "zh_TW"}}, UiLanguage::SimplifiedChinese},
      {{{"LC_ALL", "zh_TW\xff"}, {"LANG", "zh_CN"}}, UiLanguage::SimplifiedChinese},
      {{{"LANGUAGE", "zh_TW"}}, UiLanguage::English},
      {{{"LANGUAGE", "zh_TW"}, {"LANG", "en_GB"}}, UiLanguage::English},
      // Empty parts match nothing; later parts are all looked at.
      {{{"LANG", "zh__tw"}}, UiLanguage::TraditionalChinese},
      {{{"LANG", "_zh_TW"}}, UiLanguage::English},
      {{{"LANG", "zh."}}, UiLanguage::SimplifiedChinese},
      {{{"LANG", "zh_CN.UTF-8@hk"}}, UiLanguage::TraditionalChinese},
      {{{"LANG", "zh_TWN"}}, UiLanguage::SimplifiedChinese},
      {{{"LANG", " zh_TW"}}, UiLanguage::English},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(detect_ui_language(getter_over(c.env)), c.expected) << shown;
  }
}

TEST(UiLanguage, ChineseFlag) {
  EXPECT_FALSE(ui_language_is_chinese(UiLanguage::English));
  EXPECT_TRUE(ui_language_is_chinese(UiLanguage::SimplifiedChinese));
  EXPECT_TRUE(ui_language_is_chinese(UiLanguage::TraditionalChinese));
  // The values are pinned at 0, 1 and 2, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(UiLanguage::English), 0);
  EXPECT_EQ(static_cast<int>(UiLanguage::SimplifiedChinese), 1);
  EXPECT_EQ(static_cast<int>(UiLanguage::TraditionalChinese), 2);
}

}  // namespace
}  // namespace zorv
