// Facts about the linked web engine that start-up needs before anything of
// the toolkit or the engine is running.
#pragma once

namespace zorv::shell {

struct EngineVersion {
  int major = 0, minor = 0;
};

// The run-time WebKitGTK version. Only queries it: safe before GTK starts.
EngineVersion engine_version();

}  // namespace zorv::shell
