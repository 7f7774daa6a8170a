// What the two download roads (the page command and the downloads the engine
// starts itself) share for the whole run. The application makes it once and
// hands the same value to both.
#pragma once

#include <memory>

#include "core/configuration.hpp"
#include "core/downloads/last_download.hpp"
#include "features/downloads/download_limits.hpp"

namespace zorv {

struct DownloadInputs {
  ConfigurationRef config;                         // where files go: download_dir
  std::shared_ptr<DownloadAllowances> allowances;  // of each window, both roads together
  std::shared_ptr<LastDownload> last_download;     // what reveal_download shows
};

}  // namespace zorv
