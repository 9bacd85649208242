// Loading the Secret Service client library on first use.
#include "client/keyring/secret_api.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

#include "lib/base/log.h"

namespace plovet::keyring::secret {
namespace {

// The library's run-time name (its soname), as packaged by the distribution.
constexpr const char* kLibrary = "libsecret-1.so.0";

std::atomic<bool> loaded{false};

template <typename Fn>
bool Resolve(void* handle, const char* name, Fn& fn, std::string& missing) {
  // dlsym on the library's handle also searches the libraries it depends on (GLib, GIO).
  void* sym = ::dlsym(handle, name);
  if (sym == nullptr) {
    missing = name;
    return false;
  }
  fn = reinterpret_cast<Fn>(sym);
  return true;
}

}  // namespace

base::Result<const Api*> Load() {
  static std::once_flag once;
  static Api api;
  static base::Error error;
  std::call_once(once, [] {
    // Never closed: worker threads of abandoned calls may still run inside it.
    void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      error =
          base::Errorf("system keyring library not available: {}", why != nullptr ? why : kLibrary);
      return;
    }
    std::string missing;
    if (!Resolve(handle, "secret_password_store_sync", api.password_store_sync, missing) ||
        !Resolve(handle, "secret_password_lookup_sync", api.password_lookup_sync, missing) ||
        !Resolve(handle, "secret_password_clear_sync", api.password_clear_sync, missing) ||
        !Resolve(handle, "secret_password_free", api.password_free, missing) ||
        !Resolve(handle, "g_cancellable_new", api.cancellable_new, missing) ||
        !Resolve(handle, "g_cancellable_cancel", api.cancellable_cancel, missing) ||
        !Resolve(handle, "g_object_unref", api.object_unref, missing) ||
        !Resolve(handle, "g_error_free", api.error_free, missing)) {
      error = base::Errorf("system keyring library not available: {} lacks {}", kLibrary, missing);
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
