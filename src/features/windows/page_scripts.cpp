#include "features/windows/page_scripts.hpp"

#include "core/context/embedded.hpp"
#include "platform/window_builder.hpp"

namespace zorv {

std::vector<shell::InitScript> page_script_table(const WindowConfig& cfg) {
  struct Row {
    const char* name;
    bool all_frames;
    bool enabled;
  };
  const Row rows[] = {
      {"link_policy", true, true},
      {"auth_detect", true, true},
      {"frame_links", true, true},
      {"native_handle", false, true},
      {"inject_style", false, true},
      {"find", false, cfg.enable_find},
      {"toast", false, true},
      {"fullscreen_polyfill", false, true},
      {"event", false, true},
      {"site_styles", false, true},
      {"theme_sync", false, true},
  };
  std::vector<shell::InitScript> out;
  for (const Row& row : rows) {
    if (!row.enabled) continue;
    std::string_view text = embedded::page_script(row.name);
    if (text.empty()) continue;
    out.push_back({std::string(text), row.all_frames});
  }
  if (cfg.url_type == "local") {
    std::string alias = std::string("if ((location.protocol === '") + shell::kAssetScheme +
                        ":' || location.hostname === '" + shell::kAssetHost + "') && typeof window." +
                        kShellPageGlobal + " === 'undefined') window." + kShellPageGlobal +
                        " = window.__ZORV_NATIVE__;";
    out.push_back({alias, false});
  }
  return out;
}

}  // namespace zorv
