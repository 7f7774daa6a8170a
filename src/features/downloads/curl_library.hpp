#pragma once

#include <curl/curl.h>

#include "base/result.hpp"

namespace zorv {

// The HTTP library of the native downloads, opened when the first download
// needs it rather than when the program starts: loading it with the TLS
// libraries it pulls in adds milliseconds and megabytes to every start,
// and most runs download nothing. The entry points keep the library's own
// signatures.
struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_version_info) version_info;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_multi_strerror) multi_strerror;

  // Opens the library and finds every entry point, once per process; later
  // calls give the first call's result. Thread-safe. The library stays
  // loaded for the rest of the run.
  static Result<const CurlLibrary*> open();
};

}  // namespace zorv
