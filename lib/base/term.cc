// File descriptor checks.
#include "lib/base/term.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plovet::base {

void WriteAllOrGiveUp(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool IsCharDevice(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  return S_ISCHR(st.st_mode);
}

bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

}  // namespace plovet::base
