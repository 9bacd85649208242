// Loading the Secret Service client library on first use.
#include "client/keyring/secret_api.h"

#include <string>

#include "lib/base/dynlib.h"

namespace plovet::keyring::secret {
namespace {

// The library's run-time name (its soname), as packaged by the distribution.
constexpr const char* kLibrary = "libsecret-1.so.0";

Api api;

// A symbol may come from a library it depends on (GLib, GIO), which dlsym also searches.
bool ResolveAll(void* handle, std::string& why) {
#define PLOVET_SECRET_RESOLVE(member, symbol, ret, params) \
  &&base::ResolveInto(handle, #symbol, api.member, why)
  return true PLOVET_SECRET_FUNCTIONS(PLOVET_SECRET_RESOLVE);
#undef PLOVET_SECRET_RESOLVE
}

// Never closed: worker threads of abandoned calls may still run inside it.
constinit base::LazyLibrary library({.what = "system keyring library",
                                     .name = [] { return std::string(kLibrary); },
                                     .resolve = ResolveAll});

}  // namespace

base::Result<const Api*> Load() {
  if (base::Error err = library.Load()) return err;
  return &api;
}

bool Loaded() {
  return library.Loaded();
}

}  // namespace plovet::keyring::secret
