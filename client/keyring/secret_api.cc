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
  return base::ResolveInto(handle, "secret_password_store_sync", api.password_store_sync, why) &&
         base::ResolveInto(handle, "secret_password_lookup_sync", api.password_lookup_sync, why) &&
         base::ResolveInto(handle, "secret_password_clear_sync", api.password_clear_sync, why) &&
         base::ResolveInto(handle, "secret_password_free", api.password_free, why) &&
         base::ResolveInto(handle, "g_cancellable_new", api.cancellable_new, why) &&
         base::ResolveInto(handle, "g_cancellable_cancel", api.cancellable_cancel, why) &&
         base::ResolveInto(handle, "g_object_unref", api.object_unref, why) &&
         base::ResolveInto(handle, "g_error_free", api.error_free, why);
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
