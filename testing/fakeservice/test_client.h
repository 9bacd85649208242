// Small clients for the stand-in's own tests: a raw loopback socket and the curl tool.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace plovet::fakeservice::testing {

/// A blocking TCP connection to 127.0.0.1.
class RawConn {
 public:
  explicit RawConn(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  RawConn(const RawConn&) = delete;
  RawConn& operator=(const RawConn&) = delete;
  ~RawConn() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] bool ok() const { return fd_ >= 0; }
  bool Send(std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  /// Reads until `needle` has arrived (kept in the buffer) or the peer closes; gives everything
  /// read so far.
  std::string ReadUntil(std::string_view needle) {
    while (buf_.find(needle) == std::string::npos) {
      if (!ReadSome()) break;
    }
    return buf_;
  }
  /// Reads until the peer closes.
  std::string ReadAll() {
    while (ReadSome()) {
    }
    return buf_;
  }
  /// Reads one answer framed by Content-Length (or by the end of the header when it has none)
  /// and removes it from the buffer.
  std::string ReadResponse() {
    ReadUntil("\r\n\r\n");
    const auto end = buf_.find("\r\n\r\n");
    if (end == std::string::npos) return std::exchange(buf_, {});
    std::size_t body = 0;
    const auto cl = buf_.find("Content-Length: ");
    if (cl != std::string::npos && cl < end) body = std::stoul(buf_.substr(cl + 16));
    while (buf_.size() < end + 4 + body && ReadSome()) {
    }
    std::string out = buf_.substr(0, end + 4 + body);
    Consume(out.size());
    return out;
  }
  /// Drops the first `n` buffered bytes.
  void Consume(std::size_t n) { buf_.erase(0, n); }
  [[nodiscard]] const std::string& buffered() const { return buf_; }

 private:
  bool ReadSome() {
    char tmp[4096];
    const ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
    if (n <= 0) return false;
    buf_.append(tmp, static_cast<std::size_t>(n));
    return true;
  }
  int fd_ = -1;
  std::string buf_;
};

struct CommandResult {
  int exit_code = -1;
  std::string out;
};

/// Runs a shell command line, giving its exit status and standard output. Callers quote.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char tmp[4096];
  std::size_t n = 0;
  while ((n = std::fread(tmp, 1, sizeof tmp, p)) > 0)
    r.out.append(tmp, n);
  const int status = ::pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

/// curl with no proxy from the environment, silent but for errors.
inline CommandResult Curl(const std::string& args) {
  return RunCommand("curl -sS --noproxy '*' --max-time 20 " + args + " 2>&1");
}

/// curl through the given proxy.
inline CommandResult CurlVia(const std::string& proxy, const std::string& args) {
  return RunCommand("curl -sS --max-time 20 -x " + proxy + " " + args + " 2>&1");
}

}  // namespace plovet::fakeservice::testing
