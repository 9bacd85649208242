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
#define PLOVET_CURL_RESOLVE(f) &&base::ResolveInto(handle, "curl_" #f, api.f, why)
  return true PLOVET_CURL_FUNCTIONS(PLOVET_CURL_RESOLVE);
#undef PLOVET_CURL_RESOLVE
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
