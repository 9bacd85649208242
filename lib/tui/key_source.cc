// Choosing the descriptor that full-screen views read keys from.
#include "lib/tui/key_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "lib/tui/terminal.h"

namespace plovet::tui {

// The source is left at -1 and not owned, so its destructor closes nothing and the descriptor
// keeps one owner.
KeySource::KeySource(KeySource&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owned_(std::exchange(other.owned_, false)) {}

KeySource& KeySource::operator=(KeySource&& other) noexcept {
  // Without this check, self-assignment would close the descriptor and leave the object at -1.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

KeySource::~KeySource() {
  Close();
}

void KeySource::Close() {
  // A descriptor that was given is only forgotten here; resetting both fields makes a second call
  // harmless.
  if (owned_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  owned_ = false;
}

base::Result<KeySource> OpenKeySource(int in_fd, const KeySourceOptions& options) {
  if (options.keep_input || IsTerminal(in_fd)) return KeySource(in_fd, false);
  int fd = -1;
  // A signal can interrupt the open, so EINTR retries instead of failing.
  do {
    fd = ::open(options.tty_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return base::Wrap(base::Wrap(base::FromErrno(errno), "open " + options.tty_path),
                      "no terminal to read keys from");
  }
  // Taking ownership before the terminal check means the error return below also closes the
  // descriptor.
  KeySource keys(fd, true);
  if (!IsTerminal(fd)) {
    return base::Wrap(base::New(options.tty_path + " is not a terminal"),
                      "no terminal to read keys from");
  }
  return keys;
}

}  // namespace plovet::tui
