// File descriptor checks.
#include "lib/base/term.h"

#include <sys/stat.h>
#include <unistd.h>

namespace plovet::base {

bool IsCharDevice(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  return S_ISCHR(st.st_mode);
}

bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

}  // namespace plovet::base
