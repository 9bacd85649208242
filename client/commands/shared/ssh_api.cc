// Loading libssh when the SSH proxy starts.
#include "client/commands/shared/ssh_api.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "lib/base/dynlib.h"
#include "lib/base/log.h"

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

}  // namespace

base::Result<const Api*> Load() {
  static std::once_flag once;
  static base::Error error;
  std::call_once(once, [] {
    const std::string name = LibraryName();
    // Never closed: the library is in use until the process ends.
    auto table = base::LoadLibraryTable(name, "SSH library", ResolveAll);
    if (!table.ok()) {
      error = table.error();
      return;
    }
    base::LogDebug("Loaded SSH library", {{"library", name}});
  });
  if (error) return error;
  return &api;
}

const Api& Fn() {
  return api;
}

}  // namespace plovet::commands::ssh
