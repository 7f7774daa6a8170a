// The local asset origin: the scheme the shell serves the application's
// embedded assets on, and its one host. Pages it serves are local content
// (see bridge.hpp); every other address is remote.
#pragma once

namespace zorv::shell {

inline constexpr const char* kAssetScheme = "zorv";
inline constexpr const char* kAssetHost = "localhost";

}  // namespace zorv::shell
