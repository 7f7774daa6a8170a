// The page scripts every web view receives, in their fixed order and frames.
#pragma once

#include <string>
#include <vector>

#include "core/config.hpp"
#include "platform/app.hpp"

namespace zorv {

// The page global under which the shell publishes its own page interface;
// local pages written for it find the native handle there.
inline constexpr const char* kShellPageGlobal = "__ZORV_SHELL__";

// The scripts after the page configuration script, in injection order: the
// built rows of src/scripts/scripts.list (generated at build time) whose
// condition holds, then the shell-global alias for local pages.
std::vector<shell::InitScript> page_script_table(const WindowConfig& cfg);

}  // namespace zorv
