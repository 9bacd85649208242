// Test helper: a pseudo-terminal whose far end a test drives (keys in, screen bytes out).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace plovet::tui::testing {

/// A regular temporary file as a program's output (not a character device), read back whole.
class FileCapture {
 public:
  FileCapture() : file_(std::tmpfile()) {}
  FileCapture(const FileCapture&) = delete;
  FileCapture& operator=(const FileCapture&) = delete;
  FileCapture(FileCapture&&) = delete;
  FileCapture& operator=(FileCapture&&) = delete;
  ~FileCapture() { std::fclose(file_); }
  [[nodiscard]] int fd() const { return ::fileno(file_); }
  [[nodiscard]] std::string Contents() const {
    std::string s;
    char buf[4096];
    ssize_t n = 0;
    off_t off = 0;
    while ((n = ::pread(fd(), buf, sizeof buf, off)) > 0) {
      s.append(buf, static_cast<std::size_t>(n));
      off += n;
    }
    return s;
  }

 private:
  std::FILE* file_;
};

/// Opens a pty pair with a cooked terminal (as a shell leaves it) and collects everything the
/// program writes. `slave()` is the program's terminal; Type() writes keys to it.
class Pty {
 public:
  explicit Pty(int cols = 80, int rows = 24) {
    winsize ws{};
    ws.ws_col = static_cast<decltype(ws.ws_col)>(cols);
    ws.ws_row = static_cast<decltype(ws.ws_col)>(rows);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    if (::pipe(stop_) != 0) return;
    reader_ = std::thread([this] { ReadLoop(); });
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  ~Pty() {
    if (stop_[1] >= 0) {
      const char c = 0;
      [[maybe_unused]] auto n = ::write(stop_[1], &c, 1);
    }
    if (reader_.joinable()) reader_.join();
    for (int fd : {master_, slave_, stop_[0], stop_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }

  [[nodiscard]] bool ok() const { return master_ >= 0 && slave_ >= 0 && reader_.joinable(); }
  [[nodiscard]] int slave() const { return slave_; }
  [[nodiscard]] int master() const { return master_; }

  void Type(std::string_view keys) const {
    while (!keys.empty()) {
      const ssize_t n = ::write(master_, keys.data(), keys.size());
      if (n <= 0) return;
      keys.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void Resize(int cols, int rows) const {
    winsize ws{};
    ws.ws_col = static_cast<decltype(ws.ws_col)>(cols);
    ws.ws_row = static_cast<decltype(ws.ws_col)>(rows);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }

  /// Waits until the output holds `text` (after `from`); false after a generous guard time,
  /// which only a broken program reaches.
  bool WaitFor(std::string_view text, std::size_t from = 0) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] {
      return out_.size() >= from && out_.find(text, from) != std::string::npos;
    });
  }

  std::string Output() {
    std::lock_guard lock(mu_);
    return out_;
  }

  termios Attr() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }

 private:
  void ReadLoop() {
    char buf[4096];
    while (true) {
      pollfd p[2] = {{master_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) continue;
      if (p[1].revents != 0) return;
      if ((p[0].revents & POLLIN) == 0) {
        if (p[0].revents != 0) return;
        continue;
      }
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;
      std::lock_guard lock(mu_);
      out_.append(buf, static_cast<std::size_t>(n));
      cv_.notify_all();
    }
  }

  int master_ = -1;
  int slave_ = -1;
  int stop_[2] = {-1, -1};
  std::thread reader_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::string out_;
};

/// Whether two terminal settings are the same in every field a program may change.
inline bool SameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace plovet::tui::testing
