// Loading libssh when the SSH proxy starts.
#include "client/commands/shared/ssh_api.h"

#include <cstdlib>
#include <string>

#include "lib/base/dynlib.h"

namespace plovet::commands::ssh {
namespace {

// The library's run-time name (its soname), as packaged by the distribution.
constexpr const char* kLibrary = "libssh.so.4";

Api api;

std::string LibraryName() {
#if PLOVET_TEST_HOOKS
  if (const char* v = std::getenv(kTestLibraryVariable); v != nullptr && *v != '\0') return v;
#endif
  return kLibrary;
}

bool ResolveAll(void* handle, std::string& why) {
#define PLOVET_SSH_RESOLVE(f) &&base::ResolveInto(handle, #f, api.f, why)
  return true PLOVET_SSH_FUNCTIONS(PLOVET_SSH_RESOLVE);
#undef PLOVET_SSH_RESOLVE
}

// Never closed: the library is in use until the process ends.
constinit base::LazyLibrary library({.what = "SSH library",
                                     .name = LibraryName,
                                     .resolve = ResolveAll});

}  // namespace

base::Result<const Api*> Load() {
  if (base::Error err = library.Load()) return err;
  return &api;
}

const Api& Fn() {
  return api;
}

}  // namespace plovet::commands::ssh
