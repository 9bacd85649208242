// Where full-screen views read their keys.
//
// A full-screen view (a form, a selection, a live list, a browser) takes keys from the person at
// the terminal, never from data piped into the program: standard input is used only when it is
// a terminal; otherwise the controlling terminal is opened (/dev/tty); without one the view
// cannot run and the caller reports the error as its own (a prompt wraps it in its message).
// `keep_input` (what FORCE_TTY asks for) reads standard input whatever it is, so scripts and
// tests can feed keys through a pipe.
//
//   auto keys = tui::OpenKeySource(STDIN_FILENO, {.keep_input = force_tty});
//   if (!keys.ok()) return base::Wrap(keys.error(), "organization selection cancelled");
//   options.input_fd = keys->fd();   // keys stays alive while the view runs
#pragma once

#include <string>

#include "lib/base/error.h"

namespace plovet::tui {

struct KeySourceOptions {
  /// Read `in_fd` even when it is not a terminal.
  bool keep_input = false;
  /// The terminal opened when `in_fd` is not one; tests point it at a pseudo-terminal.
  std::string tty_path = "/dev/tty";
};

/// The descriptor keys are read from. Owns (and closes) the terminal it opened; a descriptor it
/// was given stays open. Movable, not copyable.
class KeySource {
 public:
  KeySource() = default;
  KeySource(const KeySource&) = delete;
  KeySource& operator=(const KeySource&) = delete;
  KeySource(KeySource&& other) noexcept;
  KeySource& operator=(KeySource&& other) noexcept;
  ~KeySource();

  [[nodiscard]] int fd() const { return fd_; }
  /// Whether the terminal was opened here rather than given.
  [[nodiscard]] bool opened() const { return owned_; }

 private:
  friend base::Result<KeySource> OpenKeySource(int in_fd, const KeySourceOptions& options);
  KeySource(int fd, bool owned) : fd_(fd), owned_(owned) {}
  void Close();

  int fd_ = -1;
  bool owned_ = false;
};

/// `in_fd` when it is a terminal (or `keep_input` is set), else `tty_path` opened for reading
/// and writing (close-on-exec, never becoming the controlling terminal). Fails with "no terminal
/// to read keys from: <cause>" when that cannot be opened or is no terminal. Does not block.
base::Result<KeySource> OpenKeySource(int in_fd, const KeySourceOptions& options = {});

}  // namespace plovet::tui
