// Shared libraries opened on first use instead of linked, so that commands which never need one
// neither map it (and what it depends on) nor resolve its symbols at start-up.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::base {

/// Opens `name` (a soname or a path) with every symbol bound at once and kept local to it: the
/// handle, or the loader's reason (e.g. "libfoo.so.1: cannot open shared object file: No such
/// file or directory"). Handles are never closed: threads may still be inside the library until
/// the process exits.
Result<void*> OpenLibrary(const std::string& name);

/// The address of `symbol` in `handle` (or the libraries it depends on), or the loader's reason.
Result<void*> LibrarySymbol(void* handle, const char* symbol);

/// Opens `name` and has `resolve` fill its table of functions from the handle (false with the
/// reason in `why`). Errors read "<what> not available: <reason>", for either step.
Result<void*> LoadLibraryTable(const std::string& name, std::string_view what,
                               const std::function<bool(void* handle, std::string& why)>& resolve);

/// Sets `fn` to `symbol` of `handle`; on failure leaves the reason in `why` and gives false, so
/// that a table of functions resolves in one chain of calls.
template <typename Fn>
bool ResolveInto(void* handle, const char* symbol, Fn& fn, std::string& why) {
  auto sym = LibrarySymbol(handle, symbol);
  if (!sym.ok()) {
    why = sym.error().Message();
    return false;
  }
  fn = reinterpret_cast<Fn>(*sym);
  return true;
}

/// A library loaded once per process, on first use: opened, its table of functions filled
/// (LoadLibraryTable) and then started by its own start-up call, if it has one. The first call of
/// Load does it, concurrent ones wait for it; the outcome is kept, and a failed load is not tried
/// again. A success is noted in the debug log.
class LazyLibrary {
 public:
  struct Spec {
    /// The library's name in errors and in the log ("HTTP library").
    std::string_view what;
    /// The soname or path to open; asked once.
    std::string (*name)();
    /// Fills the table of functions (as for LoadLibraryTable).
    bool (*resolve)(void* handle, std::string& why);
    /// The library's own start-up, called once after the table was filled; its error ends the
    /// load.
    Error (*start)(const std::string& name) = nullptr;
  };

  constexpr explicit LazyLibrary(Spec spec) : spec_(spec) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  /// Loads the library the first time; the load's error on every call when it failed.
  Error Load();
  /// Whether a load succeeded.
  [[nodiscard]] bool Loaded() const { return loaded_.load(); }

 private:
  Spec spec_;
  std::once_flag once_;
  Error error_;
  std::atomic<bool> loaded_{false};
};

}  // namespace plovet::base
