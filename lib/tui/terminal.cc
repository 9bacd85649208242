// Terminal primitives on file descriptors.
#include "lib/tui/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace plovet::tui {

bool IsTerminal(int fd) {
  return fd >= 0 && ::isatty(fd) == 1;
}

bool IsCharDevice(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  return S_ISCHR(st.st_mode);
}

base::Result<WindowSize> GetWindowSize(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return base::FromErrno(errno);
  if (ws.ws_col == 0 || ws.ws_row == 0) return base::New("terminal reports no window size");
  return WindowSize{ws.ws_col, ws.ws_row};
}

base::Result<int> GetWindowWidth(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return base::FromErrno(errno);
  if (ws.ws_col == 0) return base::New("terminal reports no width");
  return static_cast<int>(ws.ws_col);
}

base::Result<RawMode> RawMode::Enter(int fd) {
  RawMode m;
  if (!IsTerminal(fd)) return m;
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) return base::FromErrno(errno);
  termios raw = saved;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  while (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    if (errno != EINTR) return base::FromErrno(errno);
  }
  m.fd_ = fd;
  m.saved_ = saved;
  return m;
}

RawMode::RawMode(RawMode&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), saved_(other.saved_) {}

RawMode& RawMode::operator=(RawMode&& other) noexcept {
  if (this != &other) {
    Restore();
    fd_ = std::exchange(other.fd_, -1);
    saved_ = other.saved_;
  }
  return *this;
}

RawMode::~RawMode() {
  Restore();
}

void RawMode::Restore() {
  if (fd_ < 0) return;
  // TCSANOW keeps input typed ahead for whoever reads next.
  while (::tcsetattr(fd_, TCSANOW, &saved_) != 0 && errno == EINTR) {
  }
  fd_ = -1;
}

base::Error WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::FromErrno(errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

bool WaitReadable(int fd, std::chrono::milliseconds timeout) {
  pollfd p{fd, POLLIN, 0};
  while (true) {
    const int r = ::poll(&p, 1, static_cast<int>(timeout.count()));
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

}  // namespace plovet::tui
