// The standard streams as one socket for libssh, which serves one socket on one thread: two pump
// threads copy standard input into a socketpair and the pair to standard output.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <thread>

#include "client/commands/proxy/ssh_channel.h"
#include "lib/base/error.h"
#include "sdk/exec_io.h"

namespace plovet::commands::proxyssh {

// The standard streams as one socket: the pumps copy standard input into the pair and the pair
// to standard output. Both pumps are joined by the destructor.
class StdioBridge {
 public:
  base::Error Start(int in_fd, int out_fd) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) {
      return base::Wrap(base::FromErrno(errno), "socketpair");
    }
    in_ = plovets::FdReader(in_fd);
    out_ = plovets::FdWriter(out_fd);
    const int mine = fds_[1];
    in_pump_ = std::thread([this, mine] {
      char buf[kChunk];
      for (;;) {
        auto n = in_->Read(buf, sizeof buf);
        if (!n.ok()) break;
        if (!WriteAll(mine, std::string_view(buf, *n))) break;
      }
      ::shutdown(mine, SHUT_WR);
    });
    out_pump_ = std::thread([this, mine] {
      char buf[kChunk];
      for (;;) {
        const ssize_t n = ::read(mine, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (out_->Write(std::string_view(buf, static_cast<std::size_t>(n)))) break;
      }
      // Standard output is gone or the server ended: the server sees its socket end.
      ::shutdown(mine, SHUT_RDWR);
      in_->Stop();
    });
    return {};
  }
  [[nodiscard]] int ServerFd() const { return fds_[0]; }
  ~StdioBridge() {
    if (fds_[0] >= 0) ::shutdown(fds_[0], SHUT_RDWR);
    if (in_) in_->Stop();
    if (in_pump_.joinable()) in_pump_.join();
    if (out_pump_.joinable()) out_pump_.join();
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }

 private:
  static bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  int fds_[2] = {-1, -1};
  std::shared_ptr<plovets::Reader> in_;
  std::shared_ptr<plovets::Writer> out_;
  std::thread in_pump_;
  std::thread out_pump_;
};

}  // namespace plovet::commands::proxyssh
