/*
 * Builds the ordered list of injected page scripts for a window from the embedded script table and
 * its configuration.
 */
#include "features/windows/page_scripts.hpp"

#include "core/context/embedded.hpp"
#include "platform/asset_scheme.hpp"

namespace zorv {

std::vector<shell::InitScript> page_script_table(const WindowConfig& cfg) {
  std::vector<shell::InitScript> out;
  for (const embedded::PageScriptRow& row : embedded::page_scripts()) {
    // Rows marked EnableFind are skipped unless find is enabled; every other row is kept.
    if (row.condition == embedded::ScriptCondition::EnableFind && !cfg.enable_find) continue;
    out.push_back({std::string(row.source), row.all_frames});
  }
  if (cfg.url_type == "local") {
    // Top frame only, on asset pages, and a global the page already set is never replaced.
    std::string alias = std::string("if ((location.protocol === '") + shell::kAssetScheme +
                        ":' || location.hostname === '" + shell::kAssetHost + "') && typeof window." +
                        kShellPageGlobal + " === 'undefined') window." + kShellPageGlobal +
                        " = window.__ZORV_NATIVE__;";
    out.push_back({alias, false});
  }
  return out;
}

}  // namespace zorv
