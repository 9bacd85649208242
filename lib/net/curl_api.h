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

/// The functions loaded, each named once after curl's without the "curl_" prefix; the list
/// generates both the members of Api and their look-up.
#define PLOVET_CURL_FUNCTIONS(X) \
  X(global_init)                 \
  X(easy_init)                   \
  X(easy_cleanup)                \
  X(easy_setopt)                 \
  X(easy_getinfo)                \
  X(easy_pause)                  \
  X(easy_strerror)               \
  X(multi_init)                  \
  X(multi_cleanup)               \
  X(multi_setopt)                \
  X(multi_add_handle)            \
  X(multi_remove_handle)         \
  X(multi_perform)               \
  X(multi_poll)                  \
  X(multi_wakeup)                \
  X(multi_info_read)             \
  X(multi_strerror)              \
  X(share_init)                  \
  X(share_cleanup)               \
  X(share_setopt)                \
  X(slist_append)                \
  X(slist_free_all)              \
  X(url)                         \
  X(url_cleanup)                 \
  X(url_set)                     \
  X(url_get)                     \
  X(free)

/// The loaded functions. The variadic ones (easy_setopt, easy_getinfo, multi_setopt,
/// share_setopt) take the same arguments as curl's.
struct Api {
#define PLOVET_CURL_MEMBER(f) decltype(&curl_##f) f = nullptr;
  PLOVET_CURL_FUNCTIONS(PLOVET_CURL_MEMBER)
#undef PLOVET_CURL_MEMBER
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
