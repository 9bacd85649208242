// Loading the TLS library on the first call of one of its functions (the entry points are in
// tls_on_demand.S). Most commands start and end without TLS, and the library's relocations and
// symbol bindings were the largest part of every start. When a command needs it, the library is
// the system's shared one, the same object the HTTP library loads, so the process holds one copy
// with one configuration.
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <openssl/crypto.h>
#include <openssl/opensslv.h>

#include "lib/base/dynlib.h"
#include "lib/base/process_exit.h"

namespace {

#define PLOVET_TLS_STR2(x) #x
#define PLOVET_TLS_STR(x) PLOVET_TLS_STR2(x)
// libssl's soname; it brings libcrypto, whose functions the handle resolves too.
constexpr const char* kLibrary = "libssl.so." PLOVET_TLS_STR(OPENSSL_VERSION_MAJOR);

// The names one after the other, each ended by a NUL: no table of pointers to relocate at start.
constexpr char kNames[] =
#define PLOVET_TLS_FN(name) #name "\0"
#include "client/tls_symbols.inc"
#undef PLOVET_TLS_FN
    ;

constexpr std::size_t kCount = 0
#define PLOVET_TLS_FN(name) +1
#include "client/tls_symbols.inc"
#undef PLOVET_TLS_FN
    ;

const char* NameAt(unsigned index) {
  const char* p = kNames;
  for (unsigned i = 0; i < index; ++i) {
    while (*p != '\0')
      ++p;
    ++p;
  }
  return p;
}

[[noreturn]] void Fail(const std::string& why) {
  plovet::base::RestoreTerminal();
  std::fprintf(stderr, "Error: TLS library not available: %s\n", why.c_str());
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace

extern "C" {

// Its presence tells lib/net/io_runtime.cc that the library is loaded here, on first use.
__attribute__((visibility("hidden"))) void plovet_tls_on_demand() {}

// Filled by plovet_tls_resolve; read by the entry points.
__attribute__((visibility("hidden"))) void* plovet_tls_slots[kCount];

// The address of function `index` of tls_symbols.inc, loading the library on the first call.
// Ends the process when the library or the function is missing: the caller cannot go on.
__attribute__((visibility("hidden"))) void* plovet_tls_resolve(unsigned index) {
  static void* const handle = [] {
    auto opened = plovet::base::OpenLibrary(kLibrary);
    if (!opened.ok()) Fail(opened.error().Message());
    // The first initialisation, before any other call: the io thread may hold TLS state until
    // the process ends, so OpenSSL must not tear its state down from an exit handler (the
    // static initialiser of lib/net/io_runtime.cc leaves this to the program that loads it).
    // Should the HTTP or SSH library initialise it first, its exit handler still never runs:
    // the program ends through _exit (base::ExitProcess).
    auto init = plovet::base::LibrarySymbol(*opened, "OPENSSL_init_crypto");
    if (!init.ok()) Fail(init.error().Message());
    using InitFn = int (*)(std::uint64_t, const void*);
    if (reinterpret_cast<InitFn>(*init)(OPENSSL_INIT_NO_ATEXIT, nullptr) != 1) {
      Fail("OPENSSL_init_crypto failed");
    }
    return *opened;
  }();
  std::atomic_ref<void*> slot(plovet_tls_slots[index]);
  if (void* fn = slot.load(std::memory_order_acquire)) return fn;
  auto sym = plovet::base::LibrarySymbol(handle, NameAt(index));
  if (!sym.ok()) Fail(sym.error().Message());
  slot.store(*sym, std::memory_order_release);
  return *sym;
}

}  // extern "C"
