// The functions of libcurl that lib/net uses, loaded with dlopen on first use. The program does
// not link the library: commands that never make an HTTP request (--version, help, completion)
// never map it and the two dozen libraries it brings, nor resolve their symbols at start-up.
//
// Internal to lib/net: only the .cc files that wrap curl include this header. The pointer types
// are taken from curl's own declarations, so every call is checked against the library's API.
#pragma once

#include <curl/curl.h>

#include "lib/base/error.h"

namespace plovet::net::curl {

/// The loaded functions, named after curl's without the "curl_" prefix. The variadic ones
/// (easy_setopt, easy_getinfo, multi_setopt, share_setopt) take the same arguments as curl's.
struct Api {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_pause) easy_pause = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_setopt) multi_setopt = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_strerror) multi_strerror = nullptr;
  decltype(&curl_share_init) share_init = nullptr;
  decltype(&curl_share_cleanup) share_cleanup = nullptr;
  decltype(&curl_share_setopt) share_setopt = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_free) free = nullptr;
};

/// Loads the library and runs curl_global_init, once per process (the first call does; later
/// calls give the same outcome), and gives its functions, or an error such as "HTTP library not
/// available: libcurl.so.4: cannot open shared object file: No such file or directory".
/// Thread-safe. The library stays loaded for the life of the process.
base::Result<const Api*> Load();

/// Whether Load has succeeded in this process (and so mapped the library).
bool Loaded();

/// In builds with test hooks, this environment variable names the library Load opens instead of
/// libcurl's soname, so that tests can see what a missing library does. Release builds ignore it.
inline constexpr const char* kTestLibraryVariable = "PLOVET_TEST_CURL_LIBRARY";

}  // namespace plovet::net::curl
