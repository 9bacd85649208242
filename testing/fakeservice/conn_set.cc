// Thread and socket bookkeeping for the stand-in's servers.
#include "testing/fakeservice/conn_set.h"

#include <sys/socket.h>

#include <utility>

namespace plovet::fakeservice::internal {

bool ConnSet::Spawn(std::function<void()> fn) {
  std::vector<std::thread> done;
  {
    const std::lock_guard lock(mu_);
    if (stopping_) return false;
    for (const auto id : finished_) {
      auto it = threads_.find(id);
      if (it != threads_.end()) {
        done.push_back(std::move(it->second));
        threads_.erase(it);
      }
    }
    finished_.clear();
    const std::uint64_t id = next_++;
    threads_.emplace(id, std::thread([this, id, fn = std::move(fn)] {
                       fn();
                       Finished(id);
                     }));
  }
  for (auto& t : done)
    t.join();
  return true;
}

void ConnSet::Finished(std::uint64_t id) {
  const std::lock_guard lock(mu_);
  finished_.push_back(id);
}

std::optional<std::uint64_t> ConnSet::Track(int fd) {
  const std::lock_guard lock(mu_);
  if (stopping_) return std::nullopt;
  const std::uint64_t id = next_++;
  fds_.emplace(id, fd);
  return id;
}

void ConnSet::Forget(std::uint64_t id) {
  const std::lock_guard lock(mu_);
  fds_.erase(id);
}

bool ConnSet::Stopping() const {
  const std::lock_guard lock(mu_);
  return stopping_;
}

bool ConnSet::WaitStop(std::chrono::milliseconds d) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, d, [&] { return stopping_; });
}

void ConnSet::BeginStop() {
  {
    const std::lock_guard lock(mu_);
    stopping_ = true;
    for (const auto& [id, fd] : fds_)
      ::shutdown(fd, SHUT_RDWR);
  }
  cv_.notify_all();
}

void ConnSet::StopAll() {
  BeginStop();
  while (true) {
    std::map<std::uint64_t, std::thread> threads;
    {
      const std::lock_guard lock(mu_);
      threads.swap(threads_);
      // A descriptor registered after the first sweep (an accept racing with stop).
      for (const auto& [id, fd] : fds_)
        ::shutdown(fd, SHUT_RDWR);
    }
    if (threads.empty()) return;
    for (auto& [id, t] : threads) {
      if (t.get_id() == std::this_thread::get_id()) {
        t.detach();
      } else {
        t.join();
      }
    }
  }
}

}  // namespace plovet::fakeservice::internal
