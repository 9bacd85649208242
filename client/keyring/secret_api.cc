// Loading the Secret Service client library on first use.
#include "client/keyring/secret_api.h"

#include <atomic>
#include <mutex>
#include <string>

#include "lib/base/dynlib.h"
#include "lib/base/log.h"

namespace plovet::keyring::secret {
namespace {

// The library's run-time name (its soname), as packaged by the distribution.
constexpr const char* kLibrary = "libsecret-1.so.0";

std::atomic<bool> loaded{false};
Api api;

// A symbol may come from a library it depends on (GLib, GIO), which dlsym also searches.
bool ResolveAll(void* handle, std::string& why) {
#define PLOVET_SECRET_RESOLVE(member, symbol, ret, params) \
  &&base::ResolveInto(handle, #symbol, api.member, why)
  return true PLOVET_SECRET_FUNCTIONS(PLOVET_SECRET_RESOLVE);
#undef PLOVET_SECRET_RESOLVE
}

}  // namespace

base::Result<const Api*> Load() {
  static std::once_flag once;
  static base::Error error;
  std::call_once(once, [] {
    // Never closed: worker threads of abandoned calls may still run inside it.
    auto table = base::LoadLibraryTable(kLibrary, "system keyring library", ResolveAll);
    if (!table.ok()) {
      error = table.error();
      return;
    }
    loaded.store(true);
    base::LogDebug("Loaded system keyring library", {{"library", kLibrary}});
  });
  if (error) return error;
  return &api;
}

bool Loaded() {
  return loaded.load();
}

}  // namespace plovet::keyring::secret
