// Thread and socket bookkeeping shared by the stand-in's servers: one thread per connection,
// every live socket registered so that stopping can wake blocked reads and accepts.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace plovet::fakeservice::internal {

class ConnSet {
 public:
  ConnSet() = default;
  ConnSet(const ConnSet&) = delete;
  ConnSet& operator=(const ConnSet&) = delete;
  ConnSet(ConnSet&&) = delete;
  ConnSet& operator=(ConnSet&&) = delete;
  ~ConnSet() { StopAll(); }

  /// Runs fn on a new thread; false (fn not run) once stopping.
  bool Spawn(std::function<void()> fn);
  /// Registers a socket descriptor to be shut down by StopAll. Nullopt once stopping: the
  /// caller should give up on the socket. Forget must be called before the descriptor closes.
  std::optional<std::uint64_t> Track(int fd);
  void Forget(std::uint64_t id);
  [[nodiscard]] bool Stopping() const;
  /// Waits for `d` or until StopAll; true when stopping.
  bool WaitStop(std::chrono::milliseconds d) const;
  /// Marks the set stopping (Stopping, WaitStop and Track see it from here on) and shuts down
  /// every registered descriptor. Idempotent.
  void BeginStop();
  /// BeginStop, then joins every thread (also those that start meanwhile). Idempotent; safe to
  /// call from one of the threads (that one is detached).
  void StopAll();

 private:
  void Finished(std::uint64_t id);

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  bool stopping_ = false;
  std::uint64_t next_ = 1;
  std::map<std::uint64_t, int> fds_;
  std::map<std::uint64_t, std::thread> threads_;
  std::vector<std::uint64_t> finished_;
};

/// Forgets a tracked descriptor when it goes out of scope; declare it after the socket it
/// guards so that it runs first.
class Tracked {
 public:
  Tracked(ConnSet& set, std::optional<std::uint64_t> id) : set_(set), id_(id) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  Tracked(Tracked&&) = delete;
  Tracked& operator=(Tracked&&) = delete;
  ~Tracked() { Release(); }
  [[nodiscard]] bool ok() const { return id_.has_value(); }
  void Release() {
    if (id_) set_.Forget(*id_);
    id_.reset();
  }

 private:
  ConnSet& set_;
  std::optional<std::uint64_t> id_;
};

}  // namespace plovet::fakeservice::internal
