// The bytes between one SSH channel and the tasks that serve it, and the threads of a
// connection. libssh's owner thread moves bytes between the library and a channel's buffers;
// every other thread only uses the buffers, and wakes the owner through the Waker.
#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "lib/base/error.h"
#include "sdk/exec_io.h"

namespace plovet::commands::proxyssh {

// What one channel's buffers hold at most in each direction.
inline constexpr std::size_t kChannelBuffer = 256 * 1024;
inline constexpr std::size_t kChunk = 32 * 1024;

// Wakes the owner's event loop from any thread.
class Waker {
 public:
  Waker() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Waker() {
    if (fd_ >= 0) ::close(fd_);
  }
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;
  [[nodiscard]] int fd() const { return fd_; }
  void Wake() const {
    const std::uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
  }
  void Drain() const {
    std::uint64_t n = 0;
    (void)!::read(fd_, &n, sizeof n);
  }

 private:
  int fd_;
};

// The bytes between one channel and the tasks that serve it. The owner moves bytes between
// libssh and these buffers; everyone else only uses the buffers.
struct ChannelIO {
  explicit ChannelIO(const Waker* w) : waker(w) {}
  const Waker* waker;
  std::mutex mu;
  std::condition_variable cv;
  // From the client. Full at kChannelBuffer: the owner stops reading the channel.
  std::string in;
  bool in_eof = false;
  // To the client, in order: stream 0 (data) or 1 (extended data). Full at kChannelBuffer:
  // writers wait.
  std::deque<std::pair<int, std::string>> out;
  std::size_t out_bytes = 0;
  std::optional<std::uint32_t> exit_status;
  bool close_requested = false;
  // The channel is gone: reads give the end, writes fail.
  bool closed = false;

  void Wake() const { waker->Wake(); }
  // Asks the owner to send the exit status (when given) after the queued bytes, then close.
  void Finish(std::optional<std::uint32_t> status) {
    {
      const std::lock_guard lock(mu);
      if (status) exit_status = status;
      close_requested = true;
    }
    Wake();
  }
  void MarkClosed() {
    std::function<void()> hook;
    {
      const std::lock_guard lock(mu);
      closed = true;
      hook = std::move(on_closed);
      on_closed = nullptr;
    }
    cv.notify_all();
    if (hook) hook();
  }
  // Runs `f` once the channel is gone (at once when it is gone already).
  void OnClosed(std::function<void()> f) {
    {
      const std::lock_guard lock(mu);
      if (!closed) {
        on_closed = std::move(f);
        return;
      }
    }
    f();
  }
  std::function<void()> on_closed;  // guarded by mu
};

class ChannelReader final : public plovets::Reader {
 public:
  explicit ChannelReader(std::shared_ptr<ChannelIO> io) : io_(std::move(io)) {}
  base::Result<std::size_t> Read(char* buf, std::size_t n) override {
    std::unique_lock lock(io_->mu);
    io_->cv.wait(lock, [&] { return !io_->in.empty() || io_->in_eof || io_->closed || stopped_; });
    if (io_->in.empty() || stopped_) return base::kEOF;
    const std::size_t k = std::min(n, io_->in.size());
    std::copy_n(io_->in.data(), k, buf);
    io_->in.erase(0, k);
    lock.unlock();
    io_->Wake();  // room again: the owner may read more from the channel
    return k;
  }
  void Stop() override {
    {
      const std::lock_guard lock(io_->mu);
      stopped_ = true;
    }
    io_->cv.notify_all();
  }
  // After Read gave the end: whether that was the client's end of input (the channel is still
  // open for the answer), not the channel's close or a stop.
  [[nodiscard]] bool EndOfInput() const {
    const std::lock_guard lock(io_->mu);
    return io_->in_eof && !io_->closed && !stopped_;
  }

 private:
  std::shared_ptr<ChannelIO> io_;
  bool stopped_ = false;  // guarded by io_->mu
};

class ChannelWriter final : public plovets::Writer {
 public:
  ChannelWriter(std::shared_ptr<ChannelIO> io, int stream) : io_(std::move(io)), stream_(stream) {}
  base::Error Write(std::string_view data) override {
    while (!data.empty()) {
      std::unique_lock lock(io_->mu);
      io_->cv.wait(lock, [&] { return io_->out_bytes < kChannelBuffer || io_->closed; });
      if (io_->closed || io_->close_requested) return base::kNetClosed;
      const std::size_t k = std::min(data.size(), kChannelBuffer - io_->out_bytes);
      io_->out.emplace_back(stream_, std::string(data.substr(0, k)));
      io_->out_bytes += k;
      data.remove_prefix(k);
      lock.unlock();
      io_->Wake();
    }
    return {};
  }

 private:
  std::shared_ptr<ChannelIO> io_;
  int stream_;
};

// Threads started for a connection: those that ended are joined as the server goes on, the rest
// before it returns.
class Tasks {
 public:
  // Runs `f` on a thread of its own; `running` (when given) counts it while it runs.
  void Go(std::function<void()> f, std::shared_ptr<std::atomic<int>> running = nullptr) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    if (running) ++*running;
    const std::lock_guard lock(mu_);
    threads_.push_back(Task{.thread = std::thread([f = std::move(f), running, ended] {
                              f();
                              if (running) --*running;
                              ended->store(true);
                            }),
                            .ended = ended});
  }
  // Joins the threads whose work has ended.
  void Reap() {
    std::list<Task> done;
    {
      const std::lock_guard lock(mu_);
      for (auto it = threads_.begin(); it != threads_.end();) {
        auto next = std::next(it);
        if (it->ended->load()) done.splice(done.end(), threads_, it);
        it = next;
      }
    }
    for (auto& t : done)
      t.thread.join();
  }
  void JoinAll() {
    for (;;) {
      std::list<Task> batch;
      {
        const std::lock_guard lock(mu_);
        if (threads_.empty()) return;
        batch.swap(threads_);
      }
      for (auto& t : batch)
        t.thread.join();
    }
  }

 private:
  struct Task {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  std::mutex mu_;
  std::list<Task> threads_;
};

}  // namespace plovet::commands::proxyssh
