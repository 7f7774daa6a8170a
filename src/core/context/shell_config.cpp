/*
 * Turns the embedded JSON shell configuration document into a ShellConfig and derives the
 * application's desktop id from it. load_shell_config feeds the embedded text to
 * parse_shell_config, which reads optional strings through opt_string and walks the app, build and
 * bundle sections. Every thrown exception becomes an InvalidData error. desktop_id then works only
 * on the parsed desktop_template and identifier.
 */
#include "core/context/shell_config.hpp"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/context/embedded.hpp"
#include "core/json_text.hpp"

namespace zorv {

namespace {

// A missing key and an explicit null both give nullopt. Any other non-string throws, and
// parse_shell_config's catch turns that message into an InvalidData error.
std::optional<std::string> opt_string(const nlohmann::json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::runtime_error(std::string("invalid type for `") + key + "`, expected a string");
  return it->get<std::string>();
}

}  // namespace

// Errors thrown by parse_json_text, by opt_string, and by nlohmann's value() when a present key
// has the wrong type all land in the single catch below.
Result<ShellConfig> parse_shell_config(std::string_view json) {
  try {
    auto doc = parse_json_text(json);
    if (!doc.is_object()) return Error(ErrorKind::InvalidData, "expected a JSON object");
    ShellConfig cfg;
    cfg.product_name = opt_string(doc, "productName");
    cfg.main_binary_name = opt_string(doc, "mainBinaryName");
    cfg.version = opt_string(doc, "version");
    auto id = opt_string(doc, "identifier");
    if (!id) return Error(ErrorKind::InvalidData, "missing field `identifier`");
    cfg.identifier = *id;
    // An "app", "windows", "trayIcon" or "security" entry that is absent or of another JSON type
    // is skipped without error.
    if (auto app = doc.find("app"); app != doc.end() && app->is_object()) {
      cfg.expose_global_api = app->value("exposeGlobalApi", false);
      // A window entry without "label" is recorded as "main".
      if (auto w = app->find("windows"); w != app->end() && w->is_array())
        for (auto& win : *w) cfg.windows.push_back(win.value("label", std::string("main")));
      if (auto tray = app->find("trayIcon"); tray != app->end() && tray->is_object())
        cfg.tray_icon = TrayIconConfig{tray->value("id", std::string()), tray->value("iconPath", std::string())};
      if (auto sec = app->find("security"); sec != app->end() && sec->is_object()) {
        cfg.csp = opt_string(*sec, "csp");
        // Header entries whose value is not a string are dropped. The rest are kept in the
        // object's iteration order.
        if (auto h = sec->find("headers"); h != sec->end() && h->is_object())
          for (auto& [k, v] : h->items())
            if (v.is_string()) cfg.headers.emplace_back(k, v.get<std::string>());
      }
    }
    if (auto build = doc.find("build"); build != doc.end() && build->is_object())
      cfg.frontend_dist = build->value("frontendDist", std::string());
    if (auto bundle = doc.find("bundle"); bundle != doc.end() && bundle->is_object()) {
      if (auto icons = bundle->find("icon"); icons != bundle->end() && icons->is_array())
        for (auto& i : *icons)
          if (i.is_string()) cfg.bundle_icons.push_back(i.get<std::string>());
      // "deb" is tried before "rpm", and the first non-empty desktopTemplate wins. With deb's
      // template "" and rpm's "a.desktop", rpm's is used.
      if (auto linux_ = bundle->find("linux"); linux_ != bundle->end() && linux_->is_object())
        for (const char* format : {"deb", "rpm"}) {
          auto pkg = linux_->find(format);
          if (pkg == linux_->end() || !pkg->is_object()) continue;
          if (auto t = opt_string(*pkg, "desktopTemplate"); t && !t->empty()) {
            cfg.desktop_template = *t;
            break;
          }
        }
    }
    return cfg;
  } catch (const std::exception& e) {
    return Error(ErrorKind::InvalidData, e.what());
  }
}

// Trace: "pkg/com.zorv.quarn.desktop" becomes "com.zorv.quarn.desktop" after the last '/', then
// "com.zorv.quarn". Both ".desktop" alone and "x.txt" are cleared, so the identifier is used.
std::string desktop_id(const ShellConfig& config) {
  std::string name = config.desktop_template;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  constexpr std::string_view kSuffix = ".desktop";
  if (name.size() > kSuffix.size() && name.ends_with(kSuffix))
    name.resize(name.size() - kSuffix.size());
  else
    name.clear();
  // A desktop id is made of letters, digits, '_', '-' and '.'; anything
  // else falls back to the identifier.
  const bool valid = std::all_of(name.begin(), name.end(),
                                 [](char c) { return g_ascii_isalnum(c) || c == '_' || c == '-' || c == '.'; });
  // all_of is true for an empty name, so emptiness has to be tested on its own.
  return name.empty() || !valid ? config.identifier : name;
}

ShellConfig load_shell_config() {
  auto cfg = parse_shell_config(embedded::shell_config_json());
  if (!cfg) {
    std::fprintf(stderr, "Failed to parse the shell config: %s\n", cfg.error().message.c_str());
    // A broken embedded document is fatal. Callers of load_shell_config never see a failure.
    std::abort();
  }
  return std::move(cfg).value();
}

}  // namespace zorv
