// The controlled exit of the process.
#include "lib/base/process_exit.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <utility>
#include <vector>

namespace plovet::base {
namespace {

struct ExitState {
  std::mutex mu;
  std::function<void()> restore;
  std::vector<std::function<void()>> waits;
  // Held for good by the thread that ends the process.
  std::mutex exiting;
};

// Never destroyed: threads may still call in while the process ends.
ExitState& ProcessExitState() {
  static auto* state = new ExitState();
  return *state;
}

}  // namespace

void SetTerminalRestore(std::function<void()> restore) {
  ExitState& s = ProcessExitState();
  const std::lock_guard lock(s.mu);
  s.restore = std::move(restore);
}

void RestoreTerminal() {
  ExitState& s = ProcessExitState();
  std::function<void()> restore;
  {
    const std::lock_guard lock(s.mu);
    restore = std::exchange(s.restore, nullptr);
  }
  if (restore) restore();
}

void AddExitWait(std::function<void()> wait) {
  ExitState& s = ProcessExitState();
  const std::lock_guard lock(s.mu);
  s.waits.push_back(std::move(wait));
}

void ExitProcess(int status) {
  ExitState& s = ProcessExitState();
  // A second caller waits here until the first has ended the process.
  s.exiting.lock();
  RestoreTerminal();
  std::vector<std::function<void()>> waits;
  {
    const std::lock_guard lock(s.mu);
    waits = s.waits;
  }
  for (const auto& wait : waits)
    wait();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status & 0xff);
}

}  // namespace plovet::base
