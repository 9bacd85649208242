// Terminal primitives on file descriptors: terminal tests, window size, raw mode with a
// restoring guard, and the control sequences of the full-screen program.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::tui {

/// Whether `fd` is a terminal (isatty).
bool IsTerminal(int fd);
/// Whether `fd` is a character device (a terminal or a device such as /dev/null); false when
/// its file information cannot be read.
bool IsCharDevice(int fd);

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
/// The window size of the terminal `fd` (TIOCGWINSZ). Fails when `fd` is not a terminal or a
/// dimension is 0.
base::Result<WindowSize> GetWindowSize(int fd);
/// The column count of the terminal `fd`, whatever its row count. Fails when `fd` is not a
/// terminal or reports 0 columns.
base::Result<int> GetWindowWidth(int fd);

/// Puts a terminal into raw mode (no echo, no line editing, no signal keys, no output
/// processing; reads return every byte) and restores the exact previous settings when
/// destroyed or on Restore. On a descriptor that is not a terminal it does nothing. Movable,
/// not copyable.
class RawMode {
 public:
  RawMode() = default;
  /// Fails with the errno error of tcgetattr/tcsetattr; not a terminal is not a failure.
  static base::Result<RawMode> Enter(int fd);
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  RawMode(RawMode&& other) noexcept;
  RawMode& operator=(RawMode&& other) noexcept;
  ~RawMode();
  /// Restores the saved settings; later calls do nothing.
  void Restore();
  [[nodiscard]] bool active() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  termios saved_{};
};

/// Writes all of `data` to `fd`, retrying short writes and EINTR.
base::Error WriteAll(int fd, std::string_view data);

/// Waits up to `timeout` for `fd` to become readable (poll); true when it is (or hung up).
bool WaitReadable(int fd, std::chrono::milliseconds timeout);

// Control sequences.
inline constexpr std::string_view kEnterAltScreen = "\x1b[?1049h";
inline constexpr std::string_view kExitAltScreen = "\x1b[?1049l";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kEnableBracketedPaste = "\x1b[?2004h";
inline constexpr std::string_view kDisableBracketedPaste = "\x1b[?2004l";
inline constexpr std::string_view kEraseLineRight = "\x1b[K";
inline constexpr std::string_view kEraseScreenBelow = "\x1b[J";
inline constexpr std::string_view kCursorHome = "\x1b[H";

}  // namespace plovet::tui
