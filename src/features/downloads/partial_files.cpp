/*
 * Keeps a mutex-guarded map of download files still under way and, through a shell service added
 * once, deletes them when the run event reports exit. Adding and removing edit the map while
 * transfers run; the exit handler walks it, unlinks each qualifying file and clears it, so a later
 * removal returns false.
 */
#include "features/downloads/partial_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "base/log.hpp"

namespace zorv {

namespace {

std::mutex& files_mutex() {
  static std::mutex m;
  return m;
}

// Path -> removed only while empty.
std::map<std::string, bool>& files() {
  // Allocated once and never freed, so the map is not destroyed along with other statics at exit.
  static auto* f = new std::map<std::string, bool>;
  return *f;
}

class PartialDownloads : public shell::Service {
 public:
  std::string name() const override { return "partial downloads"; }
  void on_run_event(shell::App&, shell::RunEvent event) override {
    if (event != shell::RunEvent::Exit) return;
    std::lock_guard lock(files_mutex());
    for (const auto& [path, only_if_empty] : files()) {
      struct stat st;
      // lstat does not follow links, so a symlink or anything other than a regular file at the
      // path is left alone.
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (only_if_empty && st.st_size != 0) continue;
      ::unlink(path.c_str());
    }
    files().clear();
  }
};

}  // namespace

void watch_partial_downloads(shell::App& app) {
  static std::once_flag once;
  std::call_once(once, [&app] {
    if (auto r = app.add_service(std::make_shared<PartialDownloads>()); !r)
      log_line("Failed to watch partial downloads: {}", r.error());
  });
}

void add_partial_download(const std::string& path, bool only_if_empty) {
  std::lock_guard lock(files_mutex());
  files()[path] = only_if_empty;
}

bool remove_partial_download(const std::string& path) {
  std::lock_guard lock(files_mutex());
  return files().erase(path) > 0;
}

}  // namespace zorv
