/*
 * Reads both embedded configuration documents, app first, into one shared immutable Configuration.
 */
#include "core/configuration.hpp"

namespace zorv {

ConfigurationRef load_configuration() {
  ZorvConfig app = load_zorv_config();
  ShellConfig shell = load_shell_config();
  return std::make_shared<const Configuration>(Configuration{std::move(app), std::move(shell)});
}

}  // namespace zorv
