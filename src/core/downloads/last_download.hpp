// The path of the last finished download, shared by the download paths and
// the command that reveals it.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace zorv {

class LastDownload {
 public:
  void set(std::string path) {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
  }
  std::optional<std::string> get() const {
    std::lock_guard lock(mutex_);
    return path_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> path_;
};

}  // namespace zorv
