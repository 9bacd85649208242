#include "client/commands/shared/interrupt_guard.h"

#include <unistd.h>

#include <chrono>
#include <csignal>

namespace plovet::commands {
namespace {

bool Ignored(int sig) {
  struct sigaction current {};
  return ::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

InterruptGuard::InterruptGuard(const base::Context& parent) {
  std::tie(ctx_, cancel_) = base::WithCancel(parent);
  const bool want_int = !Ignored(SIGINT);
  const bool want_term = !Ignored(SIGTERM);
  if (want_int && want_term) {
    sub_ = base::NotifySignals({SIGINT, SIGTERM});
  } else if (want_int || want_term) {
    sub_ = base::NotifySignals({want_int ? SIGINT : SIGTERM});
  }
  if (!sub_) return;
  std::tie(watch_ctx_, stop_watch_) = base::WithCancel(base::Context::Background());
  watcher_ = std::thread([this] {
    auto sig = sub_->Signals().Recv(watch_ctx_);
    if (!sig.ok()) return;
    signal_ = *sig;
    cancel_.Cancel();
  });
}

InterruptGuard::~InterruptGuard() {
  cancel_.Cancel();
  if (!sub_) return;
  stop_watch_.Cancel();
  watcher_.join();
  sub_.reset();
  if (const int sig = signal_.load(); sig != 0) {
    // Nobody holds the signal any more: the hub gives it its default action. Should another
    // part of the program hold it after all, the command ends as a failure instead.
    ::kill(::getpid(), sig);
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
}

}  // namespace plovet::commands
