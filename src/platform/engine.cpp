/*
 * Reports the linked WebKitGTK's run-time major and minor version as ints.
 */
#include "platform/engine.hpp"

#include <webkit2/webkit2.h>

namespace zorv::shell {

EngineVersion engine_version() {
  return {static_cast<int>(webkit_get_major_version()), static_cast<int>(webkit_get_minor_version())};
}

}  // namespace zorv::shell
