/*
 * Opens shared libraries and looks up their symbols, turning failures into errors that carry the
 * loader's reason. LoadLibraryTable joins the two steps, and LazyLibrary::Load runs it once,
 * followed by an optional start call. The lock is held only within a single open or lookup, so a
 * resolve function can call LibrarySymbol itself without deadlock.
 */
#include "lib/base/dynlib.h"

#include <dlfcn.h>

#include <mutex>

#include <fmt/format.h>

#include "lib/base/log.h"

namespace plovet::base {
namespace {

// dlerror's text belongs to the thread but is overwritten by any loader call of it; the lock
// keeps the call and its text together when two loaders run at once.
std::mutex loader_mu;

}  // namespace

Result<void*> OpenLibrary(const std::string& name) {
  const std::lock_guard lock(loader_mu);
  void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    return New(why != nullptr ? why : name + ": cannot be opened");
  }
  return handle;
}

Result<void*> LibrarySymbol(void* handle, const char* symbol) {
  const std::lock_guard lock(loader_mu);
  ::dlerror();
  void* sym = ::dlsym(handle, symbol);
  if (sym == nullptr) {
    // A symbol may have a null address without any loader error, in which case there is no text to
    // take.
    const char* why = ::dlerror();
    return New(why != nullptr ? why : std::string("undefined symbol: ") + symbol);
  }
  return sym;
}

Result<void*> LoadLibraryTable(const std::string& name, std::string_view what,
                               const std::function<bool(void* handle, std::string& why)>& resolve) {
  auto opened = OpenLibrary(name);
  if (!opened.ok()) return Wrapf(opened.error(), "{} not available", what);
  std::string why;
  if (!resolve(*opened, why)) return Errorf("{} not available: {}", what, why);
  return *opened;
}

Error LazyLibrary::Load() {
  // call_once also makes error_ visible to the threads that waited, so it can be returned without
  // a lock.
  std::call_once(once_, [this] {
    const std::string name = spec_.name();
    auto table = LoadLibraryTable(name, spec_.what, spec_.resolve);
    if (!table.ok()) {
      error_ = table.error();
      return;
    }
    if (spec_.start != nullptr) {
      if (Error err = spec_.start(name)) {
        error_ = err;
        return;
      }
    }
    // Set last, so Loaded() stays false when the start call fails, even though the table is
    // already filled.
    loaded_.store(true);
    LogDebug(fmt::format("Loaded {}", spec_.what), {{"library", name}});
  });
  return error_;
}

}  // namespace plovet::base
