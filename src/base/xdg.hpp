// Per-user base directories after the XDG rules.
#pragma once

#include <string>

#include "base/result.hpp"

namespace zorv {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
Result<std::string> user_config_dir();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
Result<std::string> user_data_dir();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
Result<std::string> user_cache_dir();

// `base` joined with `name` (g_build_filename), or the error of `base`.
Result<std::string> join_path(const Result<std::string>& base, const std::string& name);

}  // namespace zorv
