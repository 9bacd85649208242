/*
 * Feeds request bodies to a transfer piece by piece, from one of two kinds of source behind the
 * same interface. For input of unknown length, a thread reads chunks into a buffer under a mutex
 * and calls the waker after each read, while TryRead drains the buffer and signals that there is
 * room again. For a file of known size, TryRead reads on the calling thread at a position worked
 * out from the bytes left, so it needs no thread, lock or waker.
 */
#include "lib/net/http_body_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "lib/base/input_reader.h"

namespace plovet::net {
namespace {

constexpr std::size_t kMaxAhead = std::size_t{64} * 1024;
constexpr std::size_t kReadSize = std::size_t{32} * 1024;

class FdBodySource final : public BodySource {
 public:
  explicit FdBodySource(int fd) {
    auto input = base::InputReader::For(fd).Begin();
    // On failure no thread is started, and the error is kept for TryRead to report.
    if (!input.ok()) {
      failure_ = input.error();
      return;
    }
    input_ = *input;
    thread_ = std::thread([this] { Run(); });
  }
  FdBodySource(const FdBodySource&) = delete;
  FdBodySource& operator=(const FdBodySource&) = delete;
  FdBodySource(FdBodySource&&) = delete;
  FdBodySource& operator=(FdBodySource&&) = delete;
  // The flag is set under the lock so that a reader about to wait can't miss it. The notify ends a
  // wait for room, Stop is for a reader inside Read, and the join comes last because the thread
  // uses these members.
  ~FdBodySource() override {
    {
      const std::lock_guard lock(mu_);
      stopping_ = true;
    }
    space_.notify_all();
    if (input_) input_->Stop();
    if (thread_.joinable()) thread_.join();
  }

  base::Result<std::size_t> TryRead(std::span<char> buf) override {
    std::size_t n = 0;
    {
      const std::lock_guard lock(mu_);
      // The end or a failure is reported only when the buffer is empty, so bytes read before it
      // are still delivered.
      if (buffered_.empty()) {
        if (failure_) return failure_;
        if (ended_) return base::Error(base::kEOF);
        return std::size_t{0};
      }
      n = std::min(buf.size(), buffered_.size());
      std::memcpy(buf.data(), buffered_.data(), n);
      buffered_.erase(0, n);
    }
    space_.notify_all();
    return n;
  }

  void SetWaker(std::function<void()> wake) override {
    const std::lock_guard lock(mu_);
    wake_ = std::move(wake);
  }

 private:
  void Run() {
    std::string chunk(kReadSize, '\0');
    for (;;) {
      {
        std::unique_lock lock(mu_);
        space_.wait(lock, [this] { return stopping_ || buffered_.size() < kMaxAhead; });
        if (stopping_) return;
      }
      // Reads without the lock, so TryRead does not wait while the input is idle.
      auto n = input_->Read(chunk.data(), chunk.size());
      std::function<void()> wake;
      {
        const std::lock_guard lock(mu_);
        if (n.ok()) {
          buffered_.append(chunk.data(), *n);
        } else if (base::Is(n.error(), base::kEOF)) {
          ended_ = true;
        } else {
          failure_ = n.error();
        }
        // Copied under the lock but called after its release, so the waker may itself call TryRead
        // or SetWaker without deadlock.
        wake = wake_;
      }
      if (wake) wake();
      if (!n.ok()) return;
    }
  }

  std::mutex mu_;
  std::condition_variable space_;
  std::string buffered_;
  bool ended_ = false;
  bool stopping_ = false;
  base::Error failure_;
  std::function<void()> wake_;
  std::shared_ptr<base::InputSession> input_;
  std::thread thread_;
};

class FileBodySource final : public BodySource {
 public:
  FileBodySource(int fd, std::uint64_t size)
      : fd_(fd), start_(std::max<off_t>(0, ::lseek(fd, 0, SEEK_CUR))), size_(size), left_(size) {}

  base::Result<std::size_t> TryRead(std::span<char> buf) override {
    if (left_ == 0) return base::Error(base::kEOF);
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), left_));
    for (;;) {
      // With a start of 100, a size of 50 and 20 bytes left, the next read is at 130. A short read
      // just lowers `left_` by less, and the next call goes on from there.
      const auto at = start_ + static_cast<off_t>(size_ - left_);
      const ssize_t n = ::pread(fd_, buf.data(), want, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return base::FromErrno(errno);
      if (n == 0) {
        return base::Errorf("file ended after {} of {} bytes", size_ - left_, size_);
      }
      left_ -= static_cast<std::uint64_t>(n);
      return static_cast<std::size_t>(n);
    }
  }
  // Nothing to wake for: the file's bytes are read within TryRead itself.
  void SetWaker(std::function<void()> /*wake*/) override {}
  [[nodiscard]] std::optional<std::uint64_t> Size() const override { return size_; }
  base::Error Rewind() override {
    left_ = size_;
    return {};
  }

 private:
  int fd_;
  off_t start_;
  std::uint64_t size_;
  std::uint64_t left_;
};

}  // namespace

// The default for sources that can't replay their input; FdBodySource keeps it.
base::Error BodySource::Rewind() {
  return base::New("the request body cannot be read again");
}

std::shared_ptr<BodySource> NewFdBodySource(int fd) {
  return std::make_shared<FdBodySource>(fd);
}

std::shared_ptr<BodySource> NewFileBodySource(int fd, std::uint64_t size) {
  return std::make_shared<FileBodySource>(fd, size);
}

}  // namespace plovet::net
