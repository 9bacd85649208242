// The leaked io_context singleton and its thread.
#include "lib/net/io_runtime.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <openssl/crypto.h>

#include "lib/base/log.h"
#include "lib/base/tasks.h"

namespace plovet::net {

namespace asio = boost::asio;

namespace {
// The io thread lives until the process ends and may still hold TLS state then, so OpenSSL must
// not tear its global state down from an exit handler underneath it. The flag only works on the
// first initialisation, hence a static initialiser of the file every WebSocket user links.
const bool kOpenSslWithoutAtExit = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
}  // namespace

struct IoRuntime::State {
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::atomic<std::thread::id> thread_id{};
};

IoRuntime::IoRuntime() : state_(new State) {
  std::thread([s = state_] {
    const base::ScopedTask task("io");
    s->thread_id.store(std::this_thread::get_id());
    // The work guard keeps run() going for the life of the process; a handler that throws is a
    // bug, but one connection's bug must not stop every other connection.
    for (;;) {
      try {
        s->io.run();
        return;
      } catch (const std::exception& e) {
        base::Log(base::LogLevel::kError, "io thread handler threw", {{"error", e.what()}});
      }
    }
  }).detach();
}

IoRuntime& IoRuntime::Get() {
  // Leaked on purpose: never destroyed, so no static destructor joins or stops the io thread
  // while other threads still use connections.
  static IoRuntime* const runtime = new IoRuntime();
  return *runtime;
}

asio::io_context& IoRuntime::Context() {
  return state_->io;
}

bool IoRuntime::OnIoThread() const {
  return state_->thread_id.load() == std::this_thread::get_id();
}

void AssertNotOnIoThread(const char* what) {
#ifndef NDEBUG
  if (IoRuntime::Get().OnIoThread()) {
    (void)std::fprintf(stderr, "plovet: blocking call %s on the io thread\n", what);
    std::abort();
  }
#else
  (void)what;
#endif
}

}  // namespace plovet::net
