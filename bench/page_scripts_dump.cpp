// Writes the page scripts that the main window of this program variant
// receives, in injection order, so the benchmark can give the same scripts to
// the floor window one by one:
//
//   zorv-bench-scripts-<variant> DIR
//
// Each script goes to DIR/NN-<name>.js; DIR/scripts.tsv lists
// "<name>\t<all|top>\t<file>" a line, in order: the scripts of the shell's
// services first (a window receives theirs before its own), then the page
// configuration script ("config") and the table's scripts.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/config.hpp"
#include "core/context/embedded.hpp"
#include "features/windows/build.hpp"
#include "features/windows/page_scripts.hpp"
#include "platform/services/services.hpp"

namespace {

bool write_text(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// The name of a script of the table: the list's row with the same text, or
// "alias" for the one line that the table makes itself.
std::string name_of(const std::string& source) {
  for (const auto& row : zorv::embedded::page_scripts())
    if (row.source == source) return std::string(row.name);
  return "alias";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  zorv::ZorvConfig config = zorv::load_zorv_config();
  const zorv::WindowConfig& cfg = config.windows.front();

  // The services with page scripts, in the order start-up registers them.
  using zorv::shell::Service;
  std::vector<std::pair<std::string, std::shared_ptr<Service>>> services{
      {"shell_links", std::make_shared<zorv::shell::ShellService>()},
      {"notification_page", std::make_shared<zorv::shell::NotificationService>()},
      {"opener_links", std::make_shared<zorv::shell::OpenerService>()}};
  std::vector<zorv::shell::InitScript> scripts;
  std::vector<std::string> names;
  for (auto& [name, service] : services)
    for (auto& s : service->page_scripts()) {
      scripts.push_back(s);
      names.push_back(name);
    }
  scripts.push_back({zorv::page_config_script(cfg, false), true});
  names.push_back("config");
  for (auto& s : zorv::page_script_table(cfg)) {
    scripts.push_back(s);
    names.push_back(name_of(s.source));
  }

  std::string index;
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    const std::string& name = names[i];
    char file[96];
    std::snprintf(file, sizeof file, "%02zu-%s.js", i, name.c_str());
    if (!write_text(dir + "/" + file, scripts[i].source)) {
      std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), file);
      return 1;
    }
    index += name + "\t" + (scripts[i].all_frames ? "all" : "top") + "\t" + file + "\n";
  }
  if (!write_text(dir + "/scripts.tsv", index)) return 1;
  return 0;
}
