// Loading libcurl on first use.
#include "lib/net/curl_api.h"

#include <cstdlib>
#include <string>

#include "lib/base/dynlib.h"

namespace plovet::net::curl {
namespace {

// The library's run-time name (its soname), as packaged by the distribution.
constexpr const char* kLibrary = "libcurl.so.4";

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

// Before any other call of the library, and once: it is not safe to run beside other threads.
base::Error Start(const std::string& name) {
  if (const CURLcode rc = api.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
    return base::Errorf("HTTP library not available: {} failed to start: {}", name,
                        api.easy_strerror(rc));
  }
  return {};
}

// Never closed: handles and connections of other threads may live until the process exits.
constinit base::LazyLibrary library(
    {.what = "HTTP library", .name = LibraryName, .resolve = ResolveAll, .start = Start});

}  // namespace

base::Result<const Api*> Load() {
  if (base::Error err = library.Load()) return err;
  return &api;
}

bool Loaded() {
  return library.Loaded();
}

}  // namespace plovet::net::curl
