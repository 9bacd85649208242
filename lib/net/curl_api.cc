// Loading libcurl on first use.
#include "lib/net/curl_api.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "lib/base/dynlib.h"
#include "lib/base/log.h"

namespace plovet::net::curl {
namespace {

// The library's run-time name (its soname), as packaged by the distribution.
constexpr const char* kLibrary = "libcurl.so.4";

std::atomic<bool> loaded{false};
Api api;

std::string LibraryName() {
#if PLOVET_TEST_HOOKS
  if (const char* v = std::getenv(kTestLibraryVariable); v != nullptr && *v != '\0') return v;
#endif
  return kLibrary;
}

bool ResolveAll(void* handle, std::string& why) {
  return base::ResolveInto(handle, "curl_global_init", api.global_init, why) &&
         base::ResolveInto(handle, "curl_easy_init", api.easy_init, why) &&
         base::ResolveInto(handle, "curl_easy_cleanup", api.easy_cleanup, why) &&
         base::ResolveInto(handle, "curl_easy_setopt", api.easy_setopt, why) &&
         base::ResolveInto(handle, "curl_easy_getinfo", api.easy_getinfo, why) &&
         base::ResolveInto(handle, "curl_easy_pause", api.easy_pause, why) &&
         base::ResolveInto(handle, "curl_easy_strerror", api.easy_strerror, why) &&
         base::ResolveInto(handle, "curl_multi_init", api.multi_init, why) &&
         base::ResolveInto(handle, "curl_multi_cleanup", api.multi_cleanup, why) &&
         base::ResolveInto(handle, "curl_multi_setopt", api.multi_setopt, why) &&
         base::ResolveInto(handle, "curl_multi_add_handle", api.multi_add_handle, why) &&
         base::ResolveInto(handle, "curl_multi_remove_handle", api.multi_remove_handle, why) &&
         base::ResolveInto(handle, "curl_multi_perform", api.multi_perform, why) &&
         base::ResolveInto(handle, "curl_multi_poll", api.multi_poll, why) &&
         base::ResolveInto(handle, "curl_multi_wakeup", api.multi_wakeup, why) &&
         base::ResolveInto(handle, "curl_multi_info_read", api.multi_info_read, why) &&
         base::ResolveInto(handle, "curl_multi_strerror", api.multi_strerror, why) &&
         base::ResolveInto(handle, "curl_share_init", api.share_init, why) &&
         base::ResolveInto(handle, "curl_share_cleanup", api.share_cleanup, why) &&
         base::ResolveInto(handle, "curl_share_setopt", api.share_setopt, why) &&
         base::ResolveInto(handle, "curl_slist_append", api.slist_append, why) &&
         base::ResolveInto(handle, "curl_slist_free_all", api.slist_free_all, why) &&
         base::ResolveInto(handle, "curl_url", api.url, why) &&
         base::ResolveInto(handle, "curl_url_cleanup", api.url_cleanup, why) &&
         base::ResolveInto(handle, "curl_url_set", api.url_set, why) &&
         base::ResolveInto(handle, "curl_url_get", api.url_get, why) &&
         base::ResolveInto(handle, "curl_free", api.free, why);
}

}  // namespace

base::Result<const Api*> Load() {
  static std::once_flag once;
  static base::Error error;
  std::call_once(once, [] {
    const std::string name = LibraryName();
    // Never closed: handles and connections of other threads may live until the process exits.
    auto table = base::LoadLibraryTable(name, "HTTP library", ResolveAll);
    if (!table.ok()) {
      error = table.error();
      return;
    }
    // Before any other call of the library, and once: it is not safe to run beside other threads.
    if (const CURLcode rc = api.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
      error = base::Errorf("HTTP library not available: {} failed to start: {}", name,
                           api.easy_strerror(rc));
      return;
    }
    loaded.store(true);
    base::LogDebug("Loaded HTTP library", {{"library", name}});
  });
  if (error) return error;
  return &api;
}

bool Loaded() {
  return loaded.load();
}

}  // namespace plovet::net::curl
