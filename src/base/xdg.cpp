#include "base/xdg.hpp"

#include <glib.h>

#include "base/glib_ptr.hpp"

namespace zorv {

namespace {

Result<std::string> xdg_dir(const char* var, const char* fallback) {
  const char* v = g_getenv(var);
  if (v && g_path_is_absolute(v)) return std::string(v);
  const char* home = g_getenv("HOME");
  if (!home || !*home) return Error(ErrorKind::NotFound, "could not determine the home directory");
  return to_string(GCharPtr(g_build_filename(home, fallback, nullptr)));
}

}  // namespace

Result<std::string> user_config_dir() { return xdg_dir("XDG_CONFIG_HOME", ".config"); }
Result<std::string> user_data_dir() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }
Result<std::string> user_cache_dir() { return xdg_dir("XDG_CACHE_HOME", ".cache"); }

Result<std::string> join_path(const Result<std::string>& base, const std::string& name) {
  if (!base) return base.error();
  return to_string(GCharPtr(g_build_filename(base->c_str(), name.c_str(), nullptr)));
}

}  // namespace zorv
