// One reader per input file descriptor for the whole process, lent to one session at a time.
#include "lib/base/input_reader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>

namespace plovet::base {

InputReader& InputReader::For(int fd) {
  static std::mutex mu;
  // Leaked on purpose: sessions on detached threads may still use a reader at exit.
  static auto* readers = new std::map<int, InputReader*>();
  const std::lock_guard lock(mu);
  auto it = readers->find(fd);
  if (it == readers->end()) it = readers->emplace(fd, new InputReader(fd)).first;
  return *it->second;
}

Result<std::shared_ptr<InputSession>> InputReader::Begin() {
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) return FromErrno(errno);
  std::shared_ptr<InputSession> session(new InputSession(*this, wake));
  std::shared_ptr<InputSession> previous;
  {
    const std::lock_guard lock(current_mu_);
    previous = current_.lock();
    current_ = session;
  }
  if (previous) previous->Stop();
  return session;
}

InputSession::InputSession(InputReader& reader, int wake_fd) : reader_(reader), wake_fd_(wake_fd) {}

InputSession::~InputSession() {
  Stop();
  ::close(wake_fd_);
}

void InputSession::Stop() {
  if (stopped_.exchange(true)) return;
  const std::uint64_t one = 1;
  ssize_t w = 0;
  do {
    w = ::write(wake_fd_, &one, sizeof one);
  } while (w < 0 && errno == EINTR);
  // A read() under way finishes before Stop returns; none starts after.
  const std::lock_guard lock(reader_.read_mu_);
}

Result<std::size_t> InputSession::Read(char* buf, std::size_t n) {
  if (n == 0) return std::size_t{0};
  for (;;) {
    if (stopped_.load()) return Error(kEOF);
    struct pollfd fds[2] = {{reader_.fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int r = ::poll(fds, 2, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    if (fds[1].revents != 0 || stopped_.load()) return Error(kEOF);
    if (fds[0].revents == 0) continue;
    const std::lock_guard lock(reader_.read_mu_);
    if (stopped_.load()) return Error(kEOF);
    // Readable (or at its end, or failed): this read() does not wait.
    const ssize_t got = ::read(reader_.fd_, buf, n);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0) return Error(kEOF);
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    return FromErrno(errno);
  }
}

Result<std::size_t> InputSession::ReadNow(char* buf, std::size_t n) {
  if (n == 0) return std::size_t{0};
  const std::lock_guard lock(reader_.read_mu_);
  if (stopped_.load()) return Error(kEOF);
  struct pollfd fd = {reader_.fd_, POLLIN, 0};
  const int r = ::poll(&fd, 1, 0);
  if (r < 0) return errno == EINTR ? Result<std::size_t>(std::size_t{0}) : FromErrno(errno);
  if (r == 0 || fd.revents == 0) return std::size_t{0};
  // Readable (or at its end, or failed): this read() does not wait.
  const ssize_t got = ::read(reader_.fd_, buf, n);
  if (got > 0) return static_cast<std::size_t>(got);
  if (got == 0) return Error(kEOF);
  if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return std::size_t{0};
  return FromErrno(errno);
}

int InputSession::Fd() const {
  return reader_.fd_;
}

}  // namespace plovet::base
