/*
 * Loads libcurl at run time with dlopen and fills CurlLibrary's function pointers through dlsym.
 * open runs load once under call_once and caches its result, success or error, for every later
 * call. A single missing entry point fails the whole load and closes the library.
 */
#include "features/downloads/curl_library.hpp"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace zorv {

namespace {

// The run-time name of the library the program is built against (its
// major version: the one the headers describe).
constexpr const char* kLibraryName = "libcurl.so.4";

template <typename F>
bool find(void* handle, const char* name, F& out, std::string& missing) {
  // Every lookup runs, but only the first missing name is kept, so the error message names that
  // one.
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (!out && missing.empty()) missing = name;
  return out != nullptr;
}

Result<const CurlLibrary*> load() {
  // RTLD_NOW resolves all symbols at load time, so failures show up here; RTLD_LOCAL keeps the
  // library's symbols out of the global namespace.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return Error(ErrorKind::Other, std::string("cannot open ") + kLibraryName + ": " + (why ? why : "not found"));
  }
  // Static, so the returned pointer outlives the call; it is filled only once because load runs
  // under call_once.
  static CurlLibrary lib{};
  std::string missing;
  find(handle, "curl_global_init", lib.global_init, missing);
  find(handle, "curl_version_info", lib.version_info, missing);
  find(handle, "curl_easy_init", lib.easy_init, missing);
  find(handle, "curl_easy_setopt", lib.easy_setopt, missing);
  find(handle, "curl_easy_getinfo", lib.easy_getinfo, missing);
  find(handle, "curl_easy_cleanup", lib.easy_cleanup, missing);
  find(handle, "curl_easy_strerror", lib.easy_strerror, missing);
  find(handle, "curl_slist_append", lib.slist_append, missing);
  find(handle, "curl_slist_free_all", lib.slist_free_all, missing);
  find(handle, "curl_multi_init", lib.multi_init, missing);
  find(handle, "curl_multi_add_handle", lib.multi_add_handle, missing);
  find(handle, "curl_multi_remove_handle", lib.multi_remove_handle, missing);
  find(handle, "curl_multi_perform", lib.multi_perform, missing);
  find(handle, "curl_multi_info_read", lib.multi_info_read, missing);
  find(handle, "curl_multi_poll", lib.multi_poll, missing);
  find(handle, "curl_multi_wakeup", lib.multi_wakeup, missing);
  find(handle, "curl_multi_strerror", lib.multi_strerror, missing);
  if (!missing.empty()) {
    // Closed only on failure; after a successful load the handle is never closed, which keeps
    // every pointer valid.
    dlclose(handle);
    return Error(ErrorKind::Other, std::string(kLibraryName) + " has no " + missing + " (too old)");
  }
  return &lib;
}

}  // namespace

Result<const CurlLibrary*> CurlLibrary::open() {
  static std::once_flag once;
  // A placeholder that call_once replaces before any caller can read it.
  static Result<const CurlLibrary*> result = Error("not opened");
  std::call_once(once, [] { result = load(); });
  return result;
}

}  // namespace zorv
