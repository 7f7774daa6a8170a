// The program's configuration as the rest of it sees it: both embedded
// documents, read once at start-up into one value that never changes. It is
// shared, never copied: start-up hands every part that needs it the same
// ConfigurationRef.
#pragma once

#include <memory>

#include "core/config.hpp"
#include "core/context/shell_config.hpp"

namespace zorv {

struct Configuration {
  ZorvConfig app;     // "zorv.json": the windows and the desktop behaviour
  ShellConfig shell;  // the shell document: product name, identifier, ...
};

using ConfigurationRef = std::shared_ptr<const Configuration>;

// Reads the embedded documents, "zorv.json" first; a document that cannot be
// read ends the process as load_zorv_config and load_shell_config say.
ConfigurationRef load_configuration();

}  // namespace zorv
